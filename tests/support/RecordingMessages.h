#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "messages/MessageSink.h"

// One message box as the user would have seen it.
struct ShownMessage {
    std::string Caption;
    std::string Text;
    MessageIcon Icon = MessageIcon::None;

    bool operator==(const ShownMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownMessage& message)
{
    const char* icon = message.Icon == MessageIcon::Warning       ? "Warning"
                       : message.Icon == MessageIcon::Information ? "Information"
                                                                  : "None";
    return out << '[' << message.Caption << " | " << message.Text << " | " << icon << ']';
}

// A MessageSink that keeps every message instead of showing it.
class RecordingMessages : public MessageSink {
public:
    void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override
    {
        Shown.push_back({std::string(caption), std::string(text), icon});
    }

    std::vector<ShownMessage> Shown;
};
