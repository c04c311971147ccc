#pragma once

#include <cstdint>
#include <span>
#include <string>

// What is wrong with a model file's bytes that one of assimp's readers would
// not come back from, or empty. assimp 5.2's PLY reader loops for ever, or
// allocates far more than the file could hold, on a header that is not
// well formed (cut short before its end_header line, a NUL byte in it, a
// line it does not know, a property of an unknown type, or an element
// count larger than the file): a PLY file is read by assimp only when its
// header is made of the lines the PLY format has, each element's count at
// most the file's size in bytes (every element takes a byte at least).
// Its OFF reader allocates for the counts an OFF file starts with as they
// stand: they too must be numbers no larger than the file.
std::string UnreadableHeader(std::span<const uint8_t> bytes);
