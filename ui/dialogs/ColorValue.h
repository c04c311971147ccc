#pragma once

#include <cstdint>

#include <QColor>

// 0x00BBGGRR, as the colour dialog hands colours over, to and from Qt's
// colour.
QColor ColorFromValue(uint32_t value);
uint32_t ValueFromColor(const QColor& color);
