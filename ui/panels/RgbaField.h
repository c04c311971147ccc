#pragma once

#include <array>

#include <QWidget>

#include "model/SurfaceMaterial.h"

class Dialogs;
class QDoubleSpinBox;
class QToolButton;

// One colour of the material or the light: a button that opens the colour
// dialog on it and four numeric fields, red, green, blue and alpha, each
// 0..1. Its accessible names are `name` and `name` + " red" and so on.
class RgbaField : public QWidget {
    Q_OBJECT
public:
    RgbaField(const QString& name, Dialogs& dialogs, QWidget* parent = nullptr);

    Rgba Value() const { return value_; }
    // Shows `value` without announcing a change.
    void SetValue(const Rgba& value);

    QToolButton* ColourButton() const { return button_; }
    QDoubleSpinBox* Component(int index) const { return fields_.at(size_t(index)); }

signals:
    // The user changed the colour, by the dialog or a field.
    void Changed(const Rgba& value);

private:
    void ChooseColour();
    void ShowColour();

    Dialogs& dialogs_;
    QToolButton* button_ = nullptr;
    std::array<QDoubleSpinBox*, 4> fields_ = {};
    Rgba value_ = {0.0f, 0.0f, 0.0f, 1.0f};
};

// A numeric field of the panels: `decimals` places from `minimum` to
// `maximum`, the value sent while typing only when the text is complete.
QDoubleSpinBox* NumberField(const QString& name, double minimum, double maximum, int decimals,
                            QWidget* parent);
