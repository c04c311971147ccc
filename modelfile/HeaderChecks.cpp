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

// Whether the PLY header ends where assimp's reader looks for its end: a
// line of its own that starts with end_header, with no NUL byte before it
// (the reader takes one for the end of its text and stops advancing).
bool PlyHeaderEnds(std::string_view text)
{
    constexpr std::string_view end = "end_header";
    size_t line = 0;
    while (line < text.size()) {
        const size_t next = text.find('\n', line);
        const std::string_view content = text.substr(
            line, next == std::string_view::npos ? std::string_view::npos : next - line);
        const size_t word = content.find_first_not_of(" \t");
        if (word != std::string_view::npos && content.substr(word, end.size()) == end) {
            const std::string_view after = content.substr(word + end.size());
            if (after.empty() || after.front() == ' ' || after.front() == '\t' ||
                after.front() == '\r')
                return true;
        }
        if (content.find('\0') != std::string_view::npos || next == std::string_view::npos)
            return false;
        line = next + 1;
    }
    return false;
}

}  // namespace

std::string UnreadableHeader(std::span<const uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!StartsAsPly(text) || PlyHeaderEnds(text))
        return {};
    return "it is a PLY file whose header does not end (it has no end_header line after lines "
           "of text): the file is cut short or damaged.";
}
