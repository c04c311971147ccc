#pragma once

#include <string_view>

enum class MessageIcon { None, Warning, Information };

// Where the view's failures are shown to the user. The program shows a modal
// message box; tests record what would have been shown.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) = 0;
};
