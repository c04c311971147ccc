// The program's start-up as main.cpp has it, ending at its first whole frame
// on screen: every frame is read back just before it is swapped, and once one
// covers the whole view (the view's size, no pixel left undrawn) it is
// swapped and finished, "shown" is printed and the program quits. Reads
// data/bg.dat from the working directory. startup_timer runs it.

#include <cstdio>
#include <memory>

#include <QImage>

#include "app/GuardedApplication.h"
#include "render/GL.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/ui/ObservedBinding.h"
#include "ui/form/Unit1.h"
#include "ui/view/QtGLBinding.h"

namespace {

bool CoversView(const QImage& frame, QSize view)
{
    if (frame.size() != view)
        return false;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // RGBA bytes: alpha is the last, 0 where nothing was drawn.
            if ((reinterpret_cast<const uint8_t*>(row + x)[3]) != 255)
                return false;
        }
    }
    return true;
}

// The program's binding; quits once a whole frame has been swapped.
class FirstWholeFrame : public ObservedBinding {
public:
    FirstWholeFrame(QWindow& surface, const TForm1*& form)
        : ObservedBinding(std::make_unique<QtGLBinding>(surface)), form_(form)
    {
        keepFrames = true;
    }

    void SwapBuffers() override
    {
        ObservedBinding::SwapBuffers();
        if (shown || form_ == nullptr || !CoversView(lastFrame, form_->ViewPixelSize()))
            return;
        shown = true;
        glFinish();
        std::puts("shown");
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool shown = false;

private:
    const TForm1*& form_;
};

}  // namespace

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velloria"));
    // No box can be answered here: any message means the start failed.
    ScriptedDialogs dialogs;
    const TForm1* started = nullptr;
    FirstWholeFrame* binding = nullptr;
    TForm1 form(dialogs, [&](QWindow& surface) {
        auto made = std::make_unique<FirstWholeFrame>(surface, started);
        binding = made.get();
        return made;
    });
    if (form.StartupFailed() || !dialogs.messages.empty() || binding == nullptr)
        return 1;
    started = &form;
    form.show();
    const int status = GuardedApplication::exec();
    return binding->shown ? status : 1;
}
