#pragma once

#include <string_view>

// The words of a failure for the user, below every folder that has one to
// tell: the OpenGL layer reports its context's failures through a sink
// without knowing who shows them; the window shows them in modal message
// boxes (the Dialogs seam implements the sink), the command line writes
// them to its error stream, and tests record them. It depends on nothing.

enum class MessageIcon { None, Warning, Information };

// Where the view's failures are shown to the user. The program shows a modal
// message box; tests record what would have been shown.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) = 0;
};
