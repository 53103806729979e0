#include "ui/AppIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace orvanta {

namespace {
// Drawn ahead at each size a window manager or the About section (64 points, twice that on a
// dense screen) picks, so none is a scaled copy of another.
constexpr int kSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };
constexpr char kIconPath[] = ":/ui/icons/orvanta.svg";
} // namespace

QIcon AppIcon::icon()
{
    QSvgRenderer renderer { QString::fromLatin1(kIconPath) };
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (int side : kSizes) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, side, side));
        p.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void AppIcon::install()
{
    QGuiApplication::setWindowIcon(icon());
}

} // namespace orvanta
