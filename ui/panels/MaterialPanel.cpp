/*
 * Shows a surface material as two columns of fields, one for each side, and turns each edit into a
 * whole new material. A field's handler passes a change to Edit, which applies it to material_,
 * copies the front over the back when the sides are alike, refreshes the window through
 * SetMaterial and emits MaterialEdited. SetMaterial is also the owner's way in and does not emit
 * that signal. Some edits also switch a mode off, so the mode line and tick boxes are refreshed
 * along with the numbers.
 */
#include "ui/panels/MaterialPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/panels/RgbaField.h"

MaterialPanel::MaterialPanel(Dialogs& dialogs, QWidget* owner)
    : PanelWindow(QStringLiteral("Material"), owner)
{
    auto* layout = new QVBoxLayout(this);
    ModeLine = new QLabel(this);
    ModeLine->setAccessibleName(QStringLiteral("Mode in force"));
    ModeLine->setWordWrap(true);
    layout->addWidget(ModeLine);
    ColorMaterialBox = new QCheckBox(
        QStringLiteral("&Colour material: ambient and diffuse follow the material colour"), this);
    ColorMaterialBox->setAccessibleName(QStringLiteral("Colour material"));
    layout->addWidget(ColorMaterialBox);

    auto* sides = new QHBoxLayout;
    FrontAndBack = new QRadioButton(QStringLiteral("Front &and back"), this);
    SeparateBack = new QRadioButton(QStringLiteral("Separate &back face"), this);
    auto* sideGroup = new QButtonGroup(this);
    sideGroup->addButton(FrontAndBack);
    sideGroup->addButton(SeparateBack);
    sides->addWidget(FrontAndBack);
    sides->addWidget(SeparateBack);
    layout->addLayout(sides);

    auto* faces = new QHBoxLayout;
    Front = MakeFace(QStringLiteral("Front"), false, dialogs);
    Back = MakeFace(QStringLiteral("Back"), true, dialogs);
    faces->addWidget(Front.Group);
    faces->addWidget(Back.Group);
    layout->addLayout(faces);

    connect(ColorMaterialBox, &QCheckBox::toggled, this,
            [this](bool on) { Edit([on](SurfaceMaterial& m) { m.ColorMaterial = on; }); });
    // Only one of the two radio buttons is connected. They are exclusive, so choosing either one
    // toggles SeparateBack, and a second connection would announce the same choice twice.
    connect(SeparateBack, &QRadioButton::toggled, this,
            [this](bool on) { Edit([on](SurfaceMaterial& m) { m.SeparateBack = on; }); });
    WatchFields();
    SetMaterial(material_);
}

// Both sides share this code, and `back` alone decides where an edit lands. The handlers keep
// their own copy of faceOf, since they run long after this method has returned.
MaterialPanel::FaceFields MaterialPanel::MakeFace(const QString& side, bool back, Dialogs& dialogs)
{
    FaceFields fields;
    fields.Group = new QGroupBox(side, this);
    auto* form = new QFormLayout(fields.Group);
    const auto field = [&](const QString& what) {
        return new RgbaField(side + QLatin1Char(' ') + what, dialogs, fields.Group);
    };
    fields.Ambient = field(QStringLiteral("ambient"));
    fields.Diffuse = field(QStringLiteral("diffuse"));
    fields.Specular = field(QStringLiteral("specular"));
    fields.Emission = field(QStringLiteral("emission"));
    fields.Shininess =
        NumberField(side + QStringLiteral(" shininess"), 0.0, MaximumShininess, 4, fields.Group);
    form->addRow(QStringLiteral("Ambient"), fields.Ambient);
    form->addRow(QStringLiteral("Diffuse"), fields.Diffuse);
    form->addRow(QStringLiteral("Specular"), fields.Specular);
    form->addRow(QStringLiteral("Emission"), fields.Emission);
    form->addRow(QStringLiteral("Shininess"), fields.Shininess);

    // The side an edit goes to: the back has values of its own only when
    // separate; otherwise both sides take the front's.
    const auto faceOf = [back](SurfaceMaterial& m) -> FaceMaterial& {
        return back ? m.Back : m.Front;
    };
    // Setting ambient or diffuse apart ends colour material; setting the
    // front's specular colour or exponent, their following the swatch and
    // the track.
    connect(fields.Ambient, &RgbaField::Changed, this, [this, faceOf](const Rgba& c) {
        // With colour material off, the other of the two colours stays as material_ last held it,
        // so editing ambient does not disturb diffuse.
        Edit([&](SurfaceMaterial& m) {
            m.ColorMaterial = false;
            faceOf(m).Ambient = c;
        });
    });
    connect(fields.Diffuse, &RgbaField::Changed, this, [this, faceOf](const Rgba& c) {
        Edit([&](SurfaceMaterial& m) {
            m.ColorMaterial = false;
            faceOf(m).Diffuse = c;
        });
    });
    connect(fields.Specular, &RgbaField::Changed, this, [this, faceOf, back](const Rgba& c) {
        Edit([&](SurfaceMaterial& m) {
            // On the front `back` is false, so the flag becomes false; on the back it is true, so
            // the flag keeps its value. The flag concerns the front only, as the mode line says.
            m.SwatchSpecular = m.SwatchSpecular && back;
            faceOf(m).Specular = c;
        });
    });
    connect(fields.Emission, &RgbaField::Changed, this, [this, faceOf](const Rgba& c) {
        Edit([&](SurfaceMaterial& m) { faceOf(m).Emission = c; });
    });
    connect(fields.Shininess, &QDoubleSpinBox::valueChanged, this,
            [this, faceOf, back](double value) {
                Edit([&](SurfaceMaterial& m) {
                    m.SwatchSpecular = m.SwatchSpecular && back;
                    faceOf(m).Shininess = static_cast<float>(value);
                });
            });
    return fields;
}

// The change runs before the copy, so the copy sees a new SeparateBack at once. With shininess 20
// in front and 50 behind, choosing "Front and back" makes the back 20 too; the 50 is gone, and
// choosing "Separate back face" next starts from 20.
template <class Change> void MaterialPanel::Edit(Change change)
{
    change(material_);
    // The front's values stand for the back while both sides are alike.
    if (!material_.SeparateBack)
        material_.Back = material_.Front;
    SetMaterial(material_);
    emit MaterialEdited(material_, Dragging());
}

void MaterialPanel::SetMaterial(const SurfaceMaterial& material)
{
    material_ = material;
    {
        // All three blockers must last until both radio buttons are set, because setting one can
        // flip the other. Going from separate to alike, setChecked(false) on SeparateBack does
        // nothing, as an exclusive group keeps its checked button; checking FrontAndBack is what
        // then unchecks it.
        const QSignalBlocker quietBox(ColorMaterialBox);
        const QSignalBlocker quietSeparate(SeparateBack);
        const QSignalBlocker quietBoth(FrontAndBack);
        ColorMaterialBox->setChecked(material.ColorMaterial);
        SeparateBack->setChecked(material.SeparateBack);
        FrontAndBack->setChecked(!material.SeparateBack);
    }
    ShowFace(Front, material.Front);
    // While the sides are alike the back shows the front's values, even if the material given
    // holds others in Back.
    ShowFace(Back, material.SeparateBack ? material.Back : material.Front);
    Back.Group->setEnabled(material.SeparateBack);
    ShowMode();
}

void MaterialPanel::ShowFace(const FaceFields& fields, const FaceMaterial& face)
{
    fields.Ambient->SetValue(face.Ambient);
    fields.Diffuse->SetValue(face.Diffuse);
    fields.Specular->SetValue(face.Specular);
    fields.Emission->SetValue(face.Emission);
    // Unblocked, a shininess merely shown on the front would run the edit handler and clear
    // SwatchSpecular.
    const QSignalBlocker quiet(fields.Shininess);
    fields.Shininess->setValue(face.Shininess);
}

// Reads material_, so it must run after SetMaterial has stored the new one.
void MaterialPanel::ShowMode()
{
    QString mode = material_.ColorMaterial
                       ? QStringLiteral("Colour material: ambient and diffuse follow the "
                                        "material colour.")
                       : QStringLiteral("Own ambient and diffuse: colour material is off.");
    mode += material_.SwatchSpecular
                ? QStringLiteral(" Front specular and shininess follow the swatch and the track.")
                : QStringLiteral(" Front specular and shininess are the material's own.");
    mode += material_.SeparateBack ? QStringLiteral(" The back face has values of its own.")
                                   : QStringLiteral(" Back faces are drawn as the front.");
    ModeLine->setText(mode);
}
