#pragma once

#include <string>
#include <vector>

// The built program run as a script runs it, with no display: DISPLAY and
// WAYLAND_DISPLAY are taken out of its environment, so whatever it draws it
// draws without a window system.
struct ProgramRun {
    int status = -1;  // the exit status, or -1 when it did not exit by itself
    std::string output;
    std::string errors;
};

// Runs the program with `arguments`, its standard output and error caught in
// files of `folder` (its output in `outputFile` instead, when one is named),
// with the variables of `setting` ("NAME=value") added to its environment.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::vector<std::string>& setting = {},
                      const std::string& outputFile = {});
