#pragma once

#include <QPixmap>
#include <QProxyStyle>

// The application's style, reading none of Qt's picture files the way Qt
// would: in Qt 6.4 reading a picture file whose format is not named loads
// every one of Qt's image format plug-ins first, to ask each whether it
// reads the file. The icons of a menu bar's or tool bar's extension button
// (the arrows shown when not every item fits), which the menu bar asks for
// when it is made, are drawn; Fusion's group box frame, drawn from a PNG of
// its own, is drawn from the same picture read as PNG.
class DrawnExtensionIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The style named `key` (QStyleFactory), with the icons drawn.
    explicit DrawnExtensionIconStyle(const QString& key);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    // Fusion's group box frame, read as PNG; null with another base style or
    // when it cannot be read (the base style then draws the frame).
    QPixmap groupBoxFrame_;
};

// Makes the application's style draw its extension icons, once; before the
// first menu bar is made.
void DrawExtensionIcons();
