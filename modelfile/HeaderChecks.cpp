#include "modelfile/HeaderChecks.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

bool SameLetters(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

bool StartsAsPly(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text.size() - first >= 3 &&
           std::equal(text.begin() + static_cast<std::ptrdiff_t>(first),
                      text.begin() + static_cast<std::ptrdiff_t>(first + 3), "ply", SameLetters);
}

}  // namespace

std::string UnreadableHeader(std::span<const uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!StartsAsPly(text))
        return {};
    constexpr std::string_view end = "end_header";
    if (std::search(text.begin(), text.end(), end.begin(), end.end(), SameLetters) != text.end())
        return {};
    return "it is a PLY file whose header does not end (it has no end_header line): the file is "
           "cut short or damaged.";
}
