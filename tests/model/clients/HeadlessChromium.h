#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Debian's chromium, headless, as the client tests run it: WebGL 2 on
// SwiftShader, whatever GPU the machine has, with a profile of its own in the
// test's directory and nothing fetched in the background.

// The chromium on PATH, or nothing.
std::optional<std::filesystem::path> FindChromium();

struct PageRun {
    bool Finished = false;  // chromium exited 0 before the deadline
    std::string Dom;        // the page's DOM after its scripts ran (--dump-dom)
    std::string Failure;    // why it did not finish, with chromium's last words
};

// Opens `page` from its file, lets its scripts run and returns the DOM, or
// why not. `offline`: every connection fails (no name resolves, every
// request goes to a closed proxy). Gives up after `deadlineSeconds`.
PageRun DumpPageDom(const std::filesystem::path& chromium, const std::filesystem::path& page,
                    const std::filesystem::path& scratch, bool offline, int deadlineSeconds);

// Opens `page` from its file in a window of width x height pixels, lets its
// scripts run and saves what the window shows as the PNG file `picture`.
PageRun ScreenshotPage(const std::filesystem::path& chromium, const std::filesystem::path& page,
                       const std::filesystem::path& scratch, bool offline, int width, int height,
                       const std::filesystem::path& picture, int deadlineSeconds);
