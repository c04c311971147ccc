// The material and light panels on their own: what each edit makes of the
// material or the light, the mode they show, and that every field can be
// reached with the keyboard and has a name a screen reader can speak.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "model/MaterialPresets.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/panels/LightPanel.h"
#include "ui/panels/MaterialPanel.h"
#include "ui/panels/RgbaField.h"

// These tests drive the material and light panels through their own widgets and judge each edit by
// the value its signal carries. A test usually builds a panel over scripted dialogs, sets a
// starting value, attaches a QSignalSpy, then types or clicks and reads the newest signal through
// Last. The spy has to exist before the edit it should record, and is attached after SetMaterial
// where the starting value is not under test. Registering the two value types with the meta-type
// system lets them travel in a QVariant, both out of a spy and through the rows of a data table.
Q_DECLARE_METATYPE(SurfaceMaterial)
Q_DECLARE_METATYPE(SceneLight)

namespace {

// Types `text` into a numeric field and confirms it, as the keyboard does.
void Type(QDoubleSpinBox* field, const QString& text)
{
    field->setFocus();
    // With the old text selected, the first key replaces it; otherwise the digits would be
    // inserted into the value already shown. Callers that count signals expect a single edit for
    // the whole call, so the partial texts on the way to 0.75 must not be announced.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

template <class Value> Value Last(const QSignalSpy& spy)
{
    // The spy must hold at least one signal, because last() has no valid result on an empty list.
    // Only the first argument is read.
    return spy.last().at(0).value<Value>();
}

// Every control of `panel` the user can change takes the focus from Tab and
// has an accessible name.
void ExpectReachableAndNamed(QWidget& panel)
{
    int controls = 0;
    // The search is recursive, so controls nested in group boxes are found too. A failed check
    // returns from this helper alone: the test is marked failed, but its caller goes on to the
    // next panel.
    for (QWidget* w : panel.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractSpinBox*>(w) != nullptr ||
                             qobject_cast<QAbstractButton*>(w) != nullptr;
        if (!control)
            continue;
        ++controls;
        QVERIFY2((w->focusPolicy() & Qt::TabFocus) != 0, qPrintable(w->accessibleName()));
        // A button without an accessible name may fall back on its visible text. A spin box has no
        // such label of its own, so an empty name there fails.
        const QString name = w->accessibleName().isEmpty()
                                 ? qobject_cast<QAbstractButton*>(w) != nullptr
                                       ? static_cast<QAbstractButton*>(w)->text()
                                       : QString()
                                 : w->accessibleName();
        QVERIFY2(!name.isEmpty(), w->metaObject()->className());
    }
    // Without this, a panel in which the loop found no controls would pass.
    QVERIFY(controls > 10);
}

}  // namespace

// Qt Test runs the private slots as tests, and pairs a slot with its table by the _data suffix.
class PanelsTest : public QObject {
    Q_OBJECT

private slots:
    void typedAmbientEndsColourMaterial();
    void fieldEditKeepsTheOtherDigits();
    void frontSpecularStopsFollowingTheSwatch();
    void backFieldsAreOwnOnlyWhenSeparate();
    void colourDialogSetsRedGreenBlueAndKeepsAlpha();
    void shownMaterialAnnouncesNothing();
    void lightFieldsMakeTheLight_data();
    void lightFieldsMakeTheLight();
    void everyFieldIsReachableAndNamed();
};

void PanelsTest::typedAmbientEndsColourMaterial()
{
    // Declared before the panel, so it is destroyed after it.
    ScriptedDialogs dialogs;
    MaterialPanel panel(dialogs, nullptr);
    panel.show();
    QVERIFY(panel.ModeLine->text().startsWith(QLatin1String("Colour material")));
    QSignalSpy edited(&panel, &MaterialPanel::MaterialEdited);
    Type(panel.Front.Ambient->Component(0), QStringLiteral("0.75"));
    QCOMPARE(edited.count(), 1);
    const auto material = Last<SurfaceMaterial>(edited);
    QVERIFY(!material.ColorMaterial);
    QCOMPARE(material.Front.Ambient[0], 0.75f);
    QVERIFY(!panel.ColorMaterialBox->isChecked());
    QVERIFY(panel.ModeLine->text().startsWith(QLatin1String("Own ambient and diffuse")));
    // Ticking the box again brings colour material back.
    panel.ColorMaterialBox->click();
    QVERIFY(Last<SurfaceMaterial>(edited).ColorMaterial);
}

void PanelsTest::fieldEditKeepsTheOtherDigits()
{
    ScriptedDialogs dialogs;
    MaterialPanel panel(dialogs, nullptr);
    panel.show();
    const MaterialPreset& brass = MaterialPresets().front();
    panel.SetMaterial(WithPreset({}, brass));
    QSignalSpy edited(&panel, &MaterialPanel::MaterialEdited);
    // Only blue emission is edited. If the panel rebuilt the whole material from its fields, a
    // value such as 0.123456 would come back as 0.123 and the comparisons with the preset would
    // fail.
    Type(panel.Front.Emission->Component(2), QStringLiteral("0.5"));
    const auto material = Last<SurfaceMaterial>(edited);
    // The fields show three places; the material keeps the table's six.
    QCOMPARE(material.Front.Diffuse, brass.Face.Diffuse);
    QCOMPARE(material.Front.Specular, brass.Face.Specular);
    QCOMPARE(material.Front.Shininess, brass.Face.Shininess);
    QCOMPARE(material.Front.Emission[2], 0.5f);
    // Front and back: the back is the front.
    QCOMPARE(material.Back, material.Front);
}

void PanelsTest::frontSpecularStopsFollowingTheSwatch()
{
    ScriptedDialogs dialogs;
    MaterialPanel panel(dialogs, nullptr);
    panel.show();
    QSignalSpy edited(&panel, &MaterialPanel::MaterialEdited);
    // Following the swatch has two independent switches: an edit to the front's shininess turns
    // off the specular one and must leave ColorMaterial on.
    Type(panel.Front.Shininess, QStringLiteral("27.5"));
    auto material = Last<SurfaceMaterial>(edited);
    QVERIFY(!material.SwatchSpecular);
    QCOMPARE(material.Front.Shininess, 27.5f);
    QVERIFY(material.ColorMaterial);  // ambient and diffuse still follow the colour
}

void PanelsTest::backFieldsAreOwnOnlyWhenSeparate()
{
    ScriptedDialogs dialogs;
    MaterialPanel panel(dialogs, nullptr);
    panel.show();
    QVERIFY(panel.SeparateBack->isChecked());  // the preview's back has no highlight
    QVERIFY(panel.Back.Group->isEnabled());
    QSignalSpy edited(&panel, &MaterialPanel::MaterialEdited);
    Type(panel.Back.Shininess, QStringLiteral("40"));
    auto material = Last<SurfaceMaterial>(edited);
    QCOMPARE(material.Back.Shininess, 40.0f);
    QVERIFY(material.SwatchSpecular);  // the back's exponent is not the track's
    // Leaving separate mode is itself an edit: the back takes the front's values, replacing the 40
    // typed above, and its fields are disabled.
    panel.FrontAndBack->click();
    material = Last<SurfaceMaterial>(edited);
    QVERIFY(!material.SeparateBack);
    QCOMPARE(material.Back, material.Front);
    QVERIFY(!panel.Back.Group->isEnabled());
}

void PanelsTest::colourDialogSetsRedGreenBlueAndKeepsAlpha()
{
    ScriptedDialogs dialogs;
    MaterialPanel panel(dialogs, nullptr);
    panel.show();
    SurfaceMaterial start;
    start.Front.Emission = {0.0f, 0.0f, 0.0f, 0.25f};
    panel.SetMaterial(start);
    QSignalSpy edited(&panel, &MaterialPanel::MaterialEdited);
    // Only one answer is queued. The first click uses it up, so the second click stands for a
    // cancelled dialog.
    dialogs.colorAnswers.push_back(0x00336699u);  // red 0x99, green 0x66, blue 0x33
    panel.Front.Emission->ColourButton()->click();
    // The dialog opens on the current colour, black, with the alpha of 0.25 left out of the value.
    // The answer's bytes become 0.6, 0.4 and 0.2.
    QCOMPARE(dialogs.colorDialogsOpenedOn, std::vector<uint32_t>{0x00000000u});
    const auto material = Last<SurfaceMaterial>(edited);
    QCOMPARE(material.Front.Emission, (Rgba{0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 0.25f}));
    // A cancelled dialog changes nothing.
    panel.Front.Emission->ColourButton()->click();
    QCOMPARE(edited.count(), 1);
}

void PanelsTest::shownMaterialAnnouncesNothing()
{
    ScriptedDialogs dialogs;
    MaterialPanel materials(dialogs, nullptr);
    LightPanel lights(dialogs, nullptr);
    // Here the spies are attached before the setters, so a signal caused by filling in the fields
    // would be counted.
    QSignalSpy materialEdits(&materials, &MaterialPanel::MaterialEdited);
    QSignalSpy lightEdits(&lights, &LightPanel::LightEdited);
    materials.SetMaterial(WithPreset({}, MaterialPresets().back()));
    SceneLight light;
    // A fourth component of 0 makes the light directional, which the panel must show as a ticked
    // box.
    light.Light.Position = {3.0f, 4.0f, 5.0f, 0.0f};
    light.Light.Cutoff = NoSpotCutoff;
    lights.SetLight(light);
    QCOMPARE(materialEdits.count(), 0);
    QCOMPARE(lightEdits.count(), 0);
    QCOMPARE(lights.Light(), light);
    QVERIFY(lights.Directional->isChecked());
    QVERIFY(lights.NoCone->isChecked());
    QVERIFY(!lights.Cutoff->isEnabled());
}

void PanelsTest::lightFieldsMakeTheLight_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<SceneLight>("expected");

    // Starts from a default light and changes one thing, so the comparison also catches an edit
    // that disturbs any other value.
    const auto with = [](auto change) {
        SceneLight light;
        change(light);
        return light;
    };
    QTest::newRow("position y") << "Light position y"
                                << "3.5" << with([](SceneLight& l) { l.Light.Position[1] = 3.5f; });
    QTest::newRow("direction x") << "Spot direction x"
                                 << "-0.5"
                                 << with([](SceneLight& l) { l.Light.Direction[0] = -0.5f; });
    QTest::newRow("cut-off") << "Spot cut-off"
                             << "30" << with([](SceneLight& l) { l.Light.Cutoff = 30.0f; });
    QTest::newRow("exponent") << "Spot exponent"
                              << "12" << with([](SceneLight& l) { l.Light.Exponent = 12.0f; });
    QTest::newRow("linear") << "Attenuation linear"
                            << "0.25"
                            << with([](SceneLight& l) { l.Light.Attenuation[1] = 0.25f; });
    QTest::newRow("quadratic") << "Attenuation quadratic"
                               << "0.125"
                               << with([](SceneLight& l) { l.Light.Attenuation[2] = 0.125f; });
    QTest::newRow("diffuse green")
        << "Light diffuse green"
        << "0.9" << with([](SceneLight& l) { l.Light.Diffuse[1] = 0.9f; });
    QTest::newRow("global ambient red")
        << "Global ambient red"
        << "0.5" << with([](SceneLight& l) { l.Model.GlobalAmbient[0] = 0.5f; });
    // Rows with nothing to type are toggles, pressed once with Space.
    QTest::newRow("directional") << "Directional light"
                                 << "" << with([](SceneLight& l) { l.Light.Position[3] = 0.0f; });
    QTest::newRow("no cone") << "No spot cone"
                             << "" << with([](SceneLight& l) { l.Light.Cutoff = NoSpotCutoff; });
    // Matched by button text, which includes the ampersand that marks the shortcut letter.
    QTest::newRow("local viewer") << "&Local viewer"
                                  << "" << with([](SceneLight& l) { l.Model.LocalViewer = true; });
    // The box starts ticked, so one press turns two-sided lighting off.
    QTest::newRow("one-sided") << "&Two-sided"
                               << "" << with([](SceneLight& l) { l.Model.TwoSided = false; });
}

void PanelsTest::lightFieldsMakeTheLight()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(SceneLight, expected);
    ScriptedDialogs dialogs;
    LightPanel panel(dialogs, nullptr);
    panel.show();
    QSignalSpy edited(&panel, &LightPanel::LightEdited);
    QWidget* control = nullptr;
    // The last match wins, so a name used in the table should belong to one control only.
    for (QWidget* w : panel.findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if (w->accessibleName() == field || (button != nullptr && button->text() == field))
            control = w;
    }
    QVERIFY2(control != nullptr, qPrintable(field));
    if (auto* number = qobject_cast<QDoubleSpinBox*>(control))
        Type(number, typed);
    else
        QTest::keyClick(control, Qt::Key_Space);  // a tick box, by the keyboard
    QCOMPARE(edited.count(), 1);
    QCOMPARE(Last<SceneLight>(edited), expected);
}

void PanelsTest::everyFieldIsReachableAndNamed()
{
    ScriptedDialogs dialogs;
    MaterialPanel materials(dialogs, nullptr);
    LightPanel lights(dialogs, nullptr);
    // The panels need not be shown, since focus policy and names are plain widget properties.
    ExpectReachableAndNamed(materials);
    ExpectReachableAndNamed(lights);
}

QTEST_MAIN(PanelsTest)
#include "PanelsTest.moc"
