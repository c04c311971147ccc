#pragma once

#include <QProxyStyle>

// The application's style, with the icons of a menu bar's or tool bar's
// extension button (the arrows shown when not every item fits) drawn rather
// than read from Qt's picture files: the menu bar asks for its icon when it is
// made, and in Qt 6.4 reading a picture file loads every one of Qt's image
// format plug-ins first.
class DrawnExtensionIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The style named `key` (QStyleFactory), with the icons drawn.
    explicit DrawnExtensionIconStyle(const QString& key);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes the application's style draw its extension icons, once; before the
// first menu bar is made.
void DrawExtensionIcons();
