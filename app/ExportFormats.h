#pragma once

#include <string>
#include <vector>

#include <QString>

#include "model/Look.h"

// What --export writes: the "Output" page's properties report, and the text
// of every command of the memo's menu (MemoExporters), so that a new
// exporter is a format here by itself.
struct ExportFormat {
    QString Name;       // as --export takes it: "report", or the command's id
                        // without "CopyAs", in lower case ("code", "glsl120")
    QString Caption;    // what it is, for --help and the manual page
    QString CommandId;  // the memo menu's command for it; empty for the report
    // The text exactly as the window copies it.
    std::string (*Text)(const Look& look);
};

std::vector<ExportFormat> ExportFormats();

// The report's lines as the memo holds them once "Get properties" has
// written them, one line break between lines.
std::string MaterialReportText(const Look& look);
