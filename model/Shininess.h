#pragma once

// GL_SHININESS for a "Specular factor" position: 128 - position.
constexpr float ShininessFromTrack(int position)
{
    return static_cast<float>(128 - position);
}

// The angle in degrees between the mirror direction and the direction at
// which a specular highlight of this exponent falls to half its brightness:
// acos(0.5^(1/exponent)).
double HighlightHalfAngle(double exponent);
