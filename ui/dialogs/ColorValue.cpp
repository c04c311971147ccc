/*
 * Converts colours with red in the lowest byte: 0x00FF8000 is red 0, green 128, blue 255.
 */
#include "ui/dialogs/ColorValue.h"

QColor ColorFromValue(uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

uint32_t ValueFromColor(const QColor& color)
{
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}
