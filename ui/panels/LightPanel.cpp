/*
 * Builds the window of fields for a light and its light model, and keeps light_ and those fields
 * in step. A user's change to a field runs a small lambda through Edit, which alters light_,
 * writes the whole light back to the fields and emits LightEdited. A light from the owner enters
 * at SetLight, which fills the same fields without that signal. The constructor makes the fields
 * first, connects them, and only then calls WatchFields and SetLight, since both need the fields
 * to exist.
 */
#include "ui/panels/LightPanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/panels/RgbaField.h"

namespace {

// The most a coordinate of the light's position may be, in model units: far
// beyond the camera's 4, well inside what single precision keeps exact.
constexpr double PositionLimit = 1000.0;
// The fields with this limit start at 0 because OpenGL refuses negative factors. The light is
// divided by constant + linear * d + quadratic * d * d, so 1, 0 and 0.25 at distance 2 leave half
// of it.
constexpr double AttenuationLimit = 100.0;
// The cone's half angle as OpenGL takes it: 0..90 degrees (180 is no cone).
constexpr double WidestCone = 90.0;

// Three fields in a row, named `name` x, y and z (or the names given).
std::array<QDoubleSpinBox*, 3> Triple(const QString& name, const std::array<const char*, 3>& parts,
                                      double minimum, double maximum, QWidget* parent,
                                      QFormLayout* form, const QString& label)
{
    std::array<QDoubleSpinBox*, 3> fields = {};
    auto* row = new QHBoxLayout;
    for (size_t i = 0; i < fields.size(); ++i) {
        // "Light position" and "x" give "Light position x". The order of the parts is the index
        // order in which the handlers and SetLight use the fields.
        fields[i] = NumberField(name + QLatin1Char(' ') + QLatin1String(parts[i]), minimum, maximum,
                                3, parent);
        row->addWidget(fields[i]);
    }
    form->addRow(label, row);
    return fields;
}

// The blocker holds back valueChanged until the function returns. A spin box rounds a value to its
// decimals and holds it within its range; unblocked, it would send that altered number through
// Edit, overwrite the exact one in light_ and announce an edit nobody made.
void ShowNumber(QDoubleSpinBox* field, double value)
{
    const QSignalBlocker quiet(field);
    field->setValue(value);
}

// An unblocked tick would run its handler, and so Edit, while SetLight is still filling the
// fields.
void ShowTick(QCheckBox* box, bool on)
{
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

}  // namespace

LightPanel::LightPanel(Dialogs& dialogs, QWidget* owner)
    : PanelWindow(QStringLiteral("Light"), owner)
{
    auto* layout = new QVBoxLayout(this);
    auto* lightGroup = new QGroupBox(QStringLiteral("GL_LIGHT1, in model coordinates"), this);
    auto* form = new QFormLayout(lightGroup);
    const std::array<const char*, 3> xyz = {"x", "y", "z"};
    Position = Triple(QStringLiteral("Light position"), xyz, -PositionLimit, PositionLimit,
                      lightGroup, form, QStringLiteral("Position"));
    Directional =
        new QCheckBox(QStringLiteral("&Directional (w = 0): shining from x, y, z"), lightGroup);
    Directional->setAccessibleName(QStringLiteral("Directional light"));
    form->addRow(QString(), Directional);
    Direction = Triple(QStringLiteral("Spot direction"), xyz, -PositionLimit, PositionLimit,
                       lightGroup, form, QStringLiteral("Spot direction"));
    Cutoff = NumberField(QStringLiteral("Spot cut-off"), 0.0, WidestCone, 2, lightGroup);
    NoCone = new QCheckBox(QStringLiteral("&No cone (180)"), lightGroup);
    NoCone->setAccessibleName(QStringLiteral("No spot cone"));
    auto* cone = new QHBoxLayout;
    cone->addWidget(Cutoff);
    cone->addWidget(NoCone);
    form->addRow(QStringLiteral("Cut-off (degrees)"), cone);
    // The exponent shares its upper limit with a material's shininess, as the two have the same
    // range in OpenGL.
    Exponent = NumberField(QStringLiteral("Spot exponent"), 0.0, MaximumShininess, 2, lightGroup);
    form->addRow(QStringLiteral("Spot exponent"), Exponent);
    Attenuation = Triple(QStringLiteral("Attenuation"), {"constant", "linear", "quadratic"}, 0.0,
                         AttenuationLimit, lightGroup, form,
                         QStringLiteral("Attenuation (constant, linear, quadratic)"));
    Ambient = new RgbaField(QStringLiteral("Light ambient"), dialogs, lightGroup);
    Diffuse = new RgbaField(QStringLiteral("Light diffuse"), dialogs, lightGroup);
    Specular = new RgbaField(QStringLiteral("Light specular"), dialogs, lightGroup);
    form->addRow(QStringLiteral("Ambient"), Ambient);
    form->addRow(QStringLiteral("Diffuse"), Diffuse);
    form->addRow(QStringLiteral("Specular"), Specular);
    layout->addWidget(lightGroup);

    auto* modelGroup = new QGroupBox(QStringLiteral("Light model"), this);
    auto* modelForm = new QFormLayout(modelGroup);
    GlobalAmbient = new RgbaField(QStringLiteral("Global ambient"), dialogs, modelGroup);
    modelForm->addRow(QStringLiteral("Global ambient"), GlobalAmbient);
    LocalViewer = new QCheckBox(QStringLiteral("&Local viewer"), modelGroup);
    TwoSided = new QCheckBox(QStringLiteral("&Two-sided"), modelGroup);
    modelForm->addRow(QString(), LocalViewer);
    modelForm->addRow(QString(), TwoSided);
    layout->addWidget(modelGroup);

    // The handlers take i by value because they outlive the loop. The inner lambdas may capture by
    // reference, since Edit runs them before it returns.
    for (size_t i = 0; i < 3; ++i) {
        connect(Position[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
            Edit([&](SceneLight& l) { l.Light.Position[i] = static_cast<float>(v); });
        });
        connect(Direction[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
            Edit([&](SceneLight& l) { l.Light.Direction[i] = static_cast<float>(v); });
        });
        connect(Attenuation[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
            Edit([&](SceneLight& l) { l.Light.Attenuation[i] = static_cast<float>(v); });
        });
    }
    // Only w changes, and x, y and z keep their numbers: (3, 4, 0, 1) becomes (3, 4, 0, 0), a
    // light from that direction, and unticking makes it the point again.
    connect(Directional, &QCheckBox::toggled, this, [this](bool on) {
        Edit([on](SceneLight& l) { l.Light.Position[3] = on ? 0.0f : 1.0f; });
    });
    connect(Cutoff, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        Edit([v](SceneLight& l) { l.Light.Cutoff = static_cast<float>(v); });
    });
    // Unticking takes the number still in the Cutoff field, which SetLight leaves alone while
    // there is no cone. With 30 in the field, ticking disables it and unticking gives 30 degrees
    // again.
    connect(NoCone, &QCheckBox::toggled, this, [this](bool on) {
        Edit([this, on](SceneLight& l) {
            l.Light.Cutoff = on ? NoSpotCutoff : static_cast<float>(Cutoff->value());
        });
    });
    connect(Exponent, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        Edit([v](SceneLight& l) { l.Light.Exponent = static_cast<float>(v); });
    });
    connect(Ambient, &RgbaField::Changed, this,
            [this](const Rgba& c) { Edit([&](SceneLight& l) { l.Light.Ambient = c; }); });
    connect(Diffuse, &RgbaField::Changed, this,
            [this](const Rgba& c) { Edit([&](SceneLight& l) { l.Light.Diffuse = c; }); });
    connect(Specular, &RgbaField::Changed, this,
            [this](const Rgba& c) { Edit([&](SceneLight& l) { l.Light.Specular = c; }); });
    connect(GlobalAmbient, &RgbaField::Changed, this,
            [this](const Rgba& c) { Edit([&](SceneLight& l) { l.Model.GlobalAmbient = c; }); });
    connect(LocalViewer, &QCheckBox::toggled, this,
            [this](bool on) { Edit([on](SceneLight& l) { l.Model.LocalViewer = on; }); });
    connect(TwoSided, &QCheckBox::toggled, this,
            [this](bool on) { Edit([on](SceneLight& l) { l.Model.TwoSided = on; }); });
    WatchFields();
    SetLight(light_);
}

// light_ changes first, then SetLight brings dependent fields into line, such as whether Cutoff is
// enabled. The signal comes last, so a listener that calls Light() gets the new light, and it may
// call SetLight in turn without starting a loop.
template <class Change> void LightPanel::Edit(Change change)
{
    change(light_);
    SetLight(light_);
    emit LightEdited(light_, Dragging());
}

void LightPanel::SetLight(const SceneLight& light)
{
    light_ = light;
    const SpotLight& spot = light.Light;
    for (size_t i = 0; i < 3; ++i) {
        ShowNumber(Position[i], spot.Position[i]);
        ShowNumber(Direction[i], spot.Direction[i]);
        ShowNumber(Attenuation[i], spot.Attenuation[i]);
    }
    ShowTick(Directional, spot.IsDirectional());
    // The NoCone handler stores this same constant, so an exact comparison finds it again. Writing
    // it to the field would replace the angle kept there for unticking.
    const bool cone = spot.Cutoff != NoSpotCutoff;
    ShowTick(NoCone, !cone);
    Cutoff->setEnabled(cone);
    if (cone)
        ShowNumber(Cutoff, spot.Cutoff);
    ShowNumber(Exponent, spot.Exponent);
    Ambient->SetValue(spot.Ambient);
    Diffuse->SetValue(spot.Diffuse);
    Specular->SetValue(spot.Specular);
    GlobalAmbient->SetValue(light.Model.GlobalAmbient);
    ShowTick(LocalViewer, light.Model.LocalViewer);
    ShowTick(TwoSided, light.Model.TwoSided);
}
