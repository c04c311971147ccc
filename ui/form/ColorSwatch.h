#pragma once

#include <cstdint>

#include <QFrame>

#include "ui/dialogs/ColorValue.h"

// A sunken panel showing one colour that reports clicks.
class ColorSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    // 0x00BBGGRR, as the colour dialog hands colours over.
    uint32_t Color() const { return color_; }
    void SetColor(uint32_t color);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Draws the style's focus frame inside the bevel while the swatch has
    // the focus.
    void paintEvent(QPaintEvent* event) override;
    // Keeps the description for screen readers when the hint changes.
    bool event(QEvent* event) override;

private:
    // Screen readers hear the hint and the colour shown.
    void DescribeForScreenReaders();

    uint32_t color_ = 0;
};

// A 0x00BBGGRR colour in words: "red 98, green 190, blue 221".
QString ColorText(uint32_t value);
