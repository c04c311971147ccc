/*
 * Recognises PLY and OFF files by their opening letters and checks the part of them that tells a
 * reader how much follows. UnreadableHeader views the bytes as text without copying them, asks a
 * StartsAs test for the format, and only then runs that format's check. Bytes of other formats
 * pass with an empty answer. The helpers keep no state and hand on views into the caller's bytes.
 */
#include "modelfile/HeaderChecks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace {

bool SameLetters(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// Leading blanks and line ends are skipped and case is ignored, so "\n PLY" is taken as a PLY file
// too; WellFormedPlyHeader then refuses it, since its first line holds no word.
bool StartsAsPly(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text.size() - first >= 3 &&
           std::equal(text.begin() + static_cast<std::ptrdiff_t>(first),
                      text.begin() + static_cast<std::ptrdiff_t>(first + 3), "ply", SameLetters);
}

// The words of a line, split at spaces, tabs and carriage returns.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t\r", at)) != std::string_view::npos) {
        // find_first_of gives npos for a word that ends the line, so the end is brought down to
        // the line's size.
        const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

bool ScalarType(std::string_view word)
{
    constexpr std::array<std::string_view, 16> types = {
        "char", "uchar", "short", "ushort", "int",   "uint",   "float",   "double",
        "int8", "uint8", "int16", "uint16", "int32", "uint32", "float32", "float64"};
    return std::find(types.begin(), types.end(), word) != types.end();
}

// The whole word must be digits: from_chars takes no sign for an unsigned value, the "x" in "12x"
// leaves end short, and a number past 64 bits gives an error rather than wrapping.
bool Count(std::string_view word, uint64_t most)
{
    uint64_t count = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
    return error == std::errc() && end == word.data() + word.size() && count <= most;
}

// One line of a PLY header before end_header, as the format has them.
bool HeaderLine(const std::vector<std::string_view>& words, uint64_t fileSize)
{
    if (words.empty())
        return false;
    const std::string_view keyword = words[0];
    if (keyword == "comment" || keyword == "obj_info")
        return true;
    if (keyword == "format")
        return words.size() == 3 && (words[1] == "ascii" || words[1] == "binary_little_endian" ||
                                     words[1] == "binary_big_endian");
    if (keyword == "element")
        return words.size() == 3 && Count(words[2], fileSize);
    if (keyword == "property") {
        // Three words are a scalar such as "property float x"; five are a list such as "property
        // list uchar int vertex_indices", whose count type and item type must both be known.
        if (words.size() == 3)
            return ScalarType(words[1]);
        return words.size() == 5 && words[1] == "list" && ScalarType(words[2]) &&
               ScalarType(words[3]);
    }
    return false;
}

bool WellFormedPlyHeader(std::string_view text)
{
    size_t line = text.find('\n');
    if (line == std::string_view::npos || Words(text.substr(0, line)).size() != 1)
        return false;  // "ply" alone on the first line
    ++line;
    while (line < text.size()) {
        const size_t next = text.find('\n', line);
        // Each header line, end_header included, must end in a newline; text that runs out first
        // counts as cut short.
        if (next == std::string_view::npos)
            return false;
        const std::string_view content = text.substr(line, next - line);
        if (content.find('\0') != std::string_view::npos)
            return false;
        const std::vector<std::string_view> words = Words(content);
        if (words.size() == 1 && words[0] == "end_header")
            return true;
        if (!HeaderLine(words, text.size()))
            return false;
        line = next + 1;
    }
    return false;
}

// An OFF file's counts of vertices, faces and edges, on the first line after
// "OFF" that is not a comment (or on the "OFF" line itself), each at most
// what the file could hold; assimp's reader allocates for them as they
// stand.
bool OffCountsFit(std::string_view text)
{
    size_t line = 0;
    while (line < text.size()) {
        const size_t next = std::min(text.find('\n', line), text.size());
        std::vector<std::string_view> words = Words(text.substr(line, next - line));
        if (line == 0)
            words.erase(words.begin());  // "OFF"
        // The first line that is neither blank nor a comment decides. "OFF\n# cube\n8 6 12\n" is
        // 18 bytes long, so 8, 6 and 12 fit, while a count of 20 in their place would be refused.
        if (!words.empty() && words[0].front() != '#') {
            return words.size() >= 2 && std::all_of(words.begin(), words.end(), [&](auto word) {
                       return Count(word, text.size());
                   });
        }
        line = next + 1;
    }
    return false;
}

bool StartsAsOff(std::string_view text)
{
    return text.substr(0, 3) == "OFF" &&
           (text.size() == 3 || std::isspace(static_cast<unsigned char>(text[3])) != 0);
}

}  // namespace

std::string UnreadableHeader(std::span<const uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (StartsAsPly(text) && !WellFormedPlyHeader(text))
        return "it is a PLY file whose header is cut short or damaged.";
    if (StartsAsOff(text) && !OffCountsFit(text))
        return "it is an OFF file whose counts are damaged or more than the file holds.";
    return {};
}
