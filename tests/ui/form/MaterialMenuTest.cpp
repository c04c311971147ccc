// The "Material" and "Edit" menus in the window: presets, the panels
// following the look, the light moved by a Shift-drag, and undo and redo
// over every change of the look, with a picture that has gone.
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "model/MaterialPresets.h"
#include "tests/ui/FormFixture.h"
#include "ui/form/ColorSwatch.h"
#include "ui/panels/LightPanel.h"
#include "ui/panels/MaterialPanel.h"
#include "ui/panels/RgbaField.h"

namespace {

// One user action on the window.
enum class Act { Track, Preset, MaterialColour, MaterialPicture, Undo, Redo, PictureGone };

struct Action {
    Act What;
    int Value = 0;  // the track's position, the preset's index, the colour
    const char* Picture = "";
};

// What the look is after the actions, in the settings they touch.
struct Expected {
    int TrackPosition;
    bool Preset;  // a preset's material (the first one's) rather than colour material
    uint32_t MaterialColour;
    const char* Picture;  // the material picture's file name, "" for none
    int SkippedBoxes;     // "Error" boxes of skipped steps
};

struct Sequence {
    const char* Name;
    std::vector<Action> Actions;
    Expected Leaves;
};

const std::vector<Sequence>& Sequences()
{
    static const std::vector<Sequence> sequences = {
        {"undo a preset", {{Act::Preset, 0}, {Act::Undo}}, {10, false, 0x00DDBE62, "", 0}},
        {"undo and redo a preset",
         {{Act::Preset, 0}, {Act::Undo}, {Act::Redo}},
         {10, true, 0x00DDBE62, "", 0}},
        {"track then colour, one undo",
         {{Act::Track, 40}, {Act::MaterialColour, 0x000000FF}, {Act::Undo}},
         {40, false, 0x00DDBE62, "", 0}},
        {"track then colour, two undos",
         {{Act::Track, 40}, {Act::MaterialColour, 0x000000FF}, {Act::Undo}, {Act::Undo}},
         {10, false, 0x00DDBE62, "", 0}},
        {"a new change clears redo",
         {{Act::Track, 40}, {Act::Undo}, {Act::Track, 50}, {Act::Redo}},
         {50, false, 0x00DDBE62, "", 0}},
        {"picture undone",
         {{Act::MaterialPicture, 0, "a.bmp"}, {Act::MaterialPicture, 0, "b.bmp"}, {Act::Undo}},
         {10, false, 0x00DDBE62, "a.bmp", 0}},
        // The step back to a.bmp cannot be taken: the box says so, and the
        // look before it is shown.
        {"picture gone is skipped",
         {{Act::MaterialPicture, 0, "a.bmp"},
          {Act::MaterialPicture, 0, "b.bmp"},
          {Act::PictureGone, 0, "a.bmp"},
          {Act::Undo}},
         {10, false, 0x00DDBE62, "", 1}},
    };
    return sequences;
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int SkipBoxes(const ScriptedDialogs& dialogs)
{
    int boxes = 0;
    for (const auto& box : dialogs.messages)
        if (box.caption == QLatin1String("Error") &&
            box.text.startsWith(QLatin1String("A step was skipped: ")))
            ++boxes;
    return boxes;
}

}  // namespace

class MaterialMenuTest : public QObject {
    Q_OBJECT

private slots:
    void menusComeAfterFile();
    void presetSetsTheMaterialAndRedraws();
    void panelsFollowTheLook();
    void redrawOfTheSameLookLeavesThePanelsAlone();
    void undoAndRedoShowOnTheOpenPanels();
    void shiftDragMovesTheLightAndSaysSo();
    void trackDragIsOneStep();
    void undoRedoSequences_data();
    void undoRedoSequences();
};

void MaterialMenuTest::menusComeAfterFile()
{
    FormFixture f;
    QStringList entries;
    for (QAction* entry : f.form->menuBar()->actions())
        entries << entry->text();
    QCOMPARE(entries, (QStringList{QStringLiteral("File"), QStringLiteral("Material"),
                                   QStringLiteral("Edit"), QStringLiteral("Model"),
                                   QStringLiteral("&View"), QStringLiteral("About")}));
    QCOMPARE(f.form->Undo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(f.form->Redo1->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                  QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    QCOMPARE(f.form->Presets1->actions().size(), qsizetype(MaterialPresets().size()));
    // Nothing to undo at start.
    QVERIFY(!f.form->Undo1->isEnabled());
}

void MaterialMenuTest::presetSetsTheMaterialAndRedraws()
{
    FormFixture f;
    const QColor before = f.ViewPixel(0.5, 0.5);
    const int swaps = f.SwapsDuring([&] { f.form->Presets1->actions().at(15)->trigger(); });
    QCOMPARE(f.form->Settings.Surface, WithPreset({}, MaterialPresets()[15]));
    QVERIFY(swaps >= 1);
    // Ruby: the face turns from the swatch's blue to red.
    const QColor after = f.ViewPixel(0.5, 0.5);
    QVERIFY2(after.red() > after.blue() && before.blue() > before.red(),
             qPrintable(after.name() + QLatin1Char(' ') + before.name()));
    QVERIFY(f.form->Undo1->isEnabled());
}

void MaterialMenuTest::panelsFollowTheLook()
{
    FormFixture f;
    f.form->EditMaterial1->trigger();
    f.form->EditLight1->trigger();
    QVERIFY(f.form->MaterialEditor->isVisible());
    QVERIFY(f.form->LightEditor->isVisible());
    // A change of the design's controls shows in the panel at once ...
    f.form->track->setValue(100);
    QCOMPARE(f.form->MaterialEditor->Front.Shininess->value(), 28.0);
    // ... and one in the panel shows on the design's controls: a specular
    // colour the swatch can show goes back to the swatch.
    f.form->MaterialEditor->Front.Shininess->setValue(64.0);
    QCOMPARE(f.form->track->value(), 64);
    QVERIFY(f.form->Settings.Surface.SwatchSpecular);
    // An exponent the track cannot show is the material's own.
    f.form->MaterialEditor->Front.Shininess->setValue(27.5);
    QCOMPARE(f.form->Settings.Surface.Front.Shininess, 27.5f);
    QVERIFY(!f.form->Settings.Surface.SwatchSpecular);
    QCOMPARE(f.form->track->value(), 64);
    // The light panel sets the light the frame draws.
    f.form->LightEditor->TwoSided->click();
    QVERIFY(!f.form->Settings.Light.Model.TwoSided);
}

void MaterialMenuTest::redrawOfTheSameLookLeavesThePanelsAlone()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.EditMaterial1->trigger();
    form.EditLight1->trigger();
    form.RotButClick();
    // A number typed in either panel and not yet confirmed (leaving the
    // field would confirm it).
    const std::pair<QDoubleSpinBox*, QString> typed[] = {
        {form.MaterialEditor->Front.Emission->Component(0), QStringLiteral("0.75")},
        {form.LightEditor->Position[0], QStringLiteral("1.5")}};
    for (const auto& [field, text] : typed) {
        field->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(field->window()));
        field->setFocus();
        // Whatever the window system still has to say about the windows
        // shown and activated (a late activation would take the focus, and
        // leaving the field confirms it) is said before typing.
        QVERIFY(f.Settle());
        QDoubleSpinBox* const typedInto = field;
        QVERIFY(QTest::qWaitFor(
            [&f, typedInto] {
                if (QApplication::activeWindow() != typedInto->window()) {
                    typedInto->window()->activateWindow();
                    typedInto->setFocus();
                }
                return f.Settle() && typedInto->hasFocus();
            },
            10000));
        field->selectAll();
        QTest::keyClicks(field, text);
        // Turning the model draws the same look again, frame after frame.
        const Look before = form.Settings;
        const int swaps = f.SwapsDuring([&] {
            form.PerspectiveMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
            form.PerspectiveMouseMove(Qt::NoModifier, 130, 110);
            form.PerspectiveMouseMove(Qt::NoModifier, 160, 120);
            form.PerspectiveMouseUp(Qt::LeftButton, Qt::NoModifier, 160, 120);
        });
        QVERIFY(swaps >= 2);
        QVERIFY(form.Settings == before);
        QCOMPARE(field->cleanText(), text);
        // Confirmed, the typed number is the look's.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(form.Settings != before);
    }
    QCOMPARE(form.Settings.Surface.Front.Emission[0], 0.75f);
    QCOMPARE(form.Settings.Light.Light.Position[0], 1.5f);
}

void MaterialMenuTest::undoAndRedoShowOnTheOpenPanels()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.EditMaterial1->trigger();
    form.EditLight1->trigger();
    const double shininess = form.MaterialEditor->Front.Shininess->value();
    const double x = form.LightEditor->Position[0]->value();
    form.track->setValue(100);
    form.LightEditor->Position[0]->setValue(x + 0.5);
    QVERIFY(form.MaterialEditor->Front.Shininess->value() != shininess);
    // Each step back shows on the panel that shows the setting.
    form.Undo1->trigger();
    QCOMPARE(form.LightEditor->Position[0]->value(), x);
    form.Undo1->trigger();
    QCOMPARE(form.MaterialEditor->Front.Shininess->value(), shininess);
    form.Redo1->trigger();
    QCOMPARE(form.MaterialEditor->Front.Shininess->value(), 28.0);
}

void MaterialMenuTest::shiftDragMovesTheLightAndSaysSo()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.RotButClick();
    const std::array<float, 4> before = form.Settings.Light.Light.Position;
    form.PerspectiveMouseDown(Qt::LeftButton, Qt::ShiftModifier, 100, 100);
    form.PerspectiveMouseMove(Qt::ShiftModifier, 160, 100);
    form.PerspectiveMouseMove(Qt::ShiftModifier, 220, 100);
    QCOMPARE(form.Label2->text(), QStringLiteral("Moving the light ..."));
    QVERIFY(form.Settings.Light.Light.Position != before);
    form.PerspectiveMouseUp(Qt::LeftButton, Qt::ShiftModifier, 220, 100);
    // The whole drag is one step; the rotation is no look setting.
    form.Undo1->trigger();
    QCOMPARE(form.Settings.Light.Light.Position, before);
    QVERIFY(!form.Undo1->isEnabled());
    // Without Shift the drag turns the model again.
    form.PerspectiveMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    form.PerspectiveMouseMove(Qt::NoModifier, 130, 100);
    QCOMPARE(form.Label2->text(), QStringLiteral("Rotating ..."));
    form.PerspectiveMouseUp(Qt::LeftButton, Qt::NoModifier, 130, 100);
    QVERIFY(!form.Undo1->isEnabled());
}

void MaterialMenuTest::trackDragIsOneStep()
{
    FormFixture f;
    QSlider& track = *f.form->track;
    track.setSliderDown(true);
    for (int position = 11; position <= 30; ++position)
        track.setValue(position);
    track.setSliderDown(false);
    f.form->Undo1->trigger();
    QCOMPARE(f.form->Settings.TrackPosition, 10);
    QVERIFY(!f.form->Undo1->isEnabled());
}

void MaterialMenuTest::undoRedoSequences_data()
{
    QTest::addColumn<int>("row");
    for (size_t row = 0; row < Sequences().size(); ++row)
        QTest::newRow(Sequences()[row].Name) << int(row);
}

void MaterialMenuTest::undoRedoSequences()
{
    QFETCH(int, row);
    const Sequence& sequence = Sequences()[size_t(row)];
    FormFixture f;
    TForm1& form = *f.form;
    for (const Action& action : sequence.Actions) {
        switch (action.What) {
        case Act::Track:
            form.track->setValue(action.Value);
            break;
        case Act::Preset:
            form.Presets1->actions().at(action.Value)->trigger();
            break;
        case Act::MaterialColour:
            f.dialogs.colorAnswers = {uint32_t(action.Value)};
            form.Panel1Click();
            break;
        case Act::MaterialPicture:
            f.dialogs.pictureAnswers = {
                f.WritePicture(QString::fromLatin1(action.Picture), Qt::red, Qt::blue)};
            form.Button1Click();
            QVERIFY(f.WaitForPictureLoads());
            break;
        case Act::Undo:
            form.Undo1->trigger();
            QVERIFY(f.WaitForPictureLoads());
            break;
        case Act::Redo:
            form.Redo1->trigger();
            QVERIFY(f.WaitForPictureLoads());
            break;
        case Act::PictureGone:
            QVERIFY(QFile::remove(f.dir.filePath(QString::fromLatin1(action.Picture))));
            break;
        }
    }
    const Expected& leaves = sequence.Leaves;
    const Look& look = form.Settings;
    QCOMPARE(look.TrackPosition, leaves.TrackPosition);
    QCOMPARE(!look.Surface.ColorMaterial, leaves.Preset);
    QCOMPARE(ColorOf(look.MaterialColor), leaves.MaterialColour);
    QCOMPARE(FileName(look.PictureFileName), std::string(leaves.Picture));
    QCOMPARE(SkipBoxes(f.dialogs), leaves.SkippedBoxes);
    // The controls show the look the history left.
    QCOMPARE(form.track->value(), look.TrackPosition);
    QCOMPARE(form.Panel1->Color(), ColorOf(look.MaterialColor));
}

QTEST_MAIN(MaterialMenuTest)
#include "MaterialMenuTest.moc"
