/*
 * Starts the main window on a generated picture, and gives tests ways to act on it and to see what
 * it shows. The form asks for its OpenGL binding through a callback, which keeps raw pointers to
 * that binding so that frames can be counted or read back later. Settle is the base of the timing:
 * the constructor runs it on a shown window, and SwapsDuring runs it on both sides of an action.
 * Pixels come from grabs of the screen, so the tests see what the window system shows.
 */
#include "tests/ui/FormFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "render/GL.h"
#include "ui/view/PreviewView.h"
#include "ui/view/QtGLBinding.h"
#include "ui/view/ViewSurface.h"

namespace {

// Which class comes back depends on `failing` alone: a StepFailingBinding when a step is named,
// otherwise an ObservedBinding. The constructor's cast relies on this.
std::unique_ptr<CountingBinding> CountedProgramBinding(QWindow& surface,
                                                       std::optional<BindingStep> failing)
{
    auto real = std::make_unique<QtGLBinding>(surface);
    if (failing)
        return std::make_unique<StepFailingBinding>(*failing, std::move(real));
    return std::make_unique<ObservedBinding>(std::move(real));
}

}  // namespace

FormFixture::FormFixture(std::optional<BindingStep> failing, bool show, bool keepFrames)
{
    // Written before the form is made, because the form is given the path in its constructor.
    backgroundPath =
        WritePicture(QStringLiteral("background.bmp"), QColor(200, 60, 40), QColor(40, 60, 200));
    // The simple options are captured by copy, so the callback does not depend on the
    // constructor's arguments. Ownership leaves with the returned pointer; `binding` and
    // `observed` only look at the object and must not be used after its owner has destroyed it.
    auto makeBinding = [this, failing, keepFrames](QWindow& surface) {
        auto made = CountedProgramBinding(surface, failing);
        binding = made.get();
        if (!failing) {
            // No run-time check is needed: without a failing step the object is known to be an
            // ObservedBinding.
            observed = static_cast<ObservedBinding*>(made.get());
            observed->keepFrames = keepFrames;
        }
        return made;
    };
    form = std::make_unique<TForm1>(dialogs, makeBinding,
                                    QFile::encodeName(backgroundPath).toStdString());
    if (show && !form->StartupFailed()) {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the main window was not exposed");
        // Without a context the view's surface stays hidden and the panel
        // shows instead. A compositor starved by a busy machine (the
        // sanitized suite beside other work) has taken over ten seconds to
        // expose it.
        viewExposed =
            form->Preview().Ready() &&
            QTest::qWaitFor([this] { return form->PerspectiveSurface->isExposed(); }, 30000);
        if (form->Preview().Ready() && !viewExposed)
            qWarning("the view was not exposed");
        if (!Settle())
            qWarning("the window did not settle");
    }
}

FormFixture::~FormFixture()
{
    // The window goes first, so that a failure recorded while it is being torn down still counts
    // in the check below and the files are kept.
    form.reset();
    if (QTest::currentTestFailed()) {
        dir.setAutoRemove(false);
        qWarning("kept the failed test's files in %s", qPrintable(dir.path()));
    }
}

bool FormFixture::Settle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QWindow* view = form->PerspectiveSurface;
    int quietRounds = 0;
    while (quietRounds < 2) {
        if (deadline.hasExpired())
            return false;
        // Swaps() reads through `binding`, so the count is taken as 0 while there is none.
        const int swapsBefore = binding != nullptr ? Swaps() : 0;
        // A round trip: whatever the window system has sent until now is
        // delivered, posted events (layouts, geometry) too, and with them the
        // requests they make, whose answers the next round picks up.
        QGuiApplication::sync();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Without a context the view's surface stays hidden behind its panel.
        const bool placed =
            form->PerspectiveContainer->isHidden() ||
            (view->isExposed() && view->size() == form->PerspectiveContainer->size());
        const bool drew = (binding != nullptr ? Swaps() : 0) != swapsBefore;
        // One noisy round starts the count again: quiet, drawn, quiet, quiet takes four rounds to
        // return true.
        quietRounds = placed && !drew ? quietRounds + 1 : 0;
    }
    return true;
}

int FormFixture::SwapsDuring(const std::function<void()>& action)
{
    if (!Settle()) {
        qWarning("the window did not settle before the action");
        // Returns -1 and not 0, so that a test expecting no frames does not pass on a window that
        // never settled.
        return -1;
    }
    const int before = Swaps();
    action();
    if (!Settle()) {
        qWarning("the window did not settle after the action");
        return -1;
    }
    return Swaps() - before;
}

bool FormFixture::WaitForPictureLoads(int timeoutMs)
{
    return QTest::qWaitFor([this] { return !form->PictureLoading(); }, timeoutMs);
}

QString FormFixture::WriteBlockingFile()
{
    QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(path);
    // The text is six bytes long, so a partial write counts as a failure too.
    if (!notes.open(QIODevice::WriteOnly) || notes.write("notes\n") != 6) {
        qWarning("could not write %s", qPrintable(path));
        return {};
    }
    return path;
}

QString FormFixture::WritePicture(const QString& name, QColor left, QColor right, QSize size,
                                  const char* format)
{
    QImage image(size, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), left);
    // The right half takes what the division leaves, so an odd width has no unpainted column: a
    // width of 5 is split into 2 and 3.
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
    painter.end();
    QString path = dir.filePath(name);
    if (!image.save(path, format))
        qWarning("could not write %s", qPrintable(path));
    return path;
}

void FormFixture::TurnByDrag(QPoint from, QPoint to)
{
    form->RotBut->click();
    QTest::mousePress(form->PerspectiveSurface, Qt::LeftButton, {}, from);
    QTest::mouseMove(form->PerspectiveSurface, to);
    QTest::mouseRelease(form->PerspectiveSurface, Qt::LeftButton, {}, to);
}

void FormFixture::WheelOverView(int delta)
{
    ViewSurface& surface = *form->PerspectiveSurface;
    const QPointF middle(surface.width() / 2.0, surface.height() / 2.0);
    QWheelEvent wheel(middle, surface.mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers directly, so the view has handled the wheel by the time this returns.
    QCoreApplication::sendEvent(&surface, &wheel);
}

QImage FormFixture::GrabView()
{
    // What the window system shows, not what OpenGL holds. A swapped frame
    // reaches the screen a little later on a busy X server, so grab after a
    // round trip, and until two grabs agree.
    glFinish();
    QGuiApplication::sync();
    // The conversion drops any alpha, so two grabs are compared by their visible colours alone.
    auto grab = [this] {
        QCoreApplication::processEvents();
        return form->PerspectiveSurface->screen()
            ->grabWindow(form->PerspectiveSurface->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB888);
    };
    QImage last = grab();
    // Gives up after 50 waits of 20 ms, about a second; a view that keeps changing then yields its
    // latest grab.
    for (int i = 0; i < 50; ++i) {
        QTest::qWait(20);
        QImage next = grab();
        if (next == last)
            break;
        last = std::move(next);
    }
    return last;
}

QColor FormFixture::ViewPixel(double fx, double fy)
{
    const QImage image = GrabView();
    // Fractions run from 0 to 1 across the view. Scaling by one less than the size keeps 1.0 on
    // the last pixel: in a width of 100, 0.5 gives column 49 and 1.0 gives column 99.
    return image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
}

void FormFixture::SaveView(const QString& name)
{
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (GrabView().save(path))
        qWarning("saved the view in %s", qPrintable(path));
}
