/*
 * Starts the built program as a child process, waits for it to end, and returns its exit status
 * and what it wrote. RunProgram gives posix_spawn an argument list and a filtered copy of this
 * process's environment. Output goes to files, not pipes, so the child cannot block on a full pipe
 * while the parent is waiting for it. The files are read only after the child has ended.
 */
#include "tests/app/ProgramRun.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool NamesADisplay(const char* entry)
{
    return std::strncmp(entry, "DISPLAY=", 8) == 0 ||
           std::strncmp(entry, "WAYLAND_DISPLAY=", 16) == 0;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::vector<std::string>& setting, const std::string& outputFile)
{
    std::vector<std::string> words = {VELLORIA_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Holds pointers into environ and into settings, so neither may change before posix_spawn has
    // returned.
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!NamesADisplay(*entry))
            environment.push_back(*entry);
    }
    std::vector<std::string> settings = setting;
    for (std::string& entry : settings)
        environment.push_back(entry.data());
    environment.push_back(nullptr);

    const std::string outputPath = outputFile.empty() ? folder + "/program.stdout" : outputFile;
    const std::string errorsPath = folder + "/program.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProgramRun run;
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // posix_spawn returns the error number itself, so errno is not consulted; status stays -1.
        run.errors = std::string("could not start the program: ") + std::strerror(spawned);
        return run;
    }
    int status = 0;
    // A signal may interrupt the wait, which is then taken up again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return run;
    }
    // A child killed by a signal leaves status at -1.
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    // A named output file is not read back: /dev/full, for one, yields bytes without end.
    if (outputFile.empty())
        run.output = FileText(outputPath);
    run.errors = FileText(errorsPath);
    return run;
}
