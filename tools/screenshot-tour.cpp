// Takes the README's pictures of the real main window:
//
//     screenshot-tour OUTPUT_DIRECTORY
//
// Run it from the repository root (it starts on data/bg.dat like the program)
// on an X server of its own; scripts/screenshots does both. It goes through a
// few materials with the window's own controls and handlers, answering the
// picture and colour dialogs itself, and saves each look as a PNG of the
// window alone. Any message box on the way stops it: a picture of a failing
// program is no use in the README.

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QToolTip>

#include "render/GL.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/form/ColorSwatch.h"
#include "ui/form/ShininessReadout.h"
#include "ui/form/Unit1.h"
#include "ui/view/ViewSurface.h"

namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Answers the dialogs from queues. A box shown, or a dialog that nothing was
// queued for, is noted rather than thrown: it happens inside the window's
// handlers, and the tour checks after each step.
class TourDialogs : public Dialogs {
public:
    std::deque<QString> pictures;
    std::deque<uint32_t> colors;
    QString problem;

    void ShowMessageBox(QWidget*, const QString& caption, const QString& text, MessageIcon) override
    {
        Note(QStringLiteral("the window showed \"%1\": %2").arg(caption, text));
    }

    std::optional<uint32_t> ChooseColor(QWidget*, uint32_t) override
    {
        if (colors.empty()) {
            Note(QStringLiteral("a colour dialog opened that the tour did not expect"));
            return std::nullopt;
        }
        const uint32_t color = colors.front();
        colors.pop_front();
        return color;
    }

    std::optional<QString> ChoosePicture(QWidget*, const QString&, const QString&,
                                         const QString&) override
    {
        if (pictures.empty()) {
            Note(QStringLiteral("a picture dialog opened that the tour did not expect"));
            return std::nullopt;
        }
        const QString picture = pictures.front();
        pictures.pop_front();
        return picture;
    }

    std::optional<QString> ChooseFileToSave(QWidget*, const QString&, const QString&,
                                            const QString&) override
    {
        Note(QStringLiteral("a save dialog opened that the tour did not expect"));
        return std::nullopt;
    }

    std::optional<QString> ChooseFileToOpen(QWidget*, const QString&, const QString&,
                                            const QString&) override
    {
        Note(QStringLiteral("an open dialog opened that the tour did not expect"));
        return std::nullopt;
    }

    // Stops the tour if anything went wrong in the step just taken.
    void Check(const char* step) const
    {
        if (!problem.isEmpty())
            Fail(QStringLiteral("%1: %2").arg(QLatin1String(step), problem));
    }

private:
    void Note(const QString& what)
    {
        if (problem.isEmpty())
            problem = what;
    }
};

void WaitUntil(const std::function<bool()>& done, const char* what, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            Fail(QStringLiteral("timed out waiting for %1").arg(QLatin1String(what)));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void Settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The material picture of the tour: warm tiles with a light ring, so that
// the texture, its orientation and the highlight all show on the slab.
QString WriteMaterialPicture(const QString& directory)
{
    const int size = 256;
    QImage image(size, size, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient warm(0, 0, size, size);
    warm.setColorAt(0.0, QColor(250, 190, 70));
    warm.setColorAt(1.0, QColor(190, 40, 90));
    painter.fillRect(image.rect(), warm);
    const int tile = size / 4;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if ((row + column) % 2 == 0)
                painter.fillRect(column * tile, row * tile, tile, tile, QColor(255, 255, 255, 60));
    painter.setPen(QPen(QColor(255, 248, 230), 14));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(size / 2.0, size / 2.0), 80, 80);
    painter.setPen(QPen(QColor(60, 20, 50), 6));
    painter.drawLine(QPointF(size / 2.0, 40), QPointF(size / 2.0, 80));  // marks the top
    painter.end();

    QString path = QDir(directory).filePath(QStringLiteral("tiles.bmp"));
    if (!image.save(path, "BMP"))
        Fail(QStringLiteral("cannot write ") + path);
    return path;
}

// Where the track's thumb is, in the track's own pixels.
QPoint ThumbCentre(const QSlider& track)
{
    return TrackThumbRect(track).center();
}

class Tour {
public:
    Tour(TForm1& form, QString output) : form_(form), output_(std::move(output)) {}

    // The main window alone.
    void Shot(const QString& name)
    {
        QScreen* screen = form_.screen();
        Save(name, Grab([&] { return screen->grabWindow(form_.winId()).toImage(); }));
    }

    // The side panel with the tool tip over it. A tool tip is a window of its
    // own, so this grabs the screen and keeps the parts that show the main
    // window or the tip; the rest is left transparent.
    void ReadoutShot(const QString& name)
    {
        QWidget* tip = nullptr;
        WaitUntil(
            [&] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget->inherits("QTipLabel") && widget->isVisible())
                        tip = widget;
                return tip != nullptr;
            },
            "the track's readout");
        PanelShot(name, {tip});
    }

    // The side panel with pop-up windows over it (a tool tip, menus): the
    // screen's parts that show the panel or one of them; the rest is left
    // transparent.
    void PanelShot(const QString& name, const QList<QWidget*>& popups)
    {
        QScreen* screen = form_.screen();
        const QRect panel(form_.Oldalpanel->mapToGlobal(QPoint(0, 0)), form_.Oldalpanel->size());
        QRegion shown(panel);
        QRect place = panel;
        for (QWidget* popup : popups) {
            const QRect popupPlace = popup->frameGeometry();
            shown += popupPlace;
            place = place.united(popupPlace.adjusted(0, 0, 6, 6));
        }
        const QImage screenPart = Grab([&] {
            return screen->grabWindow(0, place.x(), place.y(), place.width(), place.height())
                .toImage();
        });

        QImage shot(screenPart.size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        QPainter painter(&shot);
        painter.setClipRegion(shown.translated(-place.topLeft()));
        painter.drawImage(0, 0, screenPart);
        painter.end();
        Save(name, shot);
    }

    // The left button on a window or a widget, as the mouse delivers it.
    template <typename Target> void Press(Target* target, QPoint at)
    {
        Send(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    }
    template <typename Target> void Move(Target* target, QPoint from, QPoint to, int steps)
    {
        for (int i = 1; i <= steps; ++i) {
            Send(target, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
            Settle(10);
        }
    }
    template <typename Target> void Release(Target* target, QPoint at)
    {
        Send(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    template <typename Target> void Drag(Target* target, QPoint from, QPoint to, int steps)
    {
        Press(target, from);
        Move(target, from, to, steps);
        Release(target, to);
    }

private:
    // What the window system shows, once two grabs agree: a swapped frame
    // reaches the screen a little after the swap.
    static QImage Grab(const std::function<QImage()>& grab)
    {
        glFinish();
        Settle(50);
        QImage last = grab();
        for (int i = 0; i < 50; ++i) {
            Settle(30);
            QImage next = grab();
            if (next == last)
                return last;
            last = std::move(next);
        }
        return last;
    }

    void Save(const QString& name, const QImage& image)
    {
        if (image.isNull())
            Fail(QStringLiteral("the grab of %1 came back empty").arg(name));
        const QString path = QDir(output_).filePath(name + QStringLiteral(".png"));
        const QImage saved = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                           : QImage::Format_RGB888);
        if (!saved.save(path, "PNG", 9))
            Fail(QStringLiteral("cannot write ") + path);
        std::printf("%s\n", qPrintable(path));
    }

    template <typename Target>
    static void Send(Target* target, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    TForm1& form_;
    QString output_;
};

void TakePictures(const QString& output)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        Fail(QStringLiteral("no scratch directory"));

    TourDialogs dialogs;
    TForm1 form(dialogs);
    if (form.StartupFailed())
        Fail(QStringLiteral("the window did not start: ") + dialogs.problem);
    form.show();
    WaitUntil([&] { return form.windowHandle() != nullptr && form.windowHandle()->isExposed(); },
              "the window");
    WaitUntil([&] { return form.PerspectiveSurface->isExposed(); }, "the view");
    // The window centres itself again while the window manager settles.
    Settle(700);

    Tour tour(form, output);
    dialogs.Check("start-up");
    tour.Shot(QStringLiteral("start"));

    // "Picture" asks for the picture the first time.
    dialogs.pictures.push_back(WriteMaterialPicture(scratch.path()));
    form.materialItems->button(0)->click();
    WaitUntil([&] { return !form.PictureLoading(); }, "the material picture");
    dialogs.Check("material picture");
    if (form.Settings.PictureFileName.empty())
        Fail(QStringLiteral("the material picture was not taken"));
    tour.Shot(QStringLiteral("picture"));

    // Turned with the rotate tool: right and down on the view.
    form.RotBut->click();
    const QPoint middle(form.PerspectiveSurface->width() / 2,
                        form.PerspectiveSurface->height() / 2);
    tour.Drag(form.PerspectiveSurface, middle, middle + QPoint(44, 30), 11);
    dialogs.Check("rotation");
    tour.Shot(QStringLiteral("rotated"));

    // The picture as a sphere map on the face.
    form.CheckBox2->click();
    dialogs.Check("reflection");
    tour.Shot(QStringLiteral("reflection"));
    form.CheckBox2->click();

    // A single colour as glass: half of what lies behind shows through.
    form.materialItems->button(1)->click();
    form.Check2->click();
    dialogs.Check("glass");
    tour.Shot(QStringLiteral("glass"));
    form.Check2->click();

    // The picture again, on the sphere, with a warm specular colour; the
    // track's thumb dragged toward a broader highlight shows its readout.
    form.materialItems->button(0)->click();
    form.CheckBox1->click();
    dialogs.colors.push_back(0x0060D0FFu);  // 0x00BBGGRR: r 255, g 208, b 96
    emit form.Panel2->clicked();
    const QPoint thumb = ThumbCentre(*form.track);
    tour.Press(form.track, thumb);
    tour.Move(form.track, thumb, thumb + QPoint(84, 0), 12);
    dialogs.Check("sphere");
    tour.ReadoutShot(QStringLiteral("readout"));
    tour.Release(form.track, thumb + QPoint(84, 0));
    QToolTip::hideText();
    WaitUntil([] { return !QToolTip::isVisible(); }, "the tool tip to go");
    tour.Shot(QStringLiteral("sphere"));

    // The report of the look above.
    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    dialogs.Check("report");
    if (!form.Memo1->toPlainText().startsWith(QStringLiteral("Material properties :")))
        Fail(QStringLiteral("the report was not written"));
    tour.Shot(QStringLiteral("output"));

    // The memo's menu with the "Copy as GLSL" submenu open on its first
    // variant, as the right arrow opens it.
    std::unique_ptr<QMenu> menu(form.MakeMemoMenu());
    menu->popup(form.Memo1->viewport()->mapToGlobal(QPoint(30, 40)));
    WaitUntil([&] { return menu->isVisible(); }, "the memo's menu");
    menu->setActiveAction(form.CopyAsGlsl->menuAction());
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(menu.get(), &right);
    WaitUntil([&] { return form.CopyAsGlsl->isVisible(); }, "the GLSL submenu");
    form.CopyAsGlsl->setActiveAction(form.CopyAsGlsl120);
    tour.PanelShot(QStringLiteral("glsl-menu"), {menu.get(), form.CopyAsGlsl});
    menu->close();

    if (!dialogs.pictures.empty() || !dialogs.colors.empty())
        Fail(QStringLiteral("a dialog the tour answered did not open"));
    form.close();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velloria"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    try {
        if (!QDir().mkpath(QString::fromLocal8Bit(argv[1])))
            Fail(QStringLiteral("cannot make ") + QString::fromLocal8Bit(argv[1]));
        TakePictures(QString::fromLocal8Bit(argv[1]));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screenshot-tour: %s\n", error.what());
        return 1;
    }
}
