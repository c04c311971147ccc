#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// `size` bytes as base64 (RFC 4648, with padding), for data a text embeds.
std::string Base64Text(const uint8_t* bytes, size_t size);
