// The window from the keyboard: where the focus is at start, the order Tab
// takes, what Enter, Space and the arrows do on each kind of control, the
// tab strip, the menu key, and a click on the view that must leave the
// keyboard where it was.
#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include "tests/ui/FormFixture.h"
#include "ui/form/ColorSwatch.h"
#include "ui/view/ViewSurface.h"

namespace {

// The focused control by its form name; a radio item, which has none, by
// its caption.
QString FocusName()
{
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr)
        return QStringLiteral("(none)");
    if (!focused->objectName().isEmpty())
        return focused->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(focused))
        return button->text();
    return QString::fromLatin1(focused->metaObject()->className());
}

// Runs the X server's own tool, so that the event comes the way a user's
// does: through the window system, which decides which window gets it.
bool RunXdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

const QMap<QString, Qt::Key> Keys = {
    {QStringLiteral("Tab"), Qt::Key_Tab},       {QStringLiteral("Backtab"), Qt::Key_Backtab},
    {QStringLiteral("Enter"), Qt::Key_Return},  {QStringLiteral("Space"), Qt::Key_Space},
    {QStringLiteral("Up"), Qt::Key_Up},         {QStringLiteral("Down"), Qt::Key_Down},
    {QStringLiteral("Right"), Qt::Key_Right},   {QStringLiteral("F10"), Qt::Key_F10},
    {QStringLiteral("Escape"), Qt::Key_Escape},
};

// Takes one step of a walk: a key, or one of the named actions below;
// `expected` is the focus the step should end on ("*": anywhere).
void Step(TForm1& form, const QString& step, const QString& expected)
{
    if (step == QLatin1String("SelectPicture")) {
        form.materialItems->button(PictureItem)->click();
    } else if (step == QLatin1String("ClickView")) {
        const QPoint at = form.Perspective->mapToGlobal(form.Perspective->rect().center());
        form.LastMouseX = -1;
        QVERIFY(
            RunXdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
        // The press and the release have both reached the view.
        QTRY_VERIFY(form.LastMouseX >= 0 && !form.MouseHeld);
    } else if (step == QLatin1String("XTab")) {
        QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
        // The key lands wherever the window system sends it: wait for it to
        // reach the control expected, and say after the step if it did not.
        static_cast<void>(QTest::qWaitFor([&] { return FocusName() == expected; }, 5000));
    } else {
        QVERIFY2(Keys.contains(step), qPrintable(step));
        QTest::keyClick(QGuiApplication::focusWindow(), Keys[step]);
    }
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void walkFromStart_data();
    void walkFromStart();
    void aboutOpensFromTheKeyboard_data();
    void aboutOpensFromTheKeyboard();
    void ctrlShiftCCopiesThePictureExceptInTheMemo();
    void resetViewFromTheKeyboard_data();
    void resetViewFromTheKeyboard();
    void focusIsShown_data();
    void focusIsShown();
};

// Each row starts a new window and plays its keys. A key goes to the window
// that has the keyboard, as the window system hands it over, and from there
// to the focused control. "ClickView" clicks the view through the X server
// and "XTab" presses Tab there: only the real window system moves the
// keyboard to the view's native surface. "SelectPicture" chooses "Picture"
// without moving the focus (its dialog is cancelled). `trail` is the
// focused control at start and after each step ("*" for any).
void KeyboardTest::walkFromStart_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("trail");
    QTest::addColumn<int>("redraws");
    QTest::addColumn<int>("pictureDialogs");
    QTest::addColumn<int>("colorDialogs");

    const auto list = [](const char* words) {
        return QString::fromLatin1(words).split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    QTest::newRow("focus at start is on the tab strip; Enter draws")
        << list("Enter") << list("Tab,Tab") << 1 << 0 << 0;
    QTest::newRow("Tab through the editor page in the design's order")
        << list("Tab,Tab,Tab,Tab,Tab,Tab,Tab,Tab,Tab,Tab")
        << list("Tab,BezBut,Check1,Single Color,Panel1,track,Check2,CheckBox1,Panel2,Button2,Tab")
        << 0 << 0 << 0;
    QTest::newRow("Shift+Tab goes back round")
        << list("Backtab,Backtab") << list("Tab,Button2,Panel2") << 0 << 0 << 0;
    QTest::newRow("Enter on Draw presses it once")
        << list("Tab,Enter") << list("Tab,BezBut,BezBut") << 1 << 0 << 0;
    QTest::newRow("Enter on a check box draws")
        << list("Tab,Tab,Enter") << list("Tab,BezBut,Check1,Check1") << 1 << 0 << 0;
    QTest::newRow("Enter on the radio group draws")
        << list("Tab,Tab,Tab,Enter") << list("Tab,BezBut,Check1,Single Color,Single Color") << 1
        << 0 << 0;
    QTest::newRow("Enter on a swatch draws")
        << list("Tab,Tab,Tab,Tab,Enter") << list("Tab,BezBut,Check1,Single Color,Panel1,Panel1")
        << 1 << 0 << 0;
    QTest::newRow("Enter on the track draws")
        << list("Tab,Tab,Tab,Tab,Tab,Enter")
        << list("Tab,BezBut,Check1,Single Color,Panel1,track,track") << 1 << 0 << 0;
    QTest::newRow("Enter on a push button presses that button")
        << list("Backtab,Enter") << list("Tab,Button2,Button2") << 0 << 1 << 0;
    QTest::newRow("Space on a swatch opens the colour dialog")
        << list("Tab,Tab,Tab,Tab,Space") << list("Tab,BezBut,Check1,Single Color,Panel1,Panel1")
        << 1 << 0 << 1;
    QTest::newRow("Space on the checked item changes nothing")
        << list("Tab,Tab,Tab,Space") << list("Tab,BezBut,Check1,Single Color,Single Color") << 0
        << 0 << 0;
    QTest::newRow("the arrows move within the radio group")
        << list("Tab,Tab,Tab,Up,Down")
        << list("Tab,BezBut,Check1,Single Color,Picture,Single Color") << 2 << 1 << 0;
    QTest::newRow("Tab enters the radio group on its checked item")
        << list("SelectPicture,Tab,Tab,Tab,Tab,Tab")
        << list("Tab,Tab,BezBut,Button1,Check1,Picture,track") << 1 << 1 << 0;
    QTest::newRow("the Output page: the strip's arrow, then the memo and its button")
        << list("Right,Enter,Tab,Tab,Tab") << list("Tab,Tab,Tab,Memo1,Button3,Tab") << 0 << 0 << 0;
    QTest::newRow("Tab after a click on the view goes on from where it was")
        << list("Tab,Tab,ClickView,XTab") << list("Tab,BezBut,Check1,Check1,Single Color") << 0 << 0
        << 0;
    QTest::newRow("F10 opens File") << list("F10") << list("Tab,*") << 0 << 0 << 0;
}

void KeyboardTest::walkFromStart()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, trail);
    QFETCH(int, redraws);
    QFETCH(int, pictureDialogs);
    QFETCH(int, colorDialogs);
    QCOMPARE(trail.size(), steps.size() + 1);

    FormFixture f;
    TForm1& form = *f.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(FocusName(), trail[0]);

    // Only the steps' own frames count, each step's from a settled window to
    // a settled window: not one of an expose that follows the activation or
    // the window manager's handling of a menu, but one a step leaves for
    // later.
    int redrawn = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const int swaps = f.SwapsDuring([&] { Step(form, steps[i], trail[i + 1]); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(swaps >= 0, "the window did not settle around a step");
        redrawn += swaps;
        if (trail[i + 1] != QLatin1String("*"))
            QVERIFY2(FocusName() == trail[i + 1],
                     qPrintable(QStringLiteral("after step %1 (%2) the focus is on %3, not %4")
                                    .arg(i + 1)
                                    .arg(steps[i], FocusName(), trail[i + 1])));
    }

    QCOMPARE(redrawn, redraws);
    QCOMPARE(int(f.dialogs.pictureDialogs.size()), pictureDialogs);
    QCOMPARE(int(f.dialogs.colorDialogsOpenedOn.size()), colorDialogs);
    // Only F10 opens the menu; its caption stays as it was.
    const bool menuKey = steps.contains(QStringLiteral("F10"));
    QTRY_COMPARE(form.File1->isVisible(), menuKey);
    QCOMPARE(form.File1->title(), QStringLiteral("File"));
    if (menuKey) {
        QTest::keyClick(form.File1, Qt::Key_Escape);
        QTRY_VERIFY(!form.File1->isVisible());
    }
}

void KeyboardTest::aboutOpensFromTheKeyboard_data()
{
    // From the open File menu: each arrow and the menu it opens, or "About1"
    // for the menu bar's About, marked with no menu open.
    QTest::addColumn<QStringList>("toAbout");
    QTest::addColumn<QString>("open");
    // To the left, round.
    QTest::newRow("Left, Enter") << QStringList{"Left:About1"} << "Return";
    QTest::newRow("Left, Space") << QStringList{"Left:About1"} << "space";
    // To the right, through Material, Edit, Model and View: View is the last
    // menu.
    const QStringList right = {"Right:Material1", "Right:Edit1", "Right:Model1", "Right:View1",
                               "Right:About1"};
    QTest::newRow("Right from the last menu, Enter") << right << "Return";
    QTest::newRow("Right from the last menu, Space") << right << "space";
}

// Keys as the window system delivers them: F10 opens "File", the arrows move
// to "About", which has no menu of its own, and Enter or Space opens it.
void KeyboardTest::aboutOpensFromTheKeyboard()
{
    QFETCH(QStringList, toAbout);
    QFETCH(QString, open);
    FormFixture f;
    TForm1& form = *f.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const auto key = [](const QString& name) {
        return RunXdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), name});
    };
    const auto menus = form.menuBar()->findChildren<QMenu*>();
    const auto noMenuOpen = [&menus] {
        return std::none_of(menus.begin(), menus.end(), [](QMenu* m) { return m->isVisible(); });
    };

    QVERIFY(key(QStringLiteral("F10")));
    QTRY_VERIFY(form.File1->isVisible());
    // Each arrow once the one before has shown its menu.
    for (const QString& step : toAbout) {
        const QString arrow = step.section(QLatin1Char(':'), 0, 0);
        const QString reached = step.section(QLatin1Char(':'), 1);
        QVERIFY(key(arrow));
        if (reached == form.About1->objectName()) {
            QTRY_VERIFY(noMenuOpen());
            QTRY_COMPARE(form.menuBar()->activeAction(), form.About1);
        } else {
            auto* menu = form.findChild<QMenu*>(reached);
            QVERIFY2(menu != nullptr, qPrintable(reached));
            QTRY_VERIFY2(menu->isVisible(), qPrintable(step));
        }
    }
    QVERIFY(key(open));
    QTRY_COMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("About Velloria"));
}

void KeyboardTest::ctrlShiftCCopiesThePictureExceptInTheMemo()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QTRY_VERIFY(clipboard->image().isNull() && clipboard->text().isEmpty());

    form.BezBut->setFocus();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(!clipboard->image().isNull());
    QCOMPARE(clipboard->image().size(), form.ViewPixelSize());

    form.Tab->setCurrentIndex(1);
    form.Memo1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form.Memo1);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(clipboard->text().contains(QStringLiteral("glMaterial")));
    QVERIFY(f.dialogs.messages.empty());
}

void KeyboardTest::resetViewFromTheKeyboard_data()
{
    // The keys as xdotool names them, each once the one before has shown
    // what it opens.
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("Ctrl+0") << QStringList{"ctrl+0"};
    QTest::newRow("Alt+V opens View, Enter chooses Reset View") << QStringList{"alt+v", "Return"};
}

// Turned and nearer, the view comes back square-on at its first distance by
// the keys alone, as the window system delivers them.
void KeyboardTest::resetViewFromTheKeyboard()
{
    QFETCH(QStringList, keys);
    FormFixture f;
    TForm1& form = *f.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    f.TurnByDrag(QPoint(100, 100), QPoint(140, 120));
    f.WheelOverView(2 * 120);
    QVERIFY(form.Preview().ViewingDistance() < CameraDistance);
    QVERIFY(!(form.Preview().Orientation() == ModelOrientation{}));
    const QString focused = FocusName();

    for (const QString& name : keys) {
        QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), name}));
        if (name == QLatin1String("alt+v"))
            QTRY_VERIFY(form.View1->isVisible());
    }
    QTRY_COMPARE(form.Preview().ViewingDistance(), CameraDistance);
    QVERIFY(form.Preview().Orientation() == ModelOrientation{});
    QTRY_VERIFY(!form.View1->isVisible());
    // The keyboard is back where it was.
    QTRY_COMPARE(FocusName(), focused);
    QVERIFY(f.dialogs.messages.empty());
}

void KeyboardTest::focusIsShown_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("tabs");  // from start, to reach it
    QTest::newRow("tab strip") << "Tab" << 0;
    QTest::newRow("material colour swatch") << "Panel1" << 4;
    QTest::newRow("specular colour swatch") << "Panel2" << 8;
}

void KeyboardTest::focusIsShown()
{
    QFETCH(QString, control);
    QFETCH(int, tabs);
    FormFixture f;
    TForm1& form = *f.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    auto* swatch = qobject_cast<ColorSwatch*>(widget);
    // Pixels of a swatch's face, inside its bevel, that are not its colour.
    const auto marked = [swatch] {
        const QImage face = swatch->grab(swatch->contentsRect()).toImage();
        const QColor colour = ColorFromValue(swatch->Color());
        int count = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                count += face.pixelColor(x, y) == colour ? 0 : 1;
        return count;
    };
    if (swatch != nullptr)
        QCOMPARE(marked(), 0);

    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
    QTRY_VERIFY(widget->hasFocus());
    const QImage focused = widget->grab().toImage();
    if (swatch != nullptr)
        QVERIFY2(marked() > 20, qPrintable(QString::number(marked())));

    // Gone once the focus moves on.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
    QTRY_VERIFY(!widget->hasFocus());
    QVERIFY(widget->grab().toImage() != focused);
    if (swatch != nullptr)
        QCOMPARE(marked(), 0);
}

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
