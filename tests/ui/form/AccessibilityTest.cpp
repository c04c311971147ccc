// What a screen reader is told about each control, through the interfaces
// Qt hands to the platform's accessibility bridge: names, descriptions,
// roles and the values of the swatches and the track, the menus' items and
// the material and light panels' controls. The form's own captions and
// hints stay as they are.
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "model/MaterialPresets.h"
#include "render/GL.h"
#include "tests/ui/FormFixture.h"
#include "ui/form/ColorSwatch.h"
#include "ui/panels/LightPanel.h"
#include "ui/panels/MaterialPanel.h"

namespace {

// Finds a control by the name used in the table. "material.1" gives the text after the dot, 1, as
// the id in the button group, while plain "material" has no dot and is looked up as a widget. An
// unknown name or id gives null, which the caller checks.
QWidget* Control(TForm1& form, const QString& name)
{
    // The radio items have no form names of their own: "material.0" and
    // "material.1" stand for items 0 and 1 of the group.
    if (name.startsWith(QLatin1String("material.")))
        return form.materialItems->button(name.section(QLatin1Char('.'), 1).toInt());
    return form.findChild<QWidget*>(name);
}

// The panel the Material menu opens: "MaterialEditor" or "LightEditor".
QWidget* OpenPanel(TForm1& form, const QString& panel)
{
    // The menu action is triggered before the pointer is read, so the caller gets the panel as the
    // action leaves it. A name other than "MaterialEditor" opens the light panel.
    if (panel == QLatin1String("MaterialEditor")) {
        form.EditMaterial1->trigger();
        return form.MaterialEditor;
    }
    form.EditLight1->trigger();
    return form.LightEditor;
}

// The controls of a panel a user changes: its fields and buttons.
QList<QWidget*> PanelControls(QWidget& panel)
{
    // Searches the whole tree below the panel. Check boxes, radio buttons and colour buttons all
    // count as QAbstractButton; the line edit inside a spin box is neither kind, so a field is
    // listed once.
    QList<QWidget*> controls;
    for (QWidget* w : panel.findChildren<QWidget*>())
        if (qobject_cast<QAbstractSpinBox*>(w) != nullptr ||
            qobject_cast<QAbstractButton*>(w) != nullptr)
            controls.append(w);
    return controls;
}

// Qt keeps the interface it returns, so the caller must not delete it. An object without one gives
// an empty name, which matches no row of the table and so shows up as a failure.
QString SpokenName(QObject* object)
{
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(object);
    return spoken != nullptr ? spoken->text(QAccessible::Name) : QString();
}

// The panels' controls by the name a screen reader says, with their roles.
struct PanelRow {
    // The same text OpenPanel takes, so a row can open its own panel.
    QString panel;
    QString name;
    // What kind of control a screen reader announces; it tells a colour's button from the spin
    // boxes of its components.
    QAccessible::Role role;
};

// A colour field: its colour dialog's button, then a field for each
// component.
void AddColourRows(std::vector<PanelRow>& rows, const QString& panel, const QString& name)
{
    // One colour gives five rows: "Front ambient" becomes a button of that name and the fields
    // "Front ambient red", "Front ambient green", "Front ambient blue" and "Front ambient alpha".
    rows.push_back({panel, name, QAccessible::Button});
    for (const char* component : {"red", "green", "blue", "alpha"})
        rows.push_back(
            {panel, name + QLatin1Char(' ') + QLatin1String(component), QAccessible::SpinBox});
}

// The one table behind both panel tests, which read it in opposite directions. It is built on the
// first call and kept for the run, so the reference stays valid. A name may occur once within a
// panel, as panelControlIsNamed accepts exactly one control per row.
const std::vector<PanelRow>& PanelRows()
{
    static const std::vector<PanelRow> rows = [] {
        std::vector<PanelRow> r;
        const QString material = QStringLiteral("MaterialEditor");
        r.push_back({material, QStringLiteral("Colour material"), QAccessible::CheckBox});
        r.push_back({material, QStringLiteral("Front and back"), QAccessible::RadioButton});
        r.push_back({material, QStringLiteral("Separate back face"), QAccessible::RadioButton});
        // Two sides, each with four colours of five rows and a shininess, make 42 rows; with the
        // three above them the material panel has 45.
        for (const char* side : {"Front", "Back"}) {
            for (const char* part : {"ambient", "diffuse", "specular", "emission"})
                AddColourRows(r, material,
                              QLatin1String(side) + QLatin1Char(' ') + QLatin1String(part));
            r.push_back({material, QLatin1String(side) + QStringLiteral(" shininess"),
                         QAccessible::SpinBox});
        }
        const QString light = QStringLiteral("LightEditor");
        for (const char* axis : {"x", "y", "z"})
            r.push_back({light, QStringLiteral("Light position ") + QLatin1String(axis),
                         QAccessible::SpinBox});
        r.push_back({light, QStringLiteral("Directional light"), QAccessible::CheckBox});
        for (const char* axis : {"x", "y", "z"})
            r.push_back({light, QStringLiteral("Spot direction ") + QLatin1String(axis),
                         QAccessible::SpinBox});
        r.push_back({light, QStringLiteral("Spot cut-off"), QAccessible::SpinBox});
        r.push_back({light, QStringLiteral("No spot cone"), QAccessible::CheckBox});
        r.push_back({light, QStringLiteral("Spot exponent"), QAccessible::SpinBox});
        for (const char* factor : {"constant", "linear", "quadratic"})
            r.push_back({light, QStringLiteral("Attenuation ") + QLatin1String(factor),
                         QAccessible::SpinBox});
        // Full names, not a shared prefix, because the global ambient colour is set in this panel
        // but does not belong to the light.
        for (const char* colour :
             {"Light ambient", "Light diffuse", "Light specular", "Global ambient"})
            AddColourRows(r, light, QLatin1String(colour));
        r.push_back({light, QStringLiteral("Local viewer"), QAccessible::CheckBox});
        r.push_back({light, QStringLiteral("Two-sided"), QAccessible::CheckBox});
        return r;
    }();
    return rows;
}

}  // namespace

// The tests ask Qt for a widget's accessible interface and compare its text, role, value or state
// with what is expected, changing the form through clicks, actions or the interface itself. A test
// builds its own FormFixture, once per row where there is a table, so a panel opened or a colour
// changed does not carry over. The form's controls and the menu items are checked from tables
// written out here; the presets are checked against the model's own list.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void swatchIsAButtonThatTellsItsColour();
    void trackTellsTheExponent();
    void statusTextIsWhatIsSpoken();
    void menuItemsAreNamed_data();
    void menuItemsAreNamed();
    void everyPresetIsAnItemNamedForIt();
    void modelItemsSayWhichIsTicked();
    void panelControlIsNamed_data();
    void panelControlIsNamed();
    void panelHasNoControlOutsideTheTable_data();
    void panelHasNoControlOutsideTheTable();
};

// A row holds what is heard and what is seen. The description equals the hint except for the two
// swatches, Panel1 and Panel2, where the present colour is added in brackets. The texts are
// compared letter for letter, so a caption or hint changed in the form has to be changed here with
// its spelling.
void AccessibilityTest::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("hint");  // the form's own, unchanged

    struct Row {
        // The widget's object name, or one of the two "material." forms that Control understands.
        const char* control;
        const char* name;
        // Expected for the form as it starts, so a swatch's row also fixes its starting colour.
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

// Reads name and description through the accessible interface but the hint from the widget itself.
// This catches a description that was made to speak by changing the tool tip.
void AccessibilityTest::everyControlIsNamed()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, hint);
    FormFixture f;
    QWidget* widget = Control(*f.form, control);
    // Checked first, since the name comes from a table: a control renamed in the form fails here
    // with its old name instead of crashing below.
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
    // Asked for once and used to the end of the test, so the later readings show that the same
    // interface follows the swatch's colour.
    QAccessibleInterface* swatch = QAccessible::queryAccessibleInterface(form.Panel1);
    QCOMPARE(swatch->role(), QAccessible::Button);
    QCOMPARE(swatch->text(QAccessible::Value), QStringLiteral("red 98, green 190, blue 221"));

    // Pressed through the screen reader: the colour dialog opens, and the
    // colour chosen is what the swatch then tells.
    f.dialogs.colorAnswers.push_back(0x0000FFu);
    // The answer queued above is a colour with red in its lowest byte: 0x0000FF must come out as
    // red 255, green 0, blue 0, not as blue.
    QAccessibleActionInterface* actions = swatch->actionInterface();
    if (actions == nullptr)
        QFAIL("the swatch offers no actions");
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Exactly one dialog, so a press that did nothing and a press handled twice both fail.
    QCOMPARE(f.dialogs.colorDialogsOpenedOn.size(), size_t(1));
    QCOMPARE(swatch->text(QAccessible::Value), QStringLiteral("red 255, green 0, blue 0"));
    QCOMPARE(swatch->text(QAccessible::Description),
             QStringLiteral("select color (red 255, green 0, blue 0)"));
    // The tool tip must not pick up the colour that was added to the description.
    QCOMPARE(form.Panel1->toolTip(), QStringLiteral("select color"));
}

// The exponent told is 128 less the thumb's position, not the position itself: 10 gives 118, 40
// gives 88 and 127 gives 1. The scale therefore runs backwards, with the largest value at the left
// end, and setting a value has to turn it round again.
void AccessibilityTest::trackTellsTheExponent()
{
    FormFixture f;
    TForm1& form = *f.form;
    QAccessibleInterface* track = QAccessible::queryAccessibleInterface(form.track);
    QCOMPARE(track->role(), QAccessible::Slider);
    // A separate interface from the text: assistive tools may read the number here or the string
    // from QAccessible::Value, so both are compared.
    QAccessibleValueInterface* value = track->valueInterface();
    if (value == nullptr)
        QFAIL("the track offers no value");

    // Position 10 at start gives the exponent 118; the left end gives 128,
    // the right end 1.
    QCOMPARE(value->currentValue().toInt(), 118);
    QCOMPARE(track->text(QAccessible::Value), QStringLiteral("118"));
    QCOMPARE(value->maximumValue().toInt(), 128);
    QCOMPARE(value->minimumValue().toInt(), 1);
    // Moved through the widget this time, to see that the interface follows a change it did not
    // make.
    form.track->setValue(40);
    QCOMPARE(value->currentValue().toInt(), 88);
    QCOMPARE(track->text(QAccessible::Value), QStringLiteral("88"));

    // Set through the screen reader: the thumb goes where that exponent is.
    value->setCurrentValue(1);
    // 128 - 1 = 127. A value passed on without the conversion would leave the thumb at 1.
    QCOMPARE(form.track->value(), 127);
    // The frame drawn for it gives the material that exponent.
    GLfloat shininess = 0.0f;
    // Reads the state of the current OpenGL context, so it needs the frame to have been drawn by
    // now. The variable starts at 0, which a call that wrote nothing would leave there to fail the
    // comparison.
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    QCOMPARE(shininess, 1.0f);
}

void AccessibilityTest::statusTextIsWhatIsSpoken()
{
    FormFixture f;
    TForm1& form = *f.form;
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(form.Label2);
    // With no status to tell, the label's name is empty and not a fixed caption; after the click
    // the name is the text it shows.
    QCOMPARE(status->text(QAccessible::Name), QString());
    form.RotBut->click();
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Rotating ..."));
}

void AccessibilityTest::menuItemsAreNamed_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    // What the item's keys are said to be: its first shortcut, else its
    // underlined letter, in the caption's case.
    QTest::addColumn<QString>("keys");
    // Carried as an int, since a column's type has to be known to Qt's meta-type system; the test
    // converts the item's role in the same way.
    QTest::addColumn<int>("role");
    // One item of one menu. The menu's object name together with the item's name also makes the
    // row's title, such as "Edit1 Undo".
    struct Row {
        const char* menu;
        const char* name;
        const char* keys;
        QAccessible::Role role;
    };
    // clang-format off
    const Row rows[] = {
        {"Material1", "Edit Material...", "Alt+M",        QAccessible::MenuItem},
        {"Material1", "Presets",          "Alt+P",        QAccessible::MenuItem},
        {"Material1", "Edit Light...",    "Alt+L",        QAccessible::MenuItem},
        {"Edit1",     "Undo",             "Ctrl+Z",       QAccessible::MenuItem},
        {"Edit1",     "Redo",             "Ctrl+Shift+Z", QAccessible::MenuItem},
        {"Model1",    "Slab",             "Alt+S",        QAccessible::MenuItem},
        {"Model1",    "Sphere",           "Alt+p",        QAccessible::MenuItem},
        {"Model1",    "Cube",             "Alt+C",        QAccessible::MenuItem},
        {"Model1",    "Cylinder",         "Alt+y",        QAccessible::MenuItem},
        {"Model1",    "Cone",             "Alt+o",        QAccessible::MenuItem},
        {"Model1",    "Torus",            "Alt+T",        QAccessible::MenuItem},
        {"Model1",    "Teapot",           "Alt+e",        QAccessible::MenuItem},
        {"Model1",    "Open Model...",    "Alt+M",        QAccessible::MenuItem},
        {"View1",     "Reset View",       "Ctrl+0",       QAccessible::MenuItem},
    };
    // clang-format on
    for (const Row& row : rows)
        QTest::newRow((std::string(row.menu) + " " + row.name).c_str())
            << QString::fromLatin1(row.menu) << QString::fromLatin1(row.name)
            << QString::fromLatin1(row.keys) << int(row.role);
}

// Each item is a child of its menu's interface, named without the
// underlined letter's marker, with its shortcut.
void AccessibilityTest::menuItemsAreNamed()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, keys);
    QFETCH(int, role);
    FormFixture f;
    // Looked up by object name, so the first column must hold the menu's name in the form and not
    // the caption on the menu bar.
    auto* shown = f.form->findChild<QMenu*>(menu);
    QVERIFY2(shown != nullptr, qPrintable(menu));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(shown);
    QVERIFY(spoken != nullptr);
    QAccessibleInterface* item = nullptr;
    // Items are found by their spoken name and not by position, so separators and the order of the
    // menu do not matter. Should two items share a name, the later one is compared.
    for (int i = 0; i < spoken->childCount(); ++i)
        if (QAccessibleInterface* child = spoken->child(i);
            child != nullptr && child->text(QAccessible::Name) == name)
            item = child;
    if (item == nullptr) {
        QFAIL(qPrintable(QStringLiteral("no item named ") + name));
        return;  // QFAIL returns; said again for the static checks
    }
    QCOMPARE(int(item->role()), role);
    // Letter case counts: "Sphere" is reached by its p, so the text expected is "Alt+p", while
    // "Slab" gives "Alt+S".
    QCOMPARE(item->text(QAccessible::Accelerator), keys);
}

// The menu must match the list of presets one to one and in the same order. The count is compared
// first, so an additional item or a separator fails there, and the index used below stays within
// the list.
void AccessibilityTest::everyPresetIsAnItemNamedForIt()
{
    FormFixture f;
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(f.form->Presets1);
    QVERIFY(spoken != nullptr);
    const auto presets = MaterialPresets();
    QCOMPARE(spoken->childCount(), int(presets.size()));
    for (int i = 0; i < spoken->childCount(); ++i) {
        // A string_view need not end in a zero, so its length is passed along when it is made into
        // a QString.
        const std::string_view expected = presets[size_t(i)].Name;
        QCOMPARE(spoken->child(i)->text(QAccessible::Name),
                 QString::fromUtf8(expected.data(), qsizetype(expected.size())));
        QCOMPARE(spoken->child(i)->role(), QAccessible::MenuItem);
    }
}

// One row per control of both panels, titled by panel and name. The title is a temporary string,
// which newRow copies before it goes.
void AccessibilityTest::panelControlIsNamed_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    for (const PanelRow& row : PanelRows())
        QTest::newRow(qPrintable(row.panel + QLatin1Char(' ') + row.name))
            << row.panel << row.name << int(row.role);
}

// The panel opened from its menu item has one control of the row's name and
// role, which Tab reaches.
void AccessibilityTest::panelControlIsNamed()
{
    QFETCH(QString, panel);
    QFETCH(QString, name);
    QFETCH(int, role);
    FormFixture f;
    // Opened through the menu item as a user would, so a broken action fails the rows of that
    // panel as well.
    QWidget* shown = OpenPanel(*f.form, panel);
    QVERIFY(shown != nullptr);
    // A window may need a turn of the event loop to appear, so this retries for a while instead of
    // looking once.
    QTRY_VERIFY(shown->isVisible());
    // The panel itself is announced by its window title, before any of its controls.
    QCOMPARE(SpokenName(shown), shown->windowTitle());
    QList<QWidget*> named;
    for (QWidget* control : PanelControls(*shown))
        if (SpokenName(control) == name)
            named.append(control);
    // None means that the control is missing or named differently; two would leave a listener
    // unable to tell them apart. It also makes the front() below valid.
    QCOMPARE(named.size(), qsizetype(1));
    QCOMPARE(int(QAccessible::queryAccessibleInterface(named.front())->role()), role);
    // The policy is a set of flags, so the Tab bit is tested alone; a field that takes clicks or
    // the wheel as well still passes.
    QVERIFY((named.front()->focusPolicy() & Qt::TabFocus) != 0);
}

// One row per panel, named as OpenPanel and the table's panel field have it.
void AccessibilityTest::panelHasNoControlOutsideTheTable_data()
{
    QTest::addColumn<QString>("panel");
    QTest::newRow("material") << QStringLiteral("MaterialEditor");
    QTest::newRow("light") << QStringLiteral("LightEditor");
}

// A control added to a panel fails here until the table names it.
void AccessibilityTest::panelHasNoControlOutsideTheTable()
{
    QFETCH(QString, panel);
    FormFixture f;
    QWidget* shown = OpenPanel(*f.form, panel);
    QVERIFY(shown != nullptr);
    QStringList table;
    for (const PanelRow& row : PanelRows())
        if (row.panel == panel)
            table.append(row.name);
    // Controls without a name are kept as empty strings, which the table does not have, so a
    // forgotten name fails here too.
    QStringList spoken;
    for (QWidget* control : PanelControls(*shown))
        spoken.append(SpokenName(control));
    // The widget tree and the table are in different orders, so both are sorted. Duplicates stay
    // in, and a second control of the same name makes the lists differ. Roles are left to
    // panelControlIsNamed.
    spoken.sort();
    table.sort();
    QCOMPARE(spoken, table);
}

// The Model menu's items are said to be ticked or not, the look's model's
// alone ticked.
void AccessibilityTest::modelItemsSayWhichIsTicked()
{
    FormFixture f;
    TForm1& form = *f.form;
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(form.Model1);
    if (menu == nullptr) {
        QFAIL("the Model menu has no accessible interface");
        return;
    }
    // Collects the names of the ticked items anew at each call, reading their state as it is then.
    // It returns a list and not a single name, so two items ticked at once, or none, fail the
    // comparison.
    const auto ticked = [menu] {
        QStringList names;
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* item = menu->child(i);
            // Both flags are needed: an item such as "Open Model..." that is not announced as
            // checkable must not count as a ticked model.
            if (item != nullptr && item->state().checkable && item->state().checked)
                names << item->text(QAccessible::Name);
        }
        return names;
    };
    QCOMPARE(ticked(), QStringList{QStringLiteral("Slab")});
    // Changed through the menu's own action first: the tick must move to "Cylinder" and leave
    // "Slab".
    form.ShapeItems[1]->trigger();
    QCOMPARE(ticked(), QStringList{QStringLiteral("Cylinder")});
    // The sphere is switched on with the check box on the form, not from the menu, and the menu
    // has to follow with the tick on "Sphere" alone.
    form.CheckBox1->click();
    QCOMPARE(ticked(), QStringList{QStringLiteral("Sphere")});
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
