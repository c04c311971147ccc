/*
 * Makes a uniquely named directory for the running test and, in the destructor, removes or keeps
 * it by that test's result, so an object has to be destroyed while its test is still the current
 * one.
 */
#include "tests/support/TestDirectory.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// Parameterised test names hold '/', which a file name cannot.
std::string RunningTestName()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name()
                            : std::string("velloria-test");
    for (char& c : name)
        if (c == '/' || c == ' ')
            c = '_';
    return name;
}

}  // namespace

TestDirectory::TestDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
    std::string pattern = (base / (RunningTestName() + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so afterwards the pattern holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a directory like " + pattern);
    path_ = pattern;
}

TestDirectory::~TestDirectory()
{
    if (::testing::Test::HasFailure()) {
        std::cerr << "kept the failed test's files in " << path_.string() << '\n';
        return;
    }
    // With an error code a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
