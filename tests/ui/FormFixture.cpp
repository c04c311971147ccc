#include "tests/ui/FormFixture.h"

#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "render/GL.h"
#include "ui/QtGLBinding.h"
#include "ui/ViewSurface.h"

namespace {

std::unique_ptr<CountingBinding> CountedProgramBinding(QWindow& surface,
                                                       std::optional<BindingStep> failing)
{
    auto real = std::make_unique<QtGLBinding>(surface);
    if (failing)
        return std::make_unique<StepFailingBinding>(*failing, std::move(real));
    return std::make_unique<CountingBinding>(std::move(real));
}

}  // namespace

FormFixture::FormFixture(std::optional<BindingStep> failing, bool show)
{
    backgroundPath =
        WritePicture(QStringLiteral("background.bmp"), QColor(200, 60, 40), QColor(40, 60, 200));
    auto makeBinding = [this, failing](QWindow& surface) {
        auto made = CountedProgramBinding(surface, failing);
        binding = made.get();
        return made;
    };
    form = std::make_unique<TForm1>(dialogs, makeBinding,
                                    QFile::encodeName(backgroundPath).toStdString());
    if (show && !form->StartupFailed()) {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the main window was not exposed");
        // Without a context the view's surface stays hidden and the panel
        // shows instead.
        if (form->View.Ready() &&
            !QTest::qWaitFor([this] { return form->PerspectiveSurface->isExposed(); }, 10000))
            qWarning("the view was not exposed");
    }
}

FormFixture::~FormFixture()
{
    form.reset();
}

bool FormFixture::WaitForPictureLoads(int timeoutMs)
{
    return QTest::qWaitFor([this] { return !form->PictureLoading(); }, timeoutMs);
}

QString FormFixture::WritePicture(const QString& name, QColor left, QColor right, QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), left);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
    painter.end();
    QString path = dir.filePath(name);
    if (!image.save(path, "BMP"))
        qWarning("could not write %s", qPrintable(path));
    return path;
}

QImage FormFixture::GrabView()
{
    // What the window system shows, not what OpenGL holds. A swapped frame
    // reaches the screen a little later on a busy X server, so grab until
    // two grabs agree.
    glFinish();
    auto grab = [this] {
        QCoreApplication::processEvents();
        return form->PerspectiveSurface->screen()
            ->grabWindow(form->PerspectiveSurface->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB888);
    };
    QImage last = grab();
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
    return image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
}

void FormFixture::SaveView(const QString& name)
{
    GrabView().save(name + QStringLiteral(".png"));
}
