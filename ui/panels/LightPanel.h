#pragma once

#include <array>

#include "model/SceneLight.h"
#include "ui/panels/PanelWindow.h"

class Dialogs;
class QCheckBox;
class QDoubleSpinBox;
class RgbaField;

// "Edit Light": GL_LIGHT1 and the light model as numbers and colours. The
// light's position and direction are in the model's coordinates, so they
// turn with it.
class LightPanel : public PanelWindow {
    Q_OBJECT
public:
    LightPanel(Dialogs& dialogs, QWidget* owner);

    // Shows `light`; announces nothing.
    void SetLight(const SceneLight& light);
    const SceneLight& Light() const { return light_; }

    std::array<QDoubleSpinBox*, 3> Position = {};
    QCheckBox* Directional = nullptr;
    std::array<QDoubleSpinBox*, 3> Direction = {};
    QDoubleSpinBox* Cutoff = nullptr;
    QCheckBox* NoCone = nullptr;
    QDoubleSpinBox* Exponent = nullptr;
    std::array<QDoubleSpinBox*, 3> Attenuation = {};
    RgbaField* Ambient = nullptr;
    RgbaField* Diffuse = nullptr;
    RgbaField* Specular = nullptr;
    RgbaField* GlobalAmbient = nullptr;
    QCheckBox* LocalViewer = nullptr;
    QCheckBox* TwoSided = nullptr;

signals:
    // The user changed the light to `light`; `dragging` while a mouse
    // button is held on a field.
    void LightEdited(const SceneLight& light, bool dragging);

private:
    template <class Change> void Edit(Change change);

    SceneLight light_;
};
