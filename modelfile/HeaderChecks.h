#pragma once

#include <cstdint>
#include <span>
#include <string>

// What is wrong with a model file's bytes that one of assimp's readers would
// not come back from, or empty. assimp 5.2's PLY reader never returns from a
// header that does not end with a line of its own starting with end_header,
// or that has a NUL byte before that line (one cut short, or damaged there),
// and allocates all the while: such a file is refused before it is read.
std::string UnreadableHeader(std::span<const uint8_t> bytes);
