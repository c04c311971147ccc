#pragma once

#include <QRect>
#include <QString>

class QSlider;

// What the "Specular factor" readout says for a track position: the exponent
// the frame uses and the angle at which its highlight falls to half
// brightness, e.g. "GL_SHININESS 118: half brightness at 6.2°".
QString ShininessReadoutText(int position);

// Where the track's thumb is, in the track's own pixels.
QRect TrackThumbRect(const QSlider& track);

// Shows the readout in a tool tip at the track's thumb.
void ShowShininessReadout(QSlider& track);
