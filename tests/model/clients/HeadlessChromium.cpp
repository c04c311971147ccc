/*
 * Runs one headless browser process on a local page and reports how it ended. Both public entry
 * points go through RunOnPage and differ only in the switches they add. It starts the process with
 * its output sent to files in the scratch directory, polls until exit or deadline, ends the whole
 * process group and then reads the files. Nothing is kept between calls, but two runs given the
 * same scratch directory share a profile and output files and so must not overlap.
 */
#include "tests/model/clients/HeadlessChromium.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Of 5000 characters with a count of 4000, the first 1000 are dropped; a shorter text comes back
// whole.
std::string Tail(const std::string& text, size_t count)
{
    return text.size() <= count ? text : text.substr(text.size() - count);
}

}  // namespace

std::optional<std::filesystem::path> FindChromium()
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry in PATH stands for the current directory by convention; it is passed over
        // here.
        if (dir.empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(dir) / "chromium";
        // The first match in PATH order wins, as it would in a shell.
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

namespace {

// Runs chromium on `page` with `what` to do with it.
PageRun RunOnPage(const std::filesystem::path& chromium, const std::filesystem::path& page,
                  const std::filesystem::path& scratch, bool offline, int deadlineSeconds,
                  const std::vector<std::string>& what)
{
    const std::filesystem::path profile = scratch / "chromium-profile";
    const std::filesystem::path out = scratch / "chromium-dom.html";
    const std::filesystem::path err = scratch / "chromium-stderr.txt";
    // The first element doubles as argv[0] and as the path of the program to start.
    std::vector<std::string> args = {
        chromium.string(),
        "--headless",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--user-data-dir=" + profile.string(),
        // WebGL 2 on SwiftShader through ANGLE, with no GPU asked for.
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--disable-gpu-sandbox",
        // A page from a file may load the modules beside it.
        "--allow-file-access-from-files",
    };
    args.insert(args.end(), what.begin(), what.end());
    // Chromium's sandbox refuses to run as root, which CI does; a user's run
    // keeps it.
    if (::geteuid() == 0)
        args.emplace_back("--no-sandbox");
    if (offline) {
        // The page itself still opens, since file addresses need neither a name lookup nor a
        // proxy. The bypass entry sends loopback requests to the proxy too, which Chromium would
        // otherwise let through directly.
        args.emplace_back("--host-resolver-rules=MAP * ~NOTFOUND");
        args.emplace_back("--proxy-server=127.0.0.1:9");
        args.emplace_back("--proxy-bypass-list=<-loopback>");
    }
    args.push_back("file://" + std::filesystem::absolute(page).string());

    // These pointers reach into the strings of args, so args must not change from here until the
    // process is started. The list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Files, not pipes: nobody reads while the loop below waits, and a full pipe would stall the
    // browser until the deadline.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of its own, so that its helpers end with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Zero makes the child's own pid the group's id, which is why kill(-pid) below reaches the
    // browser and its helpers.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    // Returns an error number directly, without setting errno; pid is meaningful only when it is
    // 0.
    const int spawned = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    PageRun run;
    if (spawned != 0) {
        run.Failure = "cannot start " + chromium.string();
        return run;
    }

    // A steady clock, so that setting the system time cannot shorten or stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    int status = 0;
    bool exited = false;
    while (!exited) {
        // With WNOHANG this gives 0 while the browser is still running, and the loop then sleeps
        // 20 ms or gives up.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            exited = true;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // Finished keeps its default of false here, and Dom stays empty.
            run.Failure = "chromium did not finish within " + std::to_string(deadlineSeconds) +
                          " s; its last output:\n" + Tail(ReadAll(err), 4000);
            return run;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Whatever it left running in its group ends with it.
    ::kill(-pid, SIGKILL);
    run.Dom = ReadAll(out);
    // A browser ended by a signal counts as failed too. The message prints the raw wait status, so
    // on Linux an exit code of 1 reads as 256.
    run.Finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.Finished)
        run.Failure = "chromium failed (status " + std::to_string(status) +
                      "); its last output:\n" + Tail(ReadAll(err), 4000);
    return run;
}

}  // namespace

PageRun DumpPageDom(const std::filesystem::path& chromium, const std::filesystem::path& page,
                    const std::filesystem::path& scratch, bool offline, int deadlineSeconds)
{
    // The switch makes chromium print the DOM to standard output, which is the file Dom is read
    // from.
    return RunOnPage(chromium, page, scratch, offline, deadlineSeconds, {"--dump-dom"});
}

PageRun ScreenshotPage(const std::filesystem::path& chromium, const std::filesystem::path& page,
                       const std::filesystem::path& scratch, bool offline, int width, int height,
                       const std::filesystem::path& picture, int deadlineSeconds)
{
    // The result is the picture file. A scale factor of 1 keeps one page pixel to one PNG pixel,
    // and hidden scroll bars leave the full width to the page.
    return RunOnPage(chromium, page, scratch, offline, deadlineSeconds,
                     {"--screenshot=" + picture.string(),
                      "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                      "--hide-scrollbars", "--force-device-scale-factor=1"});
}
