// File, "Save Look..." and "Open Look..." on the real window: a look saved
// from one window opens in another as it was, controls, report and view; a
// look that cannot be opened changes nothing and says why. With them, each
// setting of the look both ways between the look and the window's controls.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/LookChanges.h"
#include "tests/ui/FormFixture.h"
#include "tests/ui/looks/WrittenLook.h"
#include "ui/form/ColorSwatch.h"
#include "ui/looks/LookFile.h"
#include "ui/panels/LightPanel.h"
#include "ui/panels/MaterialPanel.h"
#include "ui/panels/RgbaField.h"

namespace {

// A bitmap of two colours side by side in `folder`.
QString WriteBitmap(const QString& folder, const QString& name, QColor left, QColor right)
{
    // The left colour fills columns 0 to 23 and the right one columns 24 to 47, so a picture drawn
    // mirrored, or one taken for another, differs from the expected one.
    QImage image(48, 32, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.fillRect(0, 0, 24, 32, left);
    painter.fillRect(24, 0, 24, 32, right);
    // The painter is ended before the image is saved, so that no painting is still open on it.
    painter.end();
    QString path = QDir(folder).filePath(name);
    // A failed write only logs a warning, and the path is returned all the same. The test then
    // fails further on, where the picture is loaded, and the warning tells why.
    if (!image.save(path, "BMP"))
        qWarning("could not write %s", qPrintable(path));
    return path;
}

// What a user can see and get of the editor's look.
struct Seen {
    // The starting values are mere placeholders: SeenIn assigns each member. A member added here
    // needs a line in SeenIn, or it compares equal in any two windows.
    int item = -1;
    uint32_t materialSwatch = 0;
    uint32_t specularSwatch = 0;
    bool materialSwatchShown = false;
    bool pictureButtonEnabled = false;
    bool mappingEnabled = false;
    int track = -1;
    bool view3D = false;
    bool glass = false;
    bool sphere = false;
    bool mapping = false;
    // No control shows this. It is kept because it decides whether choosing "Picture" opens the
    // picture dialog by itself.
    bool firstPictureChoice = false;
    std::string pictureFileName;
    std::string backgroundFileName;
    QStringList report;
    QImage picture;
    // The defaulted comparison takes in a new member by itself, but Differences does not. Extend
    // both together, or a failing test prints an empty list of differences.
    bool operator==(const Seen&) const = default;
};

// The look the form's controls show, with the picture names, which no
// control shows, from its Settings.
// The model the "Model" menu ticks; the sphere's item stands with "Switch to
// sphere", which shows it.
LookModel ModelOnMenu(const TForm1& form)
{
    // checkedAction is null when no item is ticked; the comparisons below then match none of the
    // items and the function goes on to the sphere check.
    const QAction* ticked = form.modelItems->checkedAction();
    for (size_t i = 0; i < BuiltInShapes.size(); ++i)
        if (ticked == form.ShapeItems[i])
            return LookModel::BuiltIn(BuiltInShapes[i]);
    // The path of a model read from a file is taken from the item's tool tip, so a change to that
    // tip's text also changes what the tests see as the model.
    if (ticked == form.ModelFile1)
        return LookModel::File(LookPath(form.ModelFile1->toolTip()));
    // There is no error return here, so a mismatch is reported as a model file whose name is this
    // sentence. It equals no look that a test expects, and so the comparison in the caller fails.
    if (form.Sphere1->isChecked() != form.CheckBox1->isChecked())
        return LookModel::File("the sphere's item is not in step with the box");
    return {};
}

// The result mixes two sources. What is assigned below comes from the widgets. What is not, such
// as the picture names, Surface and Light, stays as copied from Settings, so comparing the result
// with a look tests no control for those.
Look ControlsLook(const TForm1& form)
{
    Look look = form.Settings;
    look.MaterialItem = form.materialItems->checkedId();
    // A swatch holds its colour packed in one number while the look keeps separate components,
    // hence the split before the two can be compared.
    look.MaterialColor = SplitColor(form.Panel1->Color());
    look.SpecularColor = SplitColor(form.Panel2->Color());
    look.TrackPosition = form.track->value();
    look.Glass = form.Check2->isChecked();
    look.SphereMode = form.CheckBox1->isChecked();
    look.EnvMapping = form.CheckBox2->isChecked();
    look.View3D = form.Check1->isChecked();
    look.Model = ModelOnMenu(form);
    return look;
}

// Taking the record acts on the window: it clicks Button3 and so rewrites the memo. A test that
// wants the view exactly as a command left it must grab it before calling this.
Seen SeenIn(TForm1& form)
{
    Seen seen;
    seen.item = form.MaterialItemIndex();
    seen.materialSwatch = form.Panel1->Color();
    seen.specularSwatch = form.Panel2->Color();
    // isHidden tells whether the swatch itself was hidden. isVisible would also be false when just
    // its page or window is not showing.
    seen.materialSwatchShown = !form.Panel1->isHidden();
    seen.pictureButtonEnabled = form.Button1->isEnabled();
    seen.mappingEnabled = form.CheckBox2->isEnabled();
    seen.track = form.track->value();
    seen.view3D = form.Check1->isChecked();
    seen.glass = form.Check2->isChecked();
    seen.sphere = form.CheckBox1->isChecked();
    seen.mapping = form.CheckBox2->isChecked();
    seen.firstPictureChoice = form.FirstPictureChoice;
    seen.pictureFileName = form.Settings.PictureFileName;
    seen.backgroundFileName = form.Settings.BackgroundFileName;
    // The click comes before the memo is read, so that the report belongs to the present state and
    // not to an earlier one.
    form.Button3->click();
    seen.report = form.Memo1->toPlainText().split(QLatin1Char('\n'));
    seen.picture = form.ShownPicture();
    return seen;
}

// Names the groups of members that differ, for a failure message; equal records give an empty
// string. Values print as a/b, so pass the expected record first: items 0 and 1 give "material
// item 0/1".
QString Differences(const Seen& a, const Seen& b)
{
    QStringList d;
    if (a.item != b.item)
        d << QStringLiteral("material item %1/%2").arg(a.item).arg(b.item);
    if (a.materialSwatch != b.materialSwatch || a.specularSwatch != b.specularSwatch)
        d << QStringLiteral("swatches");
    if (a.materialSwatchShown != b.materialSwatchShown ||
        a.pictureButtonEnabled != b.pictureButtonEnabled || a.mappingEnabled != b.mappingEnabled)
        d << QStringLiteral("enabled controls");
    if (a.track != b.track)
        d << QStringLiteral("track %1/%2").arg(a.track).arg(b.track);
    if (a.view3D != b.view3D || a.glass != b.glass || a.sphere != b.sphere ||
        a.mapping != b.mapping)
        d << QStringLiteral("check boxes");
    if (a.firstPictureChoice != b.firstPictureChoice)
        d << QStringLiteral("first picture choice");
    // Both names go into one arg call, which fills the two places in a single pass. With chained
    // calls, a name containing "%2" would itself be taken for a place to fill.
    if (a.pictureFileName != b.pictureFileName)
        d << QStringLiteral("picture %1/%2")
                 .arg(QString::fromStdString(a.pictureFileName),
                      QString::fromStdString(b.pictureFileName));
    if (a.backgroundFileName != b.backgroundFileName)
        d << QStringLiteral("background %1/%2")
                 .arg(QString::fromStdString(a.backgroundFileName),
                      QString::fromStdString(b.backgroundFileName));
    if (a.report != b.report)
        d << QStringLiteral("report");
    if (a.picture != b.picture)
        d << QStringLiteral("view's picture");
    return d.join(QStringLiteral(", "));
}

// The ways a look is set up through the window's controls.
enum class Setup { BackgroundOnly, SingleColorEverySwitch, MappedPicture, PictureKeptBehindColor };

// Sets the form up as `setup` says, with a background and pictures from
// `folder`.
void Arrange(FormFixture& f, Setup setup, const QString& folder)
{
    // The answers of the dialogs are set before the click that opens them, since the click runs
    // the dialog to its end. A dialog without an answer counts as cancelled.
    TForm1& form = *f.form;
    f.dialogs.pictureAnswers = {
        WriteBitmap(folder, QStringLiteral("bricks.bmp"), Qt::darkGreen, Qt::black)};
    form.Button2->click();
    // Picture commands load in the background.
    QVERIFY(f.WaitForPictureLoads());
    switch (setup) {
    // The background chosen above is the whole setup: this case covers a look whose other settings
    // are still those of a new window.
    case Setup::BackgroundOnly:
        break;
    case Setup::SingleColorEverySwitch:
        // The answers stand in the order of the clicks below: the first for Panel1, the second for
        // Panel2.
        f.dialogs.colorAnswers = {0x2040C0u, 0x00FFFFu};
        QTest::mouseClick(form.Panel1, Qt::LeftButton);
        QTest::mouseClick(form.Panel2, Qt::LeftButton);
        form.track->setValue(77);
        form.Check2->click();
        form.Check1->click();
        form.CheckBox1->click();
        break;
    case Setup::MappedPicture:
        // This replaces the list that held the background's answer, so the dialog opened next gets
        // the tiles.
        f.dialogs.pictureAnswers = {
            WriteBitmap(folder, QStringLiteral("tiles.bmp"), Qt::darkYellow, Qt::white)};
        f.dialogs.colorAnswers = {0x6080FFu};
        // Button1 is not needed here: in a new window the first choice of "Picture" opens the
        // picture dialog by itself and takes the answer set above.
        form.materialItems->button(PictureItem)->click();
        QVERIFY(f.WaitForPictureLoads());
        form.CheckBox2->click();
        QTest::mouseClick(form.Panel2, Qt::LeftButton);
        form.track->setValue(89);
        break;
    case Setup::PictureKeptBehindColor:
        f.dialogs.pictureAnswers = {
            WriteBitmap(folder, QStringLiteral("wood.bmp"), Qt::darkRed, Qt::cyan)};
        form.materialItems->button(PictureItem)->click();
        QVERIFY(f.WaitForPictureLoads());
        form.CheckBox2->click();
        // Going back to the single colour after the picture has loaded and the mapping is switched
        // leaves both chosen but out of sight. The saved look must carry them even though the view
        // does not show them.
        form.materialItems->button(SingleColorItem)->click();
        form.Check2->click();
        // The end of the track's range, so that the highest value is saved and read back too.
        form.track->setValue(TrackMaximum);
        break;
    }
    // A message here means that a step of the setup went wrong, and the test would then go on with
    // another look than the one its row names.
    QVERIFY(f.dialogs.messages.empty());
}

// Ends the process, saying why, unless it is let go within its deadline: a
// command that blocks for good fails the test at once instead of holding it
// until the test run's time-out.
class Deadline {
public:
    // The thread keeps the pointer `what`, not a copy of the text, so it must stay valid as long
    // as the object does; a string literal will do.
    Deadline(const char* what, std::chrono::seconds limit)
        : watch_([this, what, limit] {
              std::unique_lock lock(mutex_);
              // The predicate covers a wake-up without cause and an object destroyed before the
              // thread got as far as waiting. The call returns false only when the limit has
              // passed and over_ is still false.
              if (!done_.wait_for(lock, limit, [this] { return over_; })) {
                  std::fprintf(stderr, "%s did not return within %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  // The blocked thread cannot be unwound from here, so the whole process is ended.
                  // The message goes to stderr first, because nothing else would say which command
                  // hung.
                  std::abort();
              }
          })
    {}
    // Lets the thread go and waits for it to finish. Without the join, destroying a thread that is
    // still joinable would end the process, and the thread could touch members already destroyed.
    ~Deadline()
    {
        {
            // The flag is set under the mutex, so the change cannot fall between the thread's
            // check of it and its going to sleep, where the notification would be lost.
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        done_.notify_one();
        watch_.join();
    }
    // The thread holds `this`, so a copy could not share it.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    // It must stay the last member: members are built in the order they are declared, and the
    // thread starts at once and uses the three above.
    std::thread watch_;
};

// Pictures in the test's folder in place of the names in the look table's
// rows (LookChanges), so that looks of the table can be opened.
struct TablePictures {
    // The files are written into the fixture's own folder, so the paths are good only while that
    // fixture lives.
    explicit TablePictures(const FormFixture& f)
        : Wood(WriteBitmap(f.dir.path(), QStringLiteral("wood.bmp"), Qt::darkRed, Qt::cyan)),
          Bricks(WriteBitmap(f.dir.path(), QStringLiteral("bricks.bmp"), Qt::white, Qt::black)),
          Background(f.backgroundPath)
    {}

    // `look` with a row's picture names replaced by these pictures.
    Look In(Look look) const
    {
        // An empty name stays empty and still means a look without a material picture. Any other
        // name becomes Wood, whatever the row calls it.
        if (!look.PictureFileName.empty())
            look.PictureFileName = LookPath(Wood);
        // The background always gets a real file: the fixture's own when the row names none,
        // Bricks when it names one. A row that goes from no name to a name thus still changes the
        // setting.
        look.BackgroundFileName = LookPath(look.BackgroundFileName.empty() ? Background : Bricks);
        return look;
    }

    // Wood stands in for a material picture, Bricks for a background that a row names, and
    // Background for one that it leaves empty.
    QString Wood;
    QString Bricks;
    QString Background;
};

// Opens `look` through "Open Look..." from a file in the test's folder.
void OpenLook(FormFixture& f, const Look& look)
{
    // The same file name serves each call, so a second look opened by one test overwrites the
    // first one's file.
    const QString path = f.dir.filePath(QStringLiteral("look.json"));
    QVERIFY(WriteLook(path, LookFileContents{look, {}, {}, false, {}}));
    f.dialogs.openAnswers = {path};
    f.form->OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    // The checks in here return from this function alone. Callers look at QTest::currentTestFailed
    // afterwards, so as not to go on with a look that was not opened.
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
}

// Types `text` into a panel's field and confirms it, as the keyboard does.
void TypeInPanel(QDoubleSpinBox* field, const QString& text)
{
    // The panel is a window of its own, and its field can hold the keyboard focus only once that
    // window is active. The wait therefore comes before setFocus.
    field->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(field->window()));
    field->setFocus();
    // With the old number selected, the typed text replaces it; otherwise the digits would be
    // added to what the field already holds.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// How a user changes each setting of the look in the window, from the look
// of its row of LookChanges: one entry per setting in the look's order, so
// that a setting added to Look does not compile here until it says how its
// control changes it.
struct ControlChange {
    // Must be the same name as in the row of LookChanges at the same index;
    // everySettingFollowsItsControl compares the two before it uses the entry.
    const char* Setting;
    // A plain function pointer, so the lambdas in the table can capture nothing and work with the
    // fixture and the pictures they are given.
    void (*Change)(FormFixture& f, const TablePictures& pictures);
};

const std::array<ControlChange, LookSettingCount>& ControlChanges()
{
    // The array's size is left to its initialiser so that a missing entry can be noticed. A
    // std::array of fixed size would quietly fill the gap with null pointers, and the count could
    // not show it.
    static const ControlChange changes[] = {
        {"MaterialItem",
         [](FormFixture& f, const TablePictures&) {
             f.form->materialItems->button(PictureItem)->click();
         }},
        {"MaterialColor",
         [](FormFixture& f, const TablePictures&) {
             // The answer has to differ from the colour in the row's base look: if the setting
             // stays the same, the test fails because it did not change.
             f.dialogs.colorAnswers = {0x000000FFu};
             QTest::mouseClick(f.form->Panel1, Qt::LeftButton);
         }},
        {"SpecularColor",
         [](FormFixture& f, const TablePictures&) {
             f.dialogs.colorAnswers = {0x00000000u};
             QTest::mouseClick(f.form->Panel2, Qt::LeftButton);
         }},
        {"TrackPosition",
         [](FormFixture& f, const TablePictures&) { QTest::keyClick(f.form->track, Qt::Key_End); }},
        {"Glass", [](FormFixture& f, const TablePictures&) { f.form->Check2->click(); }},
        {"SphereMode", [](FormFixture& f, const TablePictures&) { f.form->CheckBox1->click(); }},
        {"EnvMapping", [](FormFixture& f, const TablePictures&) { f.form->CheckBox2->click(); }},
        {"View3D", [](FormFixture& f, const TablePictures&) { f.form->Check1->click(); }},
        {"PictureFileName",
         [](FormFixture& f, const TablePictures& pictures) {
             // Button1 asks for the picture without touching the choice of material. Choosing
             // "Picture" instead could change MaterialItem as well, and the test allows one
             // changed setting.
             f.dialogs.pictureAnswers = {pictures.Wood};
             f.form->Button1->click();
         }},
        {"BackgroundFileName",
         [](FormFixture& f, const TablePictures& pictures) {
             // Bricks, because a base look without a background name is opened with the fixture's
             // own background, and choosing that one again would change nothing.
             f.dialogs.pictureAnswers = {pictures.Bricks};
             f.form->Button2->click();
         }},
        {"Surface",
         [](FormFixture& f, const TablePictures&) {
             // The panel is opened by its menu command first, as the field must be in a window
             // that can be activated before anything is typed into it.
             f.form->EditMaterial1->trigger();
             TypeInPanel(f.form->MaterialEditor->Front.Emission->Component(0),
                         QStringLiteral("0.25"));
         }},
        {"Light",
         [](FormFixture& f, const TablePictures&) {
             f.form->EditLight1->trigger();
             TypeInPanel(f.form->LightEditor->Position[0], QStringLiteral("1.5"));
         }},
        {"Model", [](FormFixture& f, const TablePictures&) { f.form->ShapeItems[0]->trigger(); }},
    };
    // Holds the number of entries to the number of settings when compiling. The order is not
    // checked here but by name, when the test runs.
    static_assert(std::size(changes) == LookSettingCount, "a control change for each setting");
    static const std::array<ControlChange, LookSettingCount> table = std::to_array(changes);
    return table;
}

}  // namespace

// Lets a Setup be stored in a QVariant, which is how QFETCH gets it from a data column. It has to
// stand at global scope and before the first use of the type in such a column.
Q_DECLARE_METATYPE(Setup)

class LookTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the tests by these slots: one ending in _data fills the table for the slot of
    // the same name without the ending, which then runs once for each row.
    void openedLookIsTheSavedOne_data();
    void openedLookIsTheSavedOne();
    void lookMovedWithItsPicturesReadsThemFromBesideIt();
    void saveAndOpenDialogs();
    void lookDialogsStartInTheDocumentsFolder();
    void lookThatCannotBeOpenedChangesNothing_data();
    void lookThatCannotBeOpenedChangesNothing();
    void lookThatCannotBeSavedSaysWhere();
    void specialFileIsRefusedAtOnce_data();
    void specialFileIsRefusedAtOnce();
    void lookLeavesTheFirstPictureChoiceSpent();
    void lookPictureLeadingOutOfItsFolderIsRefused();
    void defaultBackgroundIsThatOfTheProgramOpeningTheLook();
    void missingBackgroundOpensWithTheDefault();
    void everySettingIsShownByTheControls_data();
    void everySettingIsShownByTheControls();
    void everySettingFollowsItsControl_data();
    void everySettingFollowsItsControl();
};

void LookTest::openedLookIsTheSavedOne_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::newRow("another background") << Setup::BackgroundOnly;
    QTest::newRow("single colour, glass, 2D, sphere") << Setup::SingleColorEverySwitch;
    QTest::newRow("mapped picture, blue specular") << Setup::MappedPicture;
    QTest::newRow("picture kept behind a single colour") << Setup::PictureKeptBehindColor;
}

void LookTest::openedLookIsTheSavedOne()
{
    QFETCH(Setup, setup);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString lookPath = folder.filePath(QStringLiteral("look.json"));

    // Declared outside the block so that it outlives the first window. That window is gone before
    // the second one is made, and the look can reach the second only through the file and the
    // pictures it names.
    Seen saved;
    {
        FormFixture f;
        Arrange(f, setup, folder.path());
        f.dialogs.saveAnswers = {lookPath};
        f.form->SaveLook1->trigger();
        QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
        saved = SeenIn(*f.form);
    }

    FormFixture f;
    f.dialogs.openAnswers = {lookPath};
    // The view shows the look at once, without Draw.
    QVERIFY(f.SwapsDuring([&f] {
        // Loading is waited for inside the measured step, so that a frame drawn once the pictures
        // have arrived counts as well.
        f.form->OpenLook1->trigger();
        QVERIFY(f.WaitForPictureLoads());
    }) > 0);
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    // The view is grabbed before SeenIn is called, since SeenIn clicks a button and asks the form
    // for its picture, and either might hide that the view itself was not redrawn.
    const QImage shown = f.GrabView().convertToFormat(QImage::Format_RGB888);
    const Seen opened = SeenIn(*f.form);
    QVERIFY2(opened == saved, qPrintable(Differences(saved, opened)));
    // Both images are brought to one format, because images of different formats can compare
    // unequal even when they show the same colours.
    QCOMPARE(shown, saved.picture.convertToFormat(QImage::Format_RGB888));
}

void LookTest::lookMovedWithItsPicturesReadsThemFromBesideIt()
{
    QTemporaryDir first;
    QTemporaryDir moved;
    QVERIFY(first.isValid() && moved.isValid());
    Seen saved;
    {
        FormFixture f;
        // Arrange writes bricks.bmp and tiles.bmp into the folder where the look is saved next, so
        // the pictures lie beside the look and can move with it.
        Arrange(f, Setup::MappedPicture, first.path());
        f.dialogs.saveAnswers = {first.filePath(QStringLiteral("look.json"))};
        f.form->SaveLook1->trigger();
        saved = SeenIn(*f.form);
    }
    // The folder moved: look and pictures in a new place, none at the old.
    for (const QString& name :
         {QStringLiteral("look.json"), QStringLiteral("tiles.bmp"), QStringLiteral("bricks.bmp")})
        QVERIFY(QFile::rename(first.filePath(name), moved.filePath(name)));

    FormFixture f;
    f.dialogs.openAnswers = {moved.filePath(QStringLiteral("look.json"))};
    f.form->OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    // The records are not compared whole: the picture names must differ now, as they have to point
    // into the new folder. What must stay the same is the view's picture.
    const Seen opened = SeenIn(*f.form);
    QCOMPARE(QString::fromStdString(opened.pictureFileName),
             moved.filePath(QStringLiteral("tiles.bmp")));
    QCOMPARE(QString::fromStdString(opened.backgroundFileName),
             moved.filePath(QStringLiteral("bricks.bmp")));
    QCOMPARE(opened.picture, saved.picture);
}

void LookTest::saveAndOpenDialogs()
{
    QTemporaryDir folder;
    FormFixture f;
    TForm1& form = *f.form;
    // No answer has been set, so this dialog is cancelled; it serves to show the title, the filter
    // and the proposed name.
    form.SaveLook1->trigger();
    QCOMPARE(f.dialogs.saveDialogs.size(), size_t(1));
    QCOMPARE(f.dialogs.saveDialogs[0].title, QStringLiteral("Save Look"));
    QCOMPARE(f.dialogs.saveDialogs[0].filter, QStringLiteral("Velloria looks (*.json)|*.json"));
    QCOMPARE(QFileInfo(f.dialogs.saveDialogs[0].place).fileName(),
             QStringLiteral("velloria-look.json"));
    // Cancelled: nothing written, nothing shown.
    QVERIFY(f.dialogs.messages.empty());

    const QString lookPath = folder.filePath(QStringLiteral("mine.json"));
    f.dialogs.saveAnswers = {lookPath};
    form.SaveLook1->trigger();
    QVERIFY(QFile::exists(lookPath));
    // The third save dialog, index 2 after the cancelled one and the one that wrote mine.json. It
    // must start at the file just written.
    form.SaveLook1->trigger();
    QCOMPARE(f.dialogs.saveDialogs[2].place, lookPath);
    // The open dialog starts in the folder of that file, without a file name. It has no answer
    // either, and a cancelled dialog must not bring up a message.
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.openDialogs.size(), size_t(1));
    QCOMPARE(f.dialogs.openDialogs[0].title, QStringLiteral("Open Look"));
    QCOMPARE(f.dialogs.openDialogs[0].place, folder.path());
    QVERIFY(f.dialogs.messages.empty());
}

void LookTest::lookDialogsStartInTheDocumentsFolder()
{
    // A home of the test's own, with a Documents and a Pictures folder.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The guard runs however the test ends, also when a failed check returns early. It is declared
    // before the fixture, so the window is destroyed first and the old environment comes back
    // after it.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        // A null array means that the variable was not set at all. It is then removed again, since
        // setting it to an empty text would not be the same state.
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    // Qt reads the user's own choice of folders from a file in the configuration folder. Pointing
    // this into the test's home keeps the real user's Documents folder out of the result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));

    FormFixture f;
    TForm1& form = *f.form;
    form.SaveLook1->trigger();
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    // The folder is removed while the window is open: the next two dialogs must look for it again
    // and not rely on what the first two found. No dialog was answered, so there is no last used
    // place to start from.
    QVERIFY(QDir(home.path()).rmdir(QStringLiteral("Documents")));
    form.SaveLook1->trigger();
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.saveDialogs.size(), size_t(2));
    QCOMPARE(f.dialogs.openDialogs.size(), size_t(2));
    QCOMPARE(f.dialogs.saveDialogs[0].place,
             home.filePath(QStringLiteral("Documents/velloria-look.json")));
    QCOMPARE(f.dialogs.openDialogs[0].place, home.filePath(QStringLiteral("Documents")));
    // Without a Documents folder: the home folder, never Pictures.
    QCOMPARE(f.dialogs.saveDialogs[1].place, home.filePath(QStringLiteral("velloria-look.json")));
    QCOMPARE(f.dialogs.openDialogs[1].place, home.path());
}

void LookTest::lookThatCannotBeOpenedChangesNothing_data()
{
    // The test picks its damage by this text, so a fault written here without its branch there
    // would leave the look whole. The words in angle brackets are replaced by the real paths when
    // the test runs.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::newRow("missing material picture")
        << "missing material picture"
        << "its material picture <material> could not be read.\nFailed to "
           "open DIB file <material>."
        << "<material>: The file cannot be opened, or is empty.";
    QTest::newRow("background not a picture")
        << "background not a picture"
        << "its background picture <background> could not be read.\n"
           "Unknown DIB file format."
        << "<background>: Not a picture: the file starts with text.";
    QTest::newRow("bad JSON") << "bad JSON"
                              << "\nThe file is not JSON: "
                              << "<look>: The file is not JSON: ";
    QTest::newRow("unknown version")
        << "unknown version"
        << "\nThe look has version 3; this program reads versions 1 and 2."
        << "<look>: The look has version 3; this program reads versions 1 and 2.";
    QTest::newRow("value out of range")
        << "value out of range"
        << "\nThe look's \"specularColor.green\" is 300; it must be 0 "
           "to 255."
        << "<look>: The look's \"specularColor.green\" is 300; it must be 0 to 255.";
    QTest::newRow("no look file") << "no look file"
                                  << ""
                                  << "<look>: No such file or directory.";
}

void LookTest::lookThatCannotBeOpenedChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Both pictures exist as proper bitmaps at first, whatever their names say. The branch for the
    // row's fault then spoils one thing, so the error cannot come from another.
    const QString material = folder.filePath(QStringLiteral("gone.bmp"));
    const QString background = folder.filePath(QStringLiteral("notes.bmp"));
    LookFileContents look;
    look.Settings.MaterialItem = PictureItem;
    look.Settings.SphereMode = true;
    look.Settings.PictureFileName = LookPath(material);
    look.Settings.BackgroundFileName = LookPath(background);
    WriteBitmap(folder.path(), QStringLiteral("gone.bmp"), Qt::red, Qt::blue);
    WriteBitmap(folder.path(), QStringLiteral("notes.bmp"), Qt::white, Qt::black);
    // The look is written the program's own way and read back as JSON, so that a single value can
    // be changed while the rest stays as the program would save it.
    QJsonObject file = QJsonDocument::fromJson(WriteLookFile(look)).object();
    QByteArray text = QJsonDocument(file).toJson();
    if (fault == QStringLiteral("missing material picture")) {
        QVERIFY(QFile::remove(material));
    } else if (fault == QStringLiteral("background not a picture")) {
        QFile notes(background);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("These are notes, not a picture.\n");
    } else if (fault == QStringLiteral("bad JSON")) {
        // Half of the text ends before the closing bracket of the outermost object, so it cannot
        // be read as JSON.
        text = text.left(text.size() / 2);
    } else if (fault == QStringLiteral("unknown version")) {
        file.insert(QStringLiteral("version"), 3);
        text = QJsonDocument(file).toJson();
    } else if (fault == QStringLiteral("value out of range")) {
        QJsonObject specular = file.value(QStringLiteral("specularColor")).toObject();
        specular.insert(QStringLiteral("green"), 300);
        // `specular` is a copy, so the changed object has to be put back, or the file would keep
        // its old value.
        file.insert(QStringLiteral("specularColor"), specular);
        text = QJsonDocument(file).toJson();
    }
    const QString lookPath = folder.filePath(QStringLiteral("look.json"));
    if (fault != QStringLiteral("no look file")) {
        QFile out(lookPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    FormFixture f;
    TForm1& form = *f.form;
    // The window gets a picture, mapping, a colour and a track position of its own, so that a look
    // taken over in part would show against them. Its tiles.bmp and bricks.bmp do not overwrite
    // the look's two pictures in the same folder.
    Arrange(f, Setup::MappedPicture, folder.path());
    const Seen before = SeenIn(form);
    const TextureSlots slotsBefore = form.Textures();

    f.dialogs.openAnswers = {lookPath};
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    const QString expected = QStringLiteral("The look %1 was not opened: ").arg(lookPath) +
                             QString(message)
                                 .replace(QStringLiteral("<material>"), material)
                                 .replace(QStringLiteral("<background>"), background);
    // Just the beginning is compared, because some rows give only the first part of the text, such
    // as the JSON row, which stops where the account of the error begins.
    QVERIFY2(f.dialogs.messages[0].text.startsWith(expected),
             qPrintable(f.dialogs.messages[0].text + QStringLiteral("\nnot\n") + expected));
    // The detail names the file at fault.
    const QString detailExpected = QString(detail)
                                       .replace(QStringLiteral("<material>"), material)
                                       .replace(QStringLiteral("<background>"), background)
                                       .replace(QStringLiteral("<look>"), lookPath);
    QVERIFY2(f.dialogs.messages[0].detail.startsWith(detailExpected),
             qPrintable(f.dialogs.messages[0].detail + QStringLiteral("\nnot\n") + detailExpected));

    const Seen after = SeenIn(form);
    QVERIFY2(after == before, qPrintable(Differences(before, after)));
    // The same texture names, and below a check that they still name textures: a failed opening
    // must neither replace the window's textures nor delete them.
    QCOMPARE(form.Textures(), slotsBefore);
    QVERIFY(glIsTexture(form.Textures()[MaterialSlot]) &&
            glIsTexture(form.Textures()[BackgroundSlot]));
}

void LookTest::lookThatCannotBeSavedSaysWhere()
{
    FormFixture f;
    // A path under a file, which no user can write, not even root.
    const QString blocker = f.WriteBlockingFile();
    QVERIFY(!blocker.isEmpty());
    // The folder part of this path is an ordinary file, so the system answers that it is not a
    // directory, whatever rights the user has.
    const QString path = blocker + QStringLiteral("/look.json");
    f.dialogs.saveAnswers = {path};
    f.form->SaveLook1->trigger();
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("Not a directory: %1 was not written.").arg(path));
    QCOMPARE(f.dialogs.messages[0].detail, path + QStringLiteral(": Not a directory."));
}

void LookTest::specialFileIsRefusedAtOnce_data()
{
    // Where the file is: the look itself, or a look's background picture;
    // what it is; and what the box says of it.
    QTest::addColumn<bool>("asLook");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // With a look that names the special file as its background, the box speaks of a picture that
    // could not be read, and one text does for all three kinds.
    const QString picture = QStringLiteral(
        "its background picture <file> could not be read.\nFailed to open DIB file <file>.\n");
    // Three kinds in two places make six rows; the file that is too large is tried as a look only
    // and makes the seventh.
    for (const bool asLook : {true, false}) {
        const char* const where = asLook ? "look" : "picture";
        QTest::addRow("%s a named pipe", where)
            << asLook << "named pipe"
            << (asLook ? QStringLiteral("it is a named pipe, not a file.") : picture);
        QTest::addRow("%s a folder", where)
            << asLook << "folder"
            << (asLook ? QStringLiteral("it is a folder, not a file.") : picture);
        QTest::addRow("%s /dev/zero", where)
            << asLook << "/dev/zero"
            << (asLook ? QStringLiteral("it is a device, not a file.") : picture);
    }
    QTest::newRow("look too large") << true << "large"
                                    << "the file is too large to be a look.";
}

void LookTest::specialFileIsRefusedAtOnce()
{
    QFETCH(bool, asLook);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    FormFixture f;
    TForm1& form = *f.form;
    QString special = f.dir.filePath(QStringLiteral("special"));
    if (kind == QStringLiteral("named pipe")) {
        // Opening a pipe for reading normally waits until somebody opens it for writing, and here
        // nobody does. A program that just opened the file would hang, which is what Deadline is
        // there to catch.
        QCOMPARE(::mkfifo(QFile::encodeName(special).constData(), 0600), 0);
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("special")));
    } else if (kind == QStringLiteral("/dev/zero")) {
        // The device itself is used, not a file in the folder. Reading it never comes to an end,
        // so it too must be refused before its contents are read.
        special = kind;
    } else {
        // Sparse: its size says what it is before a byte is read.
        QFile large(special);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // 1 << 30 bytes is 1 GiB, 1073741824. Setting the size writes no data, so the test needs
        // hardly any disk space.
        QVERIFY(large.resize(qint64(1) << 30));
    }
    QString lookPath = special;
    // Here the look is an ordinary file that can be read, and the special file is met only when
    // its background is loaded.
    if (!asLook) {
        LookFileContents look;
        look.Settings.BackgroundFileName = LookPath(special);
        lookPath = f.dir.filePath(QStringLiteral("look.json"));
        QVERIFY(WriteLook(lookPath, look));
    }
    const Seen before = SeenIn(form);

    f.dialogs.openAnswers = {lookPath};
    {
        // The block ends the deadline as soon as the loading is over. It covers the wait as well
        // as the command, because pictures are loaded in the background and could block there.
        const Deadline deadline("Open Look on a special file", std::chrono::seconds(10));
        form.OpenLook1->trigger();
        QVERIFY(f.WaitForPictureLoads());
    }
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("The look %1 was not opened: ").arg(lookPath) +
                 QString(message).replace(QStringLiteral("<file>"), special));
    const Seen after = SeenIn(form);
    QVERIFY2(after == before, qPrintable(Differences(before, after)));
}

void LookTest::lookLeavesTheFirstPictureChoiceSpent()
{
    FormFixture f;
    TForm1& form = *f.form;
    // The first choice of "Picture" opens the picture dialog by itself.
    f.dialogs.pictureAnswers = {
        WriteBitmap(f.dir.path(), QStringLiteral("tiles.bmp"), Qt::darkYellow, Qt::white)};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.pictureDialogs.size(), size_t(1));
    // Back to the single colour, so that "Picture" can be chosen anew at the end; the automatic
    // dialog has been used up by now.
    form.materialItems->button(SingleColorItem)->click();

    // A single-colour look of a run that never chose a picture.
    LookFileContents look;
    look.Settings.BackgroundFileName = LookPath(f.backgroundPath);
    const QString lookPath = f.dir.filePath(QStringLiteral("plain.json"));
    QVERIFY(WriteLook(lookPath, look));
    f.dialogs.openAnswers = {lookPath};
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    QCOMPARE(form.MaterialItemIndex(), int(SingleColorItem));
    // Opening the look must not bring the first choice back, although the look comes from a run in
    // which it was never used.
    QVERIFY(!form.FirstPictureChoice);

    // "Picture" again: no second dialog.
    form.materialItems->button(PictureItem)->click();
    // The count is still the one from the start of the test, so this click opened no dialog.
    QCOMPARE(f.dialogs.pictureDialogs.size(), size_t(1));
}

void LookTest::lookPictureLeadingOutOfItsFolderIsRefused()
{
    FormFixture f;
    TForm1& form = *f.form;
    // A picture one folder up, which the look would reach by "..".
    const QString looks = f.dir.filePath(QStringLiteral("looks"));
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("looks")));
    const QString outside =
        WriteBitmap(f.dir.path(), QStringLiteral("outside.bmp"), Qt::red, Qt::blue);
    LookFileContents look;
    // The absolute name leads nowhere, so that the program cannot find the picture by it and the
    // relative name has to be considered.
    look.Settings.BackgroundFileName = "/nowhere/outside.bmp";
    // Seen from the folder "looks", this reaches the bitmap written above, which does exist. The
    // look is thus refused for where the path leads and not for a missing file.
    look.BackgroundRelative = QStringLiteral("../outside.bmp");
    const QString lookPath = QDir(looks).filePath(QStringLiteral("look.json"));
    QVERIFY(WriteLook(lookPath, look));
    const Seen before = SeenIn(form);
    f.dialogs.openAnswers = {lookPath};
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("The look %1 was not opened: \nThe look's "
                            "\"backgroundPicture.relative\" is \"../outside.bmp\", which leads "
                            "out of the look's folder.")
                 .arg(lookPath));
    const Seen after = SeenIn(form);
    QVERIFY2(after == before, qPrintable(Differences(before, after)));
    // Shows that the picture was there to be found, without which the refusal would prove little.
    QVERIFY(QFile::exists(outside));
}

void LookTest::defaultBackgroundIsThatOfTheProgramOpeningTheLook()
{
    // Saved by one program with its default background...
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString lookPath = folder.filePath(QStringLiteral("look.json"));
    {
        FormFixture saving;
        // A mark to know the look by: SphereMode, checked at the end, shows that the look was
        // really opened and the background not merely left alone.
        saving.form->CheckBox1->click();
        saving.dialogs.saveAnswers = {lookPath};
        saving.form->SaveLook1->trigger();
        QVERIFY(saving.dialogs.messages.empty());
    }
    // ...and opened by another, whose default background is elsewhere; the
    // first one's is gone with its folder.
    FormFixture f;
    TForm1& form = *f.form;
    // Read before the look is opened, since opening it may change the setting that this is
    // compared with.
    const std::string ownDefault = form.Settings.BackgroundFileName;
    QVERIFY(!ownDefault.empty());
    f.dialogs.openAnswers = {lookPath};
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    QVERIFY(form.Settings.SphereMode);
    QCOMPARE(form.Settings.BackgroundFileName, ownDefault);
}

void LookTest::missingBackgroundOpensWithTheDefault()
{
    FormFixture f;
    TForm1& form = *f.form;
    const std::string ownDefault = form.Settings.BackgroundFileName;

    const QString gone = f.dir.filePath(QStringLiteral("gone.bmp"));
    LookFileContents look;
    // Values chosen to be recognised after opening: with the window's own values, a look that was
    // dropped could pass for one that was taken.
    look.Settings.MaterialColor = {10, 20, 30};
    look.Settings.View3D = false;
    look.Settings.BackgroundFileName = LookPath(gone);
    const QString lookPath = f.dir.filePath(QStringLiteral("look.json"));
    QVERIFY(WriteLook(lookPath, look));
    f.dialogs.openAnswers = {lookPath};
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());

    // One message although the look is opened. A missing background has a replacement, unlike a
    // missing material picture, for which the whole look is refused.
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("The look %1 was opened with the default background: its background "
                            "picture is missing.")
                 .arg(lookPath));
    QCOMPARE(f.dialogs.messages[0].detail, gone + QStringLiteral(": there is no such file."));
    // Everything else of the look is shown, on the default background.
    Look expected = look.Settings;
    expected.BackgroundFileName = ownDefault;
    // Two separate checks: first that the look was taken into Settings, then that the controls
    // were set to match. Either could be right without the other.
    QVERIFY(form.Settings == expected);
    QVERIFY(ControlsLook(form) == expected);
}

void LookTest::everySettingIsShownByTheControls_data()
{
    QTest::addColumn<int>("row");
    // The row's number is passed on and not the look, so that the test can find the entry with the
    // same index in ControlChanges too.
    for (int row = 0; row < LookSettingCount; ++row)
        QTest::newRow(LookChanges()[size_t(row)].Setting) << row;
}

void LookTest::everySettingIsShownByTheControls()
{
    QFETCH(int, row);
    const LookChange& change = LookChanges()[size_t(row)];
    FormFixture f;
    TForm1& form = *f.form;
    const TablePictures pictures(f);
    // The changed look, then back: each setting is shown both ways.
    for (const Look& look : {pictures.In(change.Changed), pictures.In(change.Base)}) {
        // For the row "Glass", the first look has the changed value and the second the base one,
        // so a control that can be set one way but not back is found.
        OpenLook(f, look);
        if (QTest::currentTestFailed())
            return;
        // The name of the row's setting is given as the message, for two looks that differ say
        // nothing by themselves.
        QVERIFY2(form.Settings == look, change.Setting);
        QVERIFY2(ControlsLook(form) == look, change.Setting);
    }
}

void LookTest::everySettingFollowsItsControl_data()
{
    // The same rows serve both directions, so a setting added to LookChanges is tested from the
    // look to the control and from the control to the look.
    everySettingIsShownByTheControls_data();
}

void LookTest::everySettingFollowsItsControl()
{
    QFETCH(int, row);
    const LookChange& change = LookChanges()[size_t(row)];
    const ControlChange& control = ControlChanges()[size_t(row)];
    // Two tables are read with one index. If their order differed, the wrong control would be
    // worked, and this says so before any other check fails.
    QCOMPARE(QLatin1String(control.Setting), QLatin1String(change.Setting));
    FormFixture f;
    const TablePictures pictures(f);
    const Look base = pictures.In(change.Base);
    OpenLook(f, base);
    if (QTest::currentTestFailed())
        return;
    control.Change(f, pictures);
    if (QTest::currentTestFailed())
        return;
    // A change of picture is complete only when its loading is over, so Settings are compared
    // after that. For the other settings there should be nothing to wait for.
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    // The control's change is in Settings, which the frame, the report and
    // a saved look take, and it is the only change there.
    const std::array<bool, LookSettingCount> changed = DifferingSettings(base, f.form->Settings);
    // Both ways are checked: with row 4, Glass, entry 4 must be true and the others false. A
    // control that does nothing fails, and so does one that changes a second setting along with
    // its own.
    for (size_t setting = 0; setting < changed.size(); ++setting)
        QVERIFY2(changed[setting] == (setting == size_t(row)),
                 qPrintable(QStringLiteral("%1 %2 after its control's change of %3")
                                .arg(QLatin1String(LookChanges()[setting].Setting),
                                     changed[setting] ? QStringLiteral("changed")
                                                      : QStringLiteral("did not change"),
                                     QLatin1String(change.Setting))));
}

QTEST_MAIN(LookTest)
#include "LookTest.moc"
