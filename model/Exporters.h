#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/Look.h"

// What the memo's context menu offers to copy, in the order it shows them:
// each entry the text of the current look in another language. The menu is
// built from this table, so a new language is one row here and its
// generator.
struct Exporter {
    std::string_view Id;       // the menu command's object name
    std::string_view Caption;  // its caption
    // Empty, or the object name and caption of the submenu the command is in
    // (the submenu shows where its first command would).
    std::string_view GroupId;
    std::string_view Group;
    // Empty, or the command's shortcut while the memo has the focus, in Qt's
    // portable text ("Ctrl+Shift+C").
    std::string_view Shortcut;
    std::string (*Generate)(const Look& look);
};

std::span<const Exporter> MemoExporters();
