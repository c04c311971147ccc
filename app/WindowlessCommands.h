#pragma once

#include <cstdio>

#include "app/CommandLine.h"

// --render and --export: the look drawn or written without a window, a
// display or a box. What fails is written to `errors` in the words of the
// window's box for it; each returns the program's exit status (ExitStatus).

// Draws request.Look offscreen at request.Size, turned by request.TurnX and
// TurnY, and saves it as a PNG at request.Output.
int RenderLookPicture(const CommandLineRequest& request, std::FILE* errors);

// Writes request.Look's text in request.Format to `output`.
int ExportLookText(const CommandLineRequest& request, std::FILE* output, std::FILE* errors);
