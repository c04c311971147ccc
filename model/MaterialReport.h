#pragma once

#include <string>
#include <vector>

#include "model/Look.h"

// "1" for on, "0" for off.
std::string FlagText(bool flag);

// The text after the last "/" of a path; the whole path when it has none.
std::string FileNamePart(const std::string& path);

// The lines of the "Output" page's properties report for `look`, in the
// 8-bit encoding of the file names it quotes: the design's lines, then one
// for each part of the whole material and light that the editor page cannot
// set (MaterialLightReportLines).
std::vector<std::string> MaterialReportLines(const Look& look);
