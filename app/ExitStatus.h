#pragma once

#include <array>

// The program's exit statuses, for scripts that run it on the command line.
// The window ends with 0 when it is closed, and with 1 when it could not
// start (its box says why).
enum ExitStatus : int {
    ExitSuccess = 0,
    // The look could not be opened: no such file, not a look, or one of its
    // pictures could not be read.
    ExitLookNotOpened = 1,
    // The command line is not one the program takes.
    ExitUsage = 2,
    // The picture or the text could not be written; a file already there is
    // unchanged.
    ExitOutputNotWritten = 3,
    // No OpenGL context could be had to draw without a display.
    ExitNoOpenGL = 4,
};

struct ExitStatusMeaning {
    ExitStatus status;
    const char* meaning;
};

// Every status with what it means, for --help and the manual page.
inline constexpr std::array ExitStatusMeanings = {
    ExitStatusMeaning{ExitSuccess, "The window was closed, or the picture or text was written."},
    ExitStatusMeaning{ExitLookNotOpened, "The look could not be opened: the file is missing or "
                                         "unreadable, is not a look, or one of its pictures could "
                                         "not be read. The window, too, ends with 1 when it "
                                         "could not start."},
    ExitStatusMeaning{ExitUsage, "The command line is wrong."},
    ExitStatusMeaning{ExitOutputNotWritten,
                      "The picture or the text could not be written; a file already there is "
                      "unchanged."},
    ExitStatusMeaning{ExitNoOpenGL,
                      "No OpenGL context could be had for drawing without a display."},
};
