#pragma once

#include <filesystem>
#include <string>

// A fresh directory of the running test's own under $TMPDIR (or /tmp), named
// after the test, so that no two tests, nor two runs on one machine, share a
// file. It is removed with everything in it when the test passes; when the
// test has failed it is kept for a look, and its path is printed.
class TestDirectory {
public:
    TestDirectory();
    ~TestDirectory();
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // `name` inside the directory, as a string for the APIs that want one.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
