#pragma once

#include <string>
#include <vector>

#include <QString>

#include "pictures/LoadControl.h"
#include "pictures/Refusal.h"

// The places the start-up background is looked for, in order. The first
// that holds a file is loaded; when none does, the first is, so that its
// "Error" box names the file as the program knows it, and the box's detail
// names every place looked in.
struct StartupBackground {
    // One place only: the file is loaded from there.
    StartupBackground(std::string path) : Places{std::move(path)} {}
    StartupBackground(const char* path) : Places{path} {}
    explicit StartupBackground(std::vector<std::string> places) : Places(std::move(places)) {}

    std::vector<std::string> Places;
    // The clock the load's time budget runs on (a test may make time pass).
    LoadControl::Clock Clock = std::chrono::steady_clock::now;

    // The place to load: the first holding a file, else the first.
    std::string Chosen() const;
    // "Looked in: A, B." with each place as an absolute path.
    QString PlacesLookedIn() const;
    // Under the box of a start-up background that could not be loaded
    // with `error` for `reason`: why the file chosen was refused, or every
    // place looked in when none held a file.
    QString Detail(const std::string& error, Refusal reason) const;
};
