#pragma once

#include <cstdio>

#include <QTest>

#include "ui/form/Unit1.h"
#include "ui/view/PreviewView.h"
#include "ui/view/ViewSurface.h"

namespace bench {

// Shows a started main window and waits until its view is on screen and the
// window has settled (it centres itself once its frame is known). False,
// with the reason on stderr, when the window did not start or show.
inline bool ShowStartedForm(TForm1& form)
{
    if (form.StartupFailed() || !form.Preview().Ready()) {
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

}  // namespace bench
