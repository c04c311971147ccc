/*
 * Keeps one colour as four floats in value_ and shows it as a swatch on a button and as digits in
 * four spin boxes. An edit in a spin box updates value_, then the swatch, then emits Changed; a
 * colour picked in the dialog goes through SetValue, which emits nothing, so ChooseColour emits
 * Changed itself. The exact colour is in value_, since the spin boxes round to three decimals.
 */
#include "ui/panels/RgbaField.h"

#include <cmath>

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

#include "ui/dialogs/ColorValue.h"
#include "ui/dialogs/Dialogs.h"

namespace {

const char* const ComponentNames[] = {"red", "green", "blue", "alpha"};

// Clamping first keeps a fraction outside 0..1 within a byte; 0.5 gives 127.5, which lround takes
// to 128.
int Byte(float fraction)
{
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

QDoubleSpinBox* NumberField(const QString& name, double minimum, double maximum, int decimals,
                            QWidget* parent)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setRange(minimum, maximum);
    field->setDecimals(decimals);
    field->setSingleStep(decimals > 2 ? 0.01 : 1.0);
    field->setKeyboardTracking(false);
    field->setAccessibleName(name);
    field->setToolTip(name);
    return field;
}

RgbaField::RgbaField(const QString& name, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    button_ = new QToolButton(this);
    button_->setAccessibleName(name);
    button_->setToolTip(name + QStringLiteral(": choose a colour"));
    button_->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(button_);
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i] = NumberField(name + QLatin1Char(' ') + QLatin1String(ComponentNames[i]), 0.0,
                                 1.0, 3, this);
        row->addWidget(fields_[i]);
        // Only the component edited changes: the others keep their digits
        // beyond the fields' three.
        connect(fields_[i], &QDoubleSpinBox::valueChanged, this, [this, i](double component) {
            value_[i] = static_cast<float>(component);
            ShowColour();
            emit Changed(value_);
        });
    }
    connect(button_, &QToolButton::clicked, this, &RgbaField::ChooseColour);
    // New spin boxes stand at 0, so this brings the alpha field to value_'s default of 1 and draws
    // the first swatch.
    SetValue(value_);
}

void RgbaField::SetValue(const Rgba& value)
{
    value_ = value;
    for (size_t i = 0; i < fields_.size(); ++i) {
        // Unblocked, setValue would run the valueChanged handler, which would write the rounded
        // 0.333 over a component of 0.33333 and emit Changed.
        const QSignalBlocker quiet(fields_[i]);
        fields_[i]->setValue(value[i]);
    }
    ShowColour();
}

void RgbaField::ShowColour()
{
    const Rgba& value = value_;
    QPixmap swatch(24, 16);
    swatch.fill(QColor(Byte(value[0]), Byte(value[1]), Byte(value[2])));
    button_->setIcon(swatch);
}

void RgbaField::ChooseColour()
{
    const Rgba value = value_;
    const QColor initial(Byte(value[0]), Byte(value[1]), Byte(value[2]));
    const std::optional<uint32_t> chosen = dialogs_.ChooseColor(window(), ValueFromColor(initial));
    if (!chosen)
        return;
    const QColor colour = ColorFromValue(*chosen);
    // The dialog chooses red, green and blue; the alpha stays.
    SetValue({static_cast<float>(colour.redF()), static_cast<float>(colour.greenF()),
              static_cast<float>(colour.blueF()), value[3]});
    emit Changed(value_);
}
