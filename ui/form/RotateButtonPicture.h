#pragma once

#include <QImage>
#include <QPixmap>

// The rotate tool's 30 x 30 picture: a light grey ball with a black outline
// and three dark-blue axes with black arrow heads (up, right, toward the
// lower left), on a ground of one colour.
QImage RotateButtonImage();

// The picture as the button shows it: the ground, the colour of the lower-left
// pixel, is transparent.
QPixmap RotateButtonPixmap();
