// Times start-up from process spawn to the first whole frame on screen:
//   startup_timer REPETITIONS BACKGROUND_FILE FORM STACK FLOOR [OTHER...]
// Starts every program REPETITIONS times, in rounds that each start one
// further on in the list, in a scratch working directory holding
// data/bg.dat, and measures from just before posix_spawn to the "shown" line
// on the child's standard output. The children's standard error goes to a
// log that is shown when a start fails. Prints every program's median on
// standard error (OTHER programs, such as an older build of the form, are
// only timed there) and two table rows: the form against the same widget
// stack with nothing of its own (startup_stack), and against a bare GL
// window (startup_floor).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchBitmaps.h"
#include "bench/BenchTable.h"
#include "tests/support/Median.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto StartLimit = std::chrono::seconds(30);
constexpr int WarmUps = 2;

// Seconds from spawn to "shown", or nothing when the program failed, quit
// without showing or took longer than StartLimit (it is then killed).
std::optional<double> TimeStart(const std::string& program, const std::string& log)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};

    const Clock::time_point start = Clock::now();
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }

    std::optional<double> shownAfter;
    std::string output;
    const Clock::time_point deadline = start + StartLimit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd wait{pipeEnds[0], POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[256];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<size_t>(got));
        if (output.find("shown\n") != std::string::npos) {
            shownAfter = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
    }
    ::close(pipeEnds[0]);
    if (!shownAfter)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return shownAfter;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: %s REPETITIONS BACKGROUND_FILE FORM_PROGRAM STACK_PROGRAM "
                     "FLOOR_PROGRAM [OTHER_PROGRAM...]\n",
                     argv[0]);
        return 2;
    }
    const int repetitions = std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10)));
    const std::string background = std::filesystem::absolute(argv[2]).string();
    std::vector<std::string> programs;
    for (int i = 3; i < argc; ++i)
        programs.push_back(std::filesystem::absolute(argv[i]).string());
    const size_t count = programs.size();

    const std::string dir = bench::MakeScratchDirectory("velloria-startup");
    std::filesystem::create_directory(dir + "/data");
    std::filesystem::copy_file(background, dir + "/data/bg.dat");
    const std::string log = dir + "/stderr.log";
    if (::chdir(dir.c_str()) != 0) {
        std::perror("chdir");
        return 1;
    }

    // Each round starts every program once, each round one further on in
    // the list, so that none is always the first after another.
    std::vector<std::vector<double>> times(count);
    bool failed = false;
    for (int run = 0; run < WarmUps + repetitions && !failed; ++run) {
        for (size_t k = 0; k < count; ++k) {
            const size_t which = (size_t(run) + k) % count;
            const std::optional<double> t = TimeStart(programs[which], log);
            if (!t) {
                std::fprintf(stderr, "%s did not show its first frame\n", programs[which].c_str());
                failed = true;
                break;
            }
            if (run >= WarmUps)
                times[which].push_back(*t);
        }
    }
    if (failed) {
        std::ifstream errors(log);
        std::cerr << errors.rdbuf();
    }

    std::vector<double> medians(count, NAN);
    std::fprintf(stderr, "start-up medians over %d starts:\n", repetitions);
    for (size_t i = 0; i < count && !failed; ++i) {
        medians[i] = Median(times[i]);
        std::fprintf(stderr, "  %.1f ms  %s\n", medians[i] * 1e3, programs[i].c_str());
    }
    const std::string what =
        "start-up to first whole frame, TForm1 (median of " + std::to_string(repetitions) + ")";
    const double stack = medians[0] / medians[1];
    bench::PrintRow(
        {what, bench::Duration(medians[0]),
         "QMainWindow, menu bar, font, embedded GL surface " + bench::Duration(medians[1]), stack,
         "<= 1.10", !failed && stack <= 1.10});
    bench::PrintRow({what, bench::Duration(medians[0]),
                     "bare QWindow + GL context " + bench::Duration(medians[2]),
                     medians[0] / medians[2], "report: the least a GL window costs", false, true});
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    bench::RemoveTree(dir);
    return failed ? 1 : 0;
}
