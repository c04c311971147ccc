// Times start-up from process spawn to the first whole frame on screen:
//   startup_timer REPETITIONS FORM_PROGRAM FLOOR_PROGRAM BACKGROUND_FILE
// Starts both programs REPETITIONS times each, alternating which goes first,
// in a scratch working directory holding data/bg.dat, and measures from just
// before posix_spawn to the "shown" line on the child's standard output. The
// children's standard error goes to a log that is shown when a start fails.
// Prints one table row: the median of each, and their ratio.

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
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s REPETITIONS FORM_PROGRAM FLOOR_PROGRAM BACKGROUND_FILE\n",
                     argv[0]);
        return 2;
    }
    const int repetitions = std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10)));
    const std::string programs[2] = {std::filesystem::absolute(argv[2]).string(),
                                     std::filesystem::absolute(argv[3]).string()};
    const std::string background = std::filesystem::absolute(argv[4]).string();

    const std::string dir = bench::MakeScratchDirectory("velloria-startup");
    std::filesystem::create_directory(dir + "/data");
    std::filesystem::copy_file(background, dir + "/data/bg.dat");
    const std::string log = dir + "/stderr.log";
    if (::chdir(dir.c_str()) != 0) {
        std::perror("chdir");
        return 1;
    }

    std::vector<double> times[2];
    bool failed = false;
    for (int run = 0; run < WarmUps + repetitions && !failed; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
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

    const double form = failed ? NAN : Median(times[0]);
    const double floor = failed ? NAN : Median(times[1]);
    std::fprintf(stderr, "start-up medians over %d starts: form %.1f ms, floor %.1f ms\n",
                 repetitions, form * 1e3, floor * 1e3);
    bench::PrintRow(
        {"start-up to first whole frame, TForm1 (median of " + std::to_string(repetitions) + ")",
         bench::Duration(form), "bare QWindow + GL context " + bench::Duration(floor), form / floor,
         "<= 1.3", !failed && form / floor <= 1.3});
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    bench::RemoveTree(dir);
    return failed ? 1 : 0;
}
