#pragma once

// The program's icon (resources/icons/orvanta.svg, compiled in), drawn at the sizes window managers,
// task switchers and the About section ask for. Set as the application's window icon, every window
// carries it.

#include <QIcon>

namespace orvanta {

class AppIcon {
public:
    static QIcon icon();
    // Makes it the icon of every window of the program; needs a QGuiApplication.
    static void install();
};

} // namespace orvanta
