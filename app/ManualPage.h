#pragma once

#include <string>

// The manual page velloria(1), in roff with the man macros, written from the
// tables --help is made from: the options, the formats of --export and the
// exit statuses.
std::string ManualPage(const std::string& version);
