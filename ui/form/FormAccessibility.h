#pragma once

class QSlider;

// What screen readers are told about the form's own kinds of control, beyond
// the names and descriptions set where the controls are made: a colour
// swatch is a button whose value is its colour, and a track marked with
// AnnounceShininess gives the specular exponent as its value rather than its
// position. Installed once per process, before the first control is asked
// about.
void InstallFormAccessibility();

// Marks the "Specular factor" track: its value is announced as the exponent
// it gives, 128 at the left end down to 1 at the right.
void AnnounceShininess(QSlider& track);
