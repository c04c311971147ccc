// What a screen reader is told about each control, through the interfaces
// Qt hands to the platform's accessibility bridge: names, descriptions,
// roles and the values of the swatches and the track. The form's own
// captions and hints stay as they are.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "render/GL.h"
#include "tests/ui/FormFixture.h"
#include "ui/form/ColorSwatch.h"

namespace {

QWidget* Control(TForm1& form, const QString& name)
{
    // The radio items have no form names of their own: "material.0" and
    // "material.1" stand for items 0 and 1 of the group.
    if (name.startsWith(QLatin1String("material.")))
        return form.materialItems->button(name.section(QLatin1Char('.'), 1).toInt());
    return form.findChild<QWidget*>(name);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void swatchIsAButtonThatTellsItsColour();
    void trackTellsTheExponent();
    void statusTextIsWhatIsSpoken();
};

void AccessibilityTest::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("hint");  // the form's own, unchanged

    struct Row {
        const char* control;
        const char* name;
        const char* description;
        const char* hint;
    };
    // clang-format off
    const Row rows[] = {
        {"RotBut",          "Rotate",                    "Rotate",                        "Rotate"},
        {"BezBut",          "Draw",                      "draw the sene",                 "draw the sene"},
        {"Button1",         "Material Picture",          "load texture",                  "load texture"},
        {"material",        "Material",                  "set material properties",       "set material properties"},
        {"material.0",      "Picture",                   "",                              ""},
        {"material.1",      "Single Color",              "",                              ""},
        {"Panel1",          "Material colour",           "select color (red 98, green 190, blue 221)", "select color"},
        {"Check1",          "3D/2D view",                "switch between views",          "switch between views"},
        {"Label1",          "Specular factor",           "",                              ""},
        {"track",           "Specular factor",           "specular exponent level",       "specular exponent level"},
        {"Label3",          "Color of specular factor:", "",                              ""},
        {"Panel2",          "Specular colour",           "set color (red 255, green 255, blue 255)", "set color"},
        {"Check2",          "Glass",                     "glass property of material",    "glass property of material"},
        {"CheckBox1",       "Switch to sphere",          "use sphere for material setup", "use sphere for material setup"},
        {"CheckBox2",       "Enviroment mapping",        "refelection map",               "refelection map"},
        {"Button2",         "Background pic.",           "change background",             "change background"},
        {"Memo1",           "Material properties",       "",                              ""},
        {"Button3",         "Get properties",            "",                              ""},
        // A tab strip is named by the page it shows.
        {"Tab",             "Editor",                    "",                              ""},
        {"Surface",         "Editor",                    "",                              ""},
        {"out",             "Output",                    "",                              ""},
        {"Perspective",     "Preview",                   "",                              ""},
        {"PerspectiveView", "Preview",                   "",                              ""},
        {"Infopanel",       "Status line",               "",                              ""},
        {"LoadProgress",    "Loading progress",          "",                              ""},
        {"ToolBar",         "Toolbar",                   "",                              ""},
    };
    // clang-format on
    for (const Row& row : rows)
        QTest::newRow(row.control)
            << QString::fromLatin1(row.control) << QString::fromLatin1(row.name)
            << QString::fromLatin1(row.description) << QString::fromLatin1(row.hint);
}

void AccessibilityTest::everyControlIsNamed()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, hint);
    FormFixture f;
    QWidget* widget = Control(*f.form, control);
    QVERIFY2(widget != nullptr, qPrintable(control));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(spoken != nullptr);
    QCOMPARE(spoken->text(QAccessible::Name), name);
    QCOMPARE(spoken->text(QAccessible::Description), description);
    QCOMPARE(widget->toolTip(), hint);
}

void AccessibilityTest::swatchIsAButtonThatTellsItsColour()
{
    FormFixture f;
    TForm1& form = *f.form;
    QAccessibleInterface* swatch = QAccessible::queryAccessibleInterface(form.Panel1);
    QCOMPARE(swatch->role(), QAccessible::Button);
    QCOMPARE(swatch->text(QAccessible::Value), QStringLiteral("red 98, green 190, blue 221"));

    // Pressed through the screen reader: the colour dialog opens, and the
    // colour chosen is what the swatch then tells.
    f.dialogs.colorAnswers.push_back(0x0000FFu);
    QAccessibleActionInterface* actions = swatch->actionInterface();
    if (actions == nullptr)
        QFAIL("the swatch offers no actions");
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.dialogs.colorDialogsOpenedOn.size(), size_t(1));
    QCOMPARE(swatch->text(QAccessible::Value), QStringLiteral("red 255, green 0, blue 0"));
    QCOMPARE(swatch->text(QAccessible::Description),
             QStringLiteral("select color (red 255, green 0, blue 0)"));
    QCOMPARE(form.Panel1->toolTip(), QStringLiteral("select color"));
}

void AccessibilityTest::trackTellsTheExponent()
{
    FormFixture f;
    TForm1& form = *f.form;
    QAccessibleInterface* track = QAccessible::queryAccessibleInterface(form.track);
    QCOMPARE(track->role(), QAccessible::Slider);
    QAccessibleValueInterface* value = track->valueInterface();
    if (value == nullptr)
        QFAIL("the track offers no value");

    // Position 10 at start gives the exponent 118; the left end gives 128,
    // the right end 1.
    QCOMPARE(value->currentValue().toInt(), 118);
    QCOMPARE(track->text(QAccessible::Value), QStringLiteral("118"));
    QCOMPARE(value->maximumValue().toInt(), 128);
    QCOMPARE(value->minimumValue().toInt(), 1);
    form.track->setValue(40);
    QCOMPARE(value->currentValue().toInt(), 88);
    QCOMPARE(track->text(QAccessible::Value), QStringLiteral("88"));

    // Set through the screen reader: the thumb goes where that exponent is.
    value->setCurrentValue(1);
    QCOMPARE(form.track->value(), 127);
    // The frame drawn for it gives the material that exponent.
    GLfloat shininess = 0.0f;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    QCOMPARE(shininess, 1.0f);
}

void AccessibilityTest::statusTextIsWhatIsSpoken()
{
    FormFixture f;
    TForm1& form = *f.form;
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(form.Label2);
    QCOMPARE(status->text(QAccessible::Name), QString());
    form.RotBut->click();
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Rotating ..."));
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
