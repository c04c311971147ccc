#pragma once

#include <cstdio>

#include <QTest>
#include <QToolButton>

#include <memory>

#include "ui/form/Unit1.h"
#include "ui/view/QtGLBinding.h"
#include "ui/view/ViewSurface.h"

namespace bench {

// Shows a started main window and waits until its view is on screen and the
// window has settled (it centres itself once its frame is known). False,
// with the reason on stderr, when the window did not start or show.
inline bool ShowStartedForm(TForm1& form)
{
    if (form.StartupFailed() || !form.View.Ready()) {
        std::fprintf(stderr, "the main window did not start\n");
        return false;
    }
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) ||
        !QTest::qWaitFor([&] { return form.PerspectiveSurface->isExposed(); }, 5000)) {
        std::fprintf(stderr, "the view was not exposed\n");
        return false;
    }
    QTest::qWait(300);
    return true;
}

// The program's own binding for the view, wrapped in a `Wrapper` (a
// CountingBinding or one derived from it), which `wrapper` points at once
// the window has made it.
template <typename Wrapper> TForm1::BindingFactory WrappedProgramBinding(Wrapper*& wrapper)
{
    return [&wrapper](QWindow& surface) {
        auto made = std::make_unique<Wrapper>(std::make_unique<QtGLBinding>(surface));
        wrapper = made.get();
        return made;
    };
}

// Clicks the rotate tool's button; false, with the reason on stderr, when
// the tool is not armed after it.
inline bool ArmRotateTool(TForm1& form)
{
    QTest::mouseClick(form.RotBut, Qt::LeftButton);
    if (!form.RotateMode)
        std::fprintf(stderr, "the rotate tool is not armed\n");
    return form.RotateMode;
}

}  // namespace bench
