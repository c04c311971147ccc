#pragma once

#include "model/SurfaceMaterial.h"
#include "ui/panels/PanelWindow.h"

class Dialogs;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class RgbaField;

// "Edit Material": the whole material, front and back, as numbers and
// colours. It shows what it is given and tells each edit as the material it
// makes; the owner decides what becomes of it.
class MaterialPanel : public PanelWindow {
    Q_OBJECT
public:
    MaterialPanel(Dialogs& dialogs, QWidget* owner);

    // Shows `material` as it is drawn: under colour material, the ambient
    // and diffuse it is given are the current colour's. Announces nothing.
    void SetMaterial(const SurfaceMaterial& material);
    const SurfaceMaterial& Material() const { return material_; }

    // The line that says which mode is in force.
    QLabel* ModeLine = nullptr;
    QCheckBox* ColorMaterialBox = nullptr;
    QRadioButton* FrontAndBack = nullptr;
    QRadioButton* SeparateBack = nullptr;

    // One side's fields.
    struct FaceFields {
        QGroupBox* Group = nullptr;
        RgbaField* Ambient = nullptr;
        RgbaField* Diffuse = nullptr;
        RgbaField* Specular = nullptr;
        RgbaField* Emission = nullptr;
        QDoubleSpinBox* Shininess = nullptr;
    };
    FaceFields Front;
    FaceFields Back;

signals:
    // The user changed the material to `material`; `dragging` while a
    // mouse button is held on a field.
    void MaterialEdited(const SurfaceMaterial& material, bool dragging);

private:
    FaceFields MakeFace(const QString& side, bool back, Dialogs& dialogs);
    void ShowFace(const FaceFields& fields, const FaceMaterial& face);
    void ShowMode();
    // Applies `change` to the material and announces it.
    template <class Change> void Edit(Change change);

    SurfaceMaterial material_;
};
