// The view after its screen's scale changes under a window whose size stays
// the same, as when the window is moved to a monitor of another scale.
// Qt offers no public way to change a screen's scale while a program runs;
// its own high-DPI tests use QHighDpiScaling's screen factor, and so does
// this one.
#include <QFrame>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QtGui/private/qhighdpiscaling_p.h>

#include "render/GL.h"
#include "tests/ui/FormFixture.h"
#include "ui/view/ViewSurface.h"

class ScreenScaleTest : public QObject {
    Q_OBJECT

private slots:
    void viewFollowsTheScreensScale();
};

void ScreenScaleTest::viewFollowsTheScreensScale()
{
    FormFixture f;
    QVERIFY(f.viewExposed);
    TForm1& form = *f.form;
    const QSize logical = form.Perspective->contentsRect().size();
    QCOMPARE(form.ViewPixelSize(), logical);

    const QSize before = form.size();
    QScreen* screen = form.PerspectiveSurface->screen();
    QHighDpiScaling::setScreenFactor(screen, 2.0);
    const auto restore = qScopeGuard([screen] { QHighDpiScaling::setScreenFactor(screen, 1.0); });
    const int swaps = f.Swaps();
    form.BezBut->click();
    QCOMPARE(f.Swaps(), swaps + 1);

    QCOMPARE(form.size(), before);
    QCOMPARE(form.Perspective->contentsRect().size(), logical);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    QCOMPARE(QSize(viewport[2], viewport[3]), logical * 2);
}

QTEST_MAIN(ScreenScaleTest)
#include "ScreenScaleTest.moc"
