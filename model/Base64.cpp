/*
 * Packs three bytes at a time into a 24-bit group and writes it as four 6-bit digits, padding a
 * short last group with '='.
 */
#include "model/Base64.h"

std::string Base64Text(const uint8_t* bytes, size_t size)
{
    static constexpr char Digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((size + 2) / 3 * 4);
    for (size_t at = 0; at < size; at += 3) {
        const size_t count = size - at < 3 ? size - at : 3;
        uint32_t group = static_cast<uint32_t>(bytes[at]) << 16;
        if (count > 1)
            group |= static_cast<uint32_t>(bytes[at + 1]) << 8;
        if (count > 2)
            group |= bytes[at + 2];
        text += Digits[(group >> 18) & 63];
        text += Digits[(group >> 12) & 63];
        // A lone last byte 0x4D gives "TQ==": its low two bits land in the second digit.
        text += count > 1 ? Digits[(group >> 6) & 63] : '=';
        text += count > 2 ? Digits[group & 63] : '=';
    }
    return text;
}
