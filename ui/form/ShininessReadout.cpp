/*
 * Builds the text for a track position, asks the style where the thumb is, and shows the one at
 * the other in a tool tip.
 */
#include "ui/form/ShininessReadout.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

#include "model/Shininess.h"

QString ShininessReadoutText(int position)
{
    const float exponent = ShininessFromTrack(position);
    return QStringLiteral("GL_SHININESS %1: half brightness at %2\u00B0")
        .arg(int(exponent))
        .arg(HighlightHalfAngle(exponent), 0, 'f', 1);
}

QRect TrackThumbRect(const QSlider& track)
{
    // QSlider's own initStyleOption is protected, so the option is filled by hand from the track's
    // public state.
    QStyleOptionSlider option;
    option.initFrom(&track);
    option.orientation = track.orientation();
    option.minimum = track.minimum();
    option.maximum = track.maximum();
    option.sliderPosition = track.sliderPosition();
    option.sliderValue = track.value();
    option.tickPosition = track.tickPosition();
    option.subControls = QStyle::SC_SliderHandle;
    return track.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                         &track);
}

void ShowShininessReadout(QSlider& track)
{
    // Text and place both use sliderPosition, which follows the thumb even while value lags behind
    // in a drag without tracking.
    QToolTip::showText(track.mapToGlobal(TrackThumbRect(track).topLeft()),
                       ShininessReadoutText(track.sliderPosition()), &track);
}
