#include "ui/form/FormAccessibility.h"

#include <QAccessibleWidget>
#include <QSlider>

#include "model/Shininess.h"
#include "ui/form/ColorSwatch.h"

namespace {

const char* const ShininessMark = "announcesShininess";

// A swatch opens the colour dialog when pressed, so it is a button; its
// value is the colour it shows.
class SwatchAccessible : public QAccessibleWidget {
public:
    explicit SwatchAccessible(ColorSwatch* swatch) : QAccessibleWidget(swatch, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return ColorText(swatch()->Color());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            emit swatch()->clicked();
    }

private:
    ColorSwatch* swatch() const { return static_cast<ColorSwatch*>(widget()); }
};

// The track's position runs against the exponent it gives: the value told
// is the exponent, and setting it moves the thumb to the place that gives it.
class ShininessAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ShininessAccessible(QSlider* track) : QAccessibleWidget(track, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(Exponent(track()->value()));
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Exponent(track()->value()); }
    void setCurrentValue(const QVariant& value) override
    {
        // Exponent(p) = Exponent(0) - p, so the place for an exponent is the
        // same difference.
        track()->setValue(Exponent(track()->minimum()) - value.toInt());
    }
    QVariant maximumValue() const override { return Exponent(track()->minimum()); }
    QVariant minimumValue() const override { return Exponent(track()->maximum()); }
    QVariant minimumStepSize() const override { return 1; }

private:
    static int Exponent(int position) { return int(ShininessFromTrack(position)); }
    QSlider* track() const { return static_cast<QSlider*>(widget()); }
};

QAccessibleInterface* FormAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ColorSwatch"))
        return new SwatchAccessible(static_cast<ColorSwatch*>(object));
    if (className == QLatin1String("QSlider") && object->property(ShininessMark).toBool())
        return new ShininessAccessible(static_cast<QSlider*>(object));
    return nullptr;
}

}  // namespace

void InstallFormAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(FormAccessibleFactory);
        return true;
    }();
    static_cast<void>(installed);
}

void AnnounceShininess(QSlider& track)
{
    track.setProperty(ShininessMark, true);
}
