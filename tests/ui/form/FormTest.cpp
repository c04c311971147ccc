// The main window: its layout, start-up, pages, menu and the OpenGL view's
// set-up and release, on the real window system and OpenGL.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "render/GL.h"
#include "tests/support/GLFaults.h"
#include "tests/support/TickingClock.h"
#include "tests/ui/FormFixture.h"
#include "ui/form/ColorSwatch.h"
#include "ui/view/PreviewView.h"
#include "ui/view/ViewSurface.h"

// Builds the real main window again and again, drives it as a user would, and checks the result
// through widget state, recorded message boxes and values read back from OpenGL. Every test makes
// its own window, mostly through FormFixture, so no widget state carries over from one test to the
// next. The slots ending in _data fill the rows for the test of the same name, which Qt runs once
// per row. Failures are injected before the step they should hit: a binding step passed to the
// fixture, a flag on the observed binding, a GL fault or a clock. The GL fault is set outside the
// window and has to be cleared by the test that sets it.
class FormTest : public QObject {
    Q_OBJECT

private slots:
    void layoutAtDesignSize();
    void layoutFollowsTheWindow_data();
    void layoutFollowsTheWindow();
    void windowDoesNotShrinkBelowItsMinimum();
    void windowOpensCentred();
    void startsWithTheDesignState();
    void tabsSwitchPagesAndKeepSettings();
    void setupFailureShowsOneBoxAndTheWindowStillWorks_data();
    void setupFailureShowsOneBoxAndTheWindowStillWorks();
    void setupFailureLeavesTheViewPanelGrey_data();
    void setupFailureLeavesTheViewPanelGrey();
    void normalShutdownShowsNoBox();
    void contextLostAfterSetupIsShownOnceAndDrawsNothing();
    void missingBackgroundStopsStartUp();
    void backgroundIsTakenFromTheFirstPlaceHoldingIt();
    void backgroundPastItsTimeBudgetStopsStartUp();
    void backgroundFoundNowhereNamesThePlacesLookedIn();
    void backgroundTheDriverCannotBuildStopsStartUp();
    void exitClosesTheWindow();
    void aboutTellsWhatTheProgramIs();
    void enterRedrawsUnlessAPushButtonHasTheFocus();
    void projectionFollowsTheViewSize();
};

// Pins the exact pixel positions. The heights stack without gaps: 41 for the toolbar plus 476 for
// the view puts the status line at 517, and its 41 more end at 558 of the 560 available.
void FormTest::layoutAtDesignSize()
{
    FormFixture f;
    TForm1& form = *f.form;
    // The design's client area below the menu bar.
    QCOMPARE(form.centralWidget()->size(), QSize(792, 560));
    QCOMPARE(form.Perspective->geometry(), QRect(0, 41, 600, 476));
    // The view ends at 600 and the side panel starts 2 pixels later. 602 + 191 is 793, so the
    // panel reaches one pixel past the 792 wide client area.
    QCOMPARE(form.Oldalpanel->geometry(), QRect(602, 41, 191, 476));
    QCOMPARE(form.ToolBar->width(), 792);
    QCOMPARE(form.Infopanel->geometry(), QRect(0, 517, 792, 41));
    QCOMPARE(form.Label2->x(), 652);
    // The container holding the drawing surface fills the inside of the view's frame and leaves
    // the bevel uncovered.
    QCOMPARE(form.PerspectiveContainer->geometry(), form.Perspective->contentsRect());
}

// One row grows both dimensions, one mostly the width and one mostly the height, so a mistake on a
// single axis shows up in its own row.
void FormTest::layoutFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("maximised on 1280 x 1024") << QSize(1280, 990);
    QTest::newRow("wide and low") << QSize(1100, 600);
    QTest::newRow("narrow and tall") << QSize(800, 900);
}

// Checks the relations between the parts rather than fixed positions, so the same assertions hold
// for every row.
void FormTest::layoutFollowsTheWindow()
{
    QFETCH(QSize, windowSize);
    FormFixture f;
    TForm1& form = *f.form;
    form.resize(windowSize);
    // The window system may apply a resize later than the call, so this waits for the size before
    // any geometry is read.
    QTRY_COMPARE(form.size(), windowSize);
    const int clientWidth = form.centralWidget()->width();
    const int clientHeight = form.centralWidget()->height();

    // The toolbar and the status line span the window.
    QCOMPARE(form.ToolBar->width(), clientWidth);
    QCOMPARE(form.Infopanel->width(), clientWidth);
    // The view and the side panel fill the height between them.
    QCOMPARE(form.Perspective->y(), form.ToolBar->height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. At the design size that
    // is 516 + 1 = 517, the top of the status line.
    QCOMPARE(form.Perspective->geometry().bottom() + 1, form.Infopanel->y());
    QCOMPARE(form.Oldalpanel->height(), form.Perspective->height());
    QVERIFY(form.Infopanel->geometry().bottom() < clientHeight);
    // The side panel keeps its width at the right edge; the view takes the rest.
    QCOMPARE(form.Oldalpanel->width(), 191);
    // right() is also inclusive, so equality with the client width means one pixel of overhang, as
    // in the design: 602 + 191 - 1 = 792.
    QCOMPARE(form.Oldalpanel->geometry().right(), clientWidth);
    QCOMPARE(form.Perspective->x(), 0);
    QCOMPARE(form.Perspective->width() + 2, form.Oldalpanel->x());
    // The projection follows the view: the view's aspect reaches the viewport.
    GLint viewport[4] = {};
    // Reads the state of whichever context is current, so it depends on the window having left its
    // own context current after the resize.
    glGetIntegerv(GL_VIEWPORT, viewport);
    const QSize pixels = form.ViewPixelSize();
    QCOMPARE(viewport[2], pixels.width());
    QCOMPARE(viewport[3], pixels.height());
}

// Asks for a size well under the minimum in both directions and expects the window to stop at its
// limit.
void FormTest::windowDoesNotShrinkBelowItsMinimum()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.resize(300, 200);
    QVERIFY(f.Settle());
    // 800 x 580 outside is the client area less the 8 x 46 of frame, caption
    // and menu bar the design counted: 792 x 534 below the menu bar.
    QCOMPARE(form.centralWidget()->width(), 792);
    QCOMPARE(form.centralWidget()->height(), 534);
    QVERIFY(form.Perspective->height() > 0);
}

// Compares the outer rectangle, frame and caption included, with the middle of the primary screen.
// One pixel of difference is accepted because halving an odd remainder rounds: 1119 / 2 gives 559.
void FormTest::windowOpensCentred()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTRY_VERIFY(form.isVisible());
    const QRect outer = form.frameGeometry();
    QVERIFY(std::abs(outer.x() - (screen.width() - outer.width()) / 2) <= 1);
    QVERIFY(std::abs(outer.y() - (screen.height() - outer.height()) / 2) <= 1);
}

// Covers what a user meets before touching anything: colours, controls, the first frame's GL
// state, the pages and the menu. A changed default in Look or in the window's set-up is likely to
// show here first.
void FormTest::startsWithTheDesignState()
{
    FormFixture f;
    TForm1& form = *f.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Velloria"));
    QVERIFY(f.dialogs.messages.empty());

    // The swatches show the start colours the editor draws with.
    QCOMPARE(form.Panel1->Color(), 14532194u);
    QCOMPARE(form.Panel1->palette().color(QPalette::Window),
             QColor(form.Settings.MaterialColor.Red, form.Settings.MaterialColor.Green,
                    form.Settings.MaterialColor.Blue));
    QCOMPARE(QColor(form.Settings.MaterialColor.Red, form.Settings.MaterialColor.Green,
                    form.Settings.MaterialColor.Blue),
             QColor(98, 190, 221));
    QCOMPARE(form.Panel2->palette().color(QPalette::Window), QColor(255, 255, 255));
    QCOMPARE(QColor(form.Settings.SpecularColor.Red, form.Settings.SpecularColor.Green,
                    form.Settings.SpecularColor.Blue),
             QColor(255, 255, 255));

    QCOMPARE(form.MaterialItemIndex(), 1);
    QVERIFY(form.Panel1->isVisible());
    QVERIFY(!form.Button1->isEnabled());
    QVERIFY(!form.CheckBox2->isEnabled());
    QVERIFY(form.Check1->isChecked());
    QVERIFY(!form.Check2->isChecked());
    QCOMPARE(form.track->value(), 10);
    QCOMPARE(form.track->minimum(), 0);
    QCOMPARE(form.track->maximum(), 127);
    QVERIFY(form.FirstPictureChoice);
    QVERIFY(!form.RotateMode);
    // The controls show the look the window opens with, its background the
    // start-up picture by its absolute path.
    Look opening;
    // A default Look differs from the opening settings only in the background path, so that one
    // field is filled in before the whole structures are compared. The path is stored as bytes in
    // the file system's encoding.
    opening.BackgroundFileName = QFile::encodeName(f.backgroundPath).toStdString();
    QVERIFY(QFileInfo(f.backgroundPath).isAbsolute());
    QVERIFY(form.Settings == opening);
    // The first frame has set the track's exponent on the material.
    GLfloat shininess = 0.0f;
    // The track stands at 10 and the exponent read back is 118, which is 128 - 10. OpenGL accepts
    // exponents from 0 to 128.
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    QCOMPARE(shininess, 118.0f);
    QVERIFY(form.BezBut->isDefault());
    QVERIFY(form.Surface->isVisible());
    QVERIFY(!form.out->isVisible());
    QCOMPARE(form.Tab->count(), 2);
    QCOMPARE(form.Tab->tabText(0), QStringLiteral("Editor"));
    QCOMPARE(form.Tab->tabText(1), QStringLiteral("Output"));
    QCOMPARE(form.Memo1->document()->blockCount(), 1);
    QCOMPARE(form.Memo1->toPlainText(), QString());
    QCOMPARE(form.Label2->text(), QString());

    // The background picture sits in its slot, the material slot is empty.
    QVERIFY(form.Textures()[BackgroundSlot] != 0);
    QCOMPARE(form.Textures()[MaterialSlot], 0u);
    QVERIFY(glIsEnabled(GL_LIGHTING));
    QVERIFY(glIsEnabled(GL_LIGHT1));
    QVERIFY(glIsEnabled(GL_CULL_FACE));

    // The menu: File with the looks, the picture and Exit last, Material,
    // Edit, Model and View, and About.
    const QList<QAction*> menu = form.menuBar()->actions();
    QCOMPARE(menu.size(), 6);
    QCOMPARE(menu[0]->text(), QStringLiteral("File"));
    QCOMPARE(menu[1]->text(), QStringLiteral("Material"));
    QCOMPARE(menu[2]->text(), QStringLiteral("Edit"));
    QCOMPARE(menu[3]->text(), QStringLiteral("Model"));
    QCOMPARE(menu[4]->text(), QStringLiteral("&View"));
    QStringList items;
    // Separators become "-" so that the order, the grouping and the texts can be compared as one
    // list.
    for (const QAction* item : menu[0]->menu()->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    // Every item with its own underlined letter.
    QCOMPARE(items, QStringList({QStringLiteral("&Open Look..."), QStringLiteral("&Save Look..."),
                                 QStringLiteral("-"), QStringLiteral("Save &Picture..."),
                                 QStringLiteral("&Copy Picture"),
                                 QStringLiteral("Save &Material as MTL..."),
                                 QStringLiteral("Export &Web Page..."), QStringLiteral("-"),
                                 QStringLiteral("&Exit")}));
    QCOMPARE(form.SavePicture1->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QCOMPARE(form.CopyPicture1->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    QCOMPARE(menu[5]->text(), QStringLiteral("About"));
}

// Changes two settings, goes to the output page and back, and checks that the settings survive and
// that only the current page's main widget is visible.
void FormTest::tabsSwitchPagesAndKeepSettings()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.Check2->click();
    // 40 differs from the start value of 10, so a page switch that reset the controls would be
    // noticed.
    form.track->setValue(40);
    const bool glass = form.Check2->isChecked();

    form.Tab->setCurrentIndex(1);
    QVERIFY(!form.Surface->isVisible());
    QVERIFY(!form.Surface->isEnabled());
    QVERIFY(form.out->isVisible());
    QVERIFY(form.out->isEnabled());

    form.Tab->setCurrentIndex(0);
    QVERIFY(form.Surface->isVisible());
    QVERIFY(form.Surface->isEnabled());
    QVERIFY(!form.out->isVisible());
    QCOMPARE(form.Check2->isChecked(), glass);
    QCOMPARE(form.track->value(), 40);
    QCOMPARE(form.MaterialItemIndex(), 1);
    QVERIFY(f.dialogs.messages.empty());
}

// Each row names the set-up step that fails and the text its box must show. The step travels as an
// int, which Qt's test data can hold without registering the enum as a metatype.
void FormTest::setupFailureShowsOneBoxAndTheWindowStillWorks_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");
    QTest::newRow("surface") << int(BindingStep::AcquireSurface)
                             << "Can't Create A GL Device Context.";
    QTest::newRow("format choice")
        << int(BindingStep::ChooseFormat) << "Can't Find A Suitable PixelFormat.";
    QTest::newRow("format") << int(BindingStep::ApplyFormat) << "Can't Set The PixelFormat.";
    QTest::newRow("context") << int(BindingStep::CreateContext)
                             << "Can't Create A GL Rendering Context.";
    QTest::newRow("activation") << int(BindingStep::MakeCurrent)
                                << "Can't Activate The GL Rendering Context.";
}

// A failed GL set-up must not count as a failed start: the window opens with one warning, and
// every control has to cope with a view that is not ready.
void FormTest::setupFailureShowsOneBoxAndTheWindowStillWorks()
{
    QFETCH(int, step);
    QFETCH(QString, text);
    // The fixture is given the step to fail before it creates the window, because set-up runs
    // while the window starts.
    auto f = std::make_unique<FormFixture>(BindingStep(step));
    TForm1& form = *f->form;

    QCOMPARE(f->dialogs.messages.size(), size_t(1));
    QCOMPARE(f->dialogs.messages[0].caption, QStringLiteral("ERROR"));
    QCOMPARE(f->dialogs.messages[0].text, text);
    QCOMPARE(f->dialogs.messages[0].icon, MessageIcon::Warning);
    // This box has no owner window, unlike the About box, which belongs to the form.
    QCOMPARE(f->dialogs.messages[0].owner, nullptr);
    QVERIFY(!form.StartupFailed());
    QVERIFY(form.isVisible());
    QVERIFY(!form.Preview().Ready());

    // Every control still works; nothing is drawn and nothing fails.
    form.Check1->click();
    form.Check2->click();
    form.CheckBox1->click();
    form.track->setValue(0);
    form.BezBut->click();
    form.RotBut->click();
    // The view panel itself takes the mouse, the surface being hidden.
    form.Label2->clear();
    QTest::mousePress(form.Perspective, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(form.Perspective, QPoint(60, 30));
    QTest::mouseRelease(form.Perspective, Qt::LeftButton, {}, QPoint(60, 30));
    // The last position is in the panel's own coordinates and stays after the release; only the
    // held flag is dropped.
    QCOMPARE(form.LastMouseX, 60);
    QCOMPARE(form.LastMouseY, 30);
    QVERIFY(!form.MouseHeld);
    QCOMPARE(form.Label2->text(), QStringLiteral("Rotating ..."));
    form.resize(1000, 800);
    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    QVERIFY(form.Memo1->toPlainText().startsWith(QStringLiteral("Material properties :")));
    // Counts from the fixture's start, so not even the first paint may have presented a frame.
    QCOMPARE(f->Swaps(), 0);

    // Nothing more at shutdown: what failed was released once already.
    f->form.reset();
    QCOMPARE(f->dialogs.messages.size(), size_t(1));
}

void FormTest::setupFailureLeavesTheViewPanelGrey_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("surface") << int(BindingStep::AcquireSurface);
    QTest::newRow("context") << int(BindingStep::CreateContext);
    QTest::newRow("activation") << int(BindingStep::MakeCurrent);
}

// Looks at the real screen instead of the widget's own rendering, because only the screen shows
// whether something else covers the panel.
void FormTest::setupFailureLeavesTheViewPanelGrey()
{
    QFETCH(int, step);
    FormFixture f{BindingStep(step)};
    TForm1& form = *f.form;
    QVERIFY(!form.Preview().Ready());

    // What the screen shows where the panel is: no native window may cover
    // its face. The panel paints a little after the window is exposed.
    const QRect panel(form.Perspective->mapToGlobal(QPoint(0, 0)), form.Perspective->size());
    const QRect face = form.Perspective->contentsRect();
    const QColor grey(128, 128, 128);
    QImage shown;
    // Takes a fresh grab at each call and leaves the last one in shown, which the failure message
    // and the bevel checks below use.
    const auto faceIsGrey = [&] {
        shown = QGuiApplication::primaryScreen()
                    ->grabWindow(0, panel.x(), panel.y(), panel.width(), panel.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB888);
        // Every pixel inside the frame must match exactly; a single different one makes the wait
        // continue.
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x)
                if (shown.pixelColor(x, y) != grey)
                    return false;
        return true;
    };
    // Retries for up to 5 seconds. On a timeout the last grab is saved in the working directory to
    // show what covered the panel.
    if (!QTest::qWaitFor(faceIsGrey, 5000)) {
        shown.save(QStringLiteral("setupFailureLeavesTheViewPanelGrey.png"));
        QFAIL(qPrintable(QStringLiteral("the view's face shows %1 at its centre")
                             .arg(shown.pixelColor(face.center()).name())));
    }
    // The sunken bevel: shaded on the upper left, lit on the lower right.
    const QColor upperLeft = shown.pixelColor(0, panel.height() / 2);
    const QColor lowerRight = shown.pixelColor(panel.width() - 1, panel.height() / 2);
    QVERIFY2(upperLeft != grey && lowerRight != grey, qPrintable(upperLeft.name()));
    QVERIFY2(upperLeft.lightness() < lowerRight.lightness(),
             qPrintable(upperLeft.name() + QLatin1Char(' ') + lowerRight.name()));
}

// Releases a working view and expects silence. The window is destroyed while the fixture still
// exists, so its recorded boxes can be read afterwards.
void FormTest::normalShutdownShowsNoBox()
{
    ScriptedDialogs* dialogs = nullptr;
    {
        auto f = std::make_unique<FormFixture>();
        QVERIFY(f->form->Preview().Ready());
        f->form.reset();
        dialogs = &f->dialogs;
        QVERIFY(dialogs->messages.empty());
    }
}

// Lets set-up succeed, then makes activation fail. Repeated failures must give one box per loss,
// not one per attempted frame.
void FormTest::contextLostAfterSetupIsShownOnceAndDrawsNothing()
{
    FormFixture f;
    TForm1& form = *f.form;
    QVERIFY(f.dialogs.messages.empty());
    // Start-up has already presented frames, so later counts are taken relative to this number.
    const int swaps = f.Swaps();

    f.observed->makeCurrentFails = true;
    // Three actions that would each redraw: all fail to activate the context, no frame is
    // presented, and only the first raises a box.
    form.BezBut->click();
    form.BezBut->click();
    form.Check1->click();
    QCOMPARE(f.Swaps(), swaps);
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("ERROR"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("Can't Activate The GL Rendering Context."));
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Warning);

    // Drawn again as soon as the context can be made current; a later loss
    // is shown again.
    f.observed->makeCurrentFails = false;
    // One successful activation gives exactly one frame and also ends the silence, which is why
    // the next failure is reported again.
    form.BezBut->click();
    QCOMPARE(f.Swaps(), swaps + 1);
    f.observed->makeCurrentFails = true;
    form.BezBut->click();
    QCOMPARE(f.dialogs.messages.size(), size_t(2));
    // Lets activation work again before the window is destroyed, so that its release does not run
    // into the simulated loss.
    f.observed->makeCurrentFails = false;
}

// The temporary folder is new and empty, so the file cannot exist. Unlike a GL set-up failure this
// one stops the start, and its box has the caption "Error" and no icon.
void FormTest::missingBackgroundStopsStartUp()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    const std::string missing =
        QFile::encodeName(dir.filePath(QStringLiteral("data/bg.dat"))).toStdString();
    // The window is built directly, without the fixture. It uses dialogs, which is declared
    // earlier and therefore outlives it.
    TForm1 form(dialogs, {}, missing);
    QVERIFY(form.StartupFailed());
    QCOMPARE(dialogs.messages.size(), size_t(1));
    QCOMPARE(dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Failed to open DIB file ") +
                                           QString::fromStdString(missing) + QStringLiteral(".\n"));
    QCOMPARE(dialogs.messages[0].icon, MessageIcon::None);
    QVERIFY(!form.isVisible());
}

// Lists a path without a file before one that has it. The first must be passed over without a box,
// and the settings must record the place that was used.
void FormTest::backgroundIsTakenFromTheFirstPlaceHoldingIt()
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("share/bg.dat"));
    // QImage::save does not create folders, so the folder has to exist first.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("share")));
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(QColor(20, 120, 200));
    // The format is named because the extension .dat does not tell Qt which writer to use.
    QVERIFY(tile.save(present, "BMP"));
    const std::string absent =
        QFile::encodeName(dir.filePath(QStringLiteral("data/bg.dat"))).toStdString();
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, {}, StartupBackground({absent, QFile::encodeName(present).toStdString()}));
    QVERIFY(!form.StartupFailed());
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(QString::fromStdString(form.Settings.BackgroundFileName), present);
}

// The picture itself is valid, so the clock alone makes the load fail.
void FormTest::backgroundPastItsTimeBudgetStopsStartUp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bg.dat"));
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(QColor(20, 120, 200));
    QVERIFY(tile.save(path, "BMP"));
    // Past the whole budget each time the load looks at its clock.
    TickingClock clock(LoadTimeBudget + std::chrono::seconds(1));
    StartupBackground background(QFile::encodeName(path).toStdString());
    // The clock has to be set before the window is built, since the constructor loads the picture.
    background.Clock = clock.Clock();
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, {}, background);
    QVERIFY(form.StartupFailed());
    QCOMPARE(dialogs.messages.size(), size_t(1));
    QCOMPARE(dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Image file conversion error."));
    // The box text stays general; the file and the reason are in the detail, which starts with the
    // path followed by a colon.
    QVERIFY2(dialogs.messages[0].detail.startsWith(path + QStringLiteral(": ")) &&
                 dialogs.messages[0].detail.contains(QStringLiteral("takes too long to decode")),
             qPrintable(dialogs.messages[0].detail));
    // A load that was given up must not leave a texture in the slot.
    QCOMPARE(form.Textures()[BackgroundSlot], GLuint(0));
}

// With several places and no file, the message names the first place and the detail lists all of
// them in the order they were tried.
void FormTest::backgroundFoundNowhereNamesThePlacesLookedIn()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("data/bg.dat"));
    const QString second = dir.filePath(QStringLiteral("share/velloria/data/bg.dat"));
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, {},
                StartupBackground({QFile::encodeName(first).toStdString(),
                                   QFile::encodeName(second).toStdString()}));
    QVERIFY(form.StartupFailed());
    QCOMPARE(dialogs.messages.size(), size_t(1));
    QCOMPARE(dialogs.messages[0].text,
             QStringLiteral("Failed to open DIB file ") + first + QStringLiteral(".\n"));
    QCOMPARE(dialogs.messages[0].detail, QStringLiteral("Looked in: ") + first +
                                             QStringLiteral(", ") + second + QStringLiteral("."));
}

void FormTest::backgroundTheDriverCannotBuildStopsStartUp()
{
    // Armed before the fixture exists, because the background texture is built during start-up.
    FailNextGLStep(GLStep::TexImage, GL_OUT_OF_MEMORY);
    FormFixture f({}, false);
    // Cleared before the first check: a failing QVERIFY returns at once, and a fault still armed
    // would then hit a later test.
    ClearGLFaults();
    QVERIFY(f.form->StartupFailed());
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Out of memory."));
    QCOMPARE(f.form->Textures()[BackgroundSlot], GLuint(0));
    QVERIFY(!f.form->isVisible());
}

// Triggers the menu action itself, and expects the window to be hidden by the time the call
// returns, with no question asked.
void FormTest::exitClosesTheWindow()
{
    FormFixture f;
    TForm1& form = *f.form;
    QVERIFY(form.isVisible());
    form.Exit1->trigger();
    QVERIFY(!form.isVisible());
    QVERIFY(f.dialogs.messages.empty());
}

void FormTest::aboutTellsWhatTheProgramIs()
{
    FormFixture f;
    f.form->About1->trigger();
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].owner, f.form.get());
    QVERIFY(f.dialogs.messages[0].caption.contains(QStringLiteral("Velloria")));
    QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("OpenGL")));
    // The version built, on the first line.
    const QString first = f.dialogs.messages[0].text.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^Velloria \\d+\\.\\d+\\.\\d+$")).match(first).hasMatch(),
        qPrintable(first));
}

// Enter on a check box, the track or a radio button redraws the view; on a push button it presses
// that button.
void FormTest::enterRedrawsUnlessAPushButtonHasTheFocus()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.activateWindow();
    // A control gets the keyboard focus only in the active window, so the focus checks below
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    for (QWidget* control :
         QList<QWidget*>{form.Check2, form.track, form.materialItems->button(1)}) {
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        // Counts only the frames presented while the key is sent. Exactly one is expected: none
        // means Enter was ignored, two that it was handled twice.
        const int swaps = f.SwapsDuring([&] { QTest::keyClick(control, Qt::Key_Return); });
        QVERIFY2(swaps == 1,
                 qPrintable(QStringLiteral("%1: %2 frames").arg(control->objectName()).arg(swaps)));
    }
    // Enter must redraw without also toggling the check box that had the focus.
    QVERIFY(!form.Check2->isChecked());

    // "Background pic." takes Enter itself: its dialog opens.
    form.Button2->setFocus();
    QTRY_VERIFY(form.Button2->hasFocus());
    QTest::keyClick(form.Button2, Qt::Key_Return);
    QCOMPARE(f.dialogs.pictureDialogs.size(), size_t(1));
    QCOMPARE(f.dialogs.pictureDialogs[0].title, QStringLiteral("Select background texture ."));
}

// Reads the matrices back from OpenGL, which stores them by column: elements 0 and 5 are the
// horizontal and vertical scale, and element 14 is the shift along z.
void FormTest::projectionFollowsTheViewSize()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QSize pixels = form.ViewPixelSize();
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // Half of a 45 degree vertical field of view: 1 / tan(22.5°) is about 2.414. The horizontal
    // scale is this times height over width, so a 600 x 300 view would give about 1.207.
    const double focal = 1.0 / std::tan(22.5 * M_PI / 180.0);
    QVERIFY(std::abs(projection[5] - focal) < 1e-6);
    QVERIFY(std::abs(projection[0] - focal * pixels.height() / pixels.width()) < 1e-6);
    // The camera sits 4 units in front of the model.
    GLdouble modelView[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    QCOMPARE(modelView[14], -4.0);
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(FormTest)
#include "FormTest.moc"
