#pragma once

// The error banner of the open card: a warning symbol and the message on a soft red rounded
// rectangle; the message is underlined when the banner is a button.

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace orvanta {

class ErrorBannerPainter
{
public:
    // The banner's size for a message: one line, or two (cut after the second) past the widest banner.
    static QSizeF size(const QString &message);
    static void paint(QPainter &painter, const QRectF &rect, const QString &message, bool isAction, bool lightMode,
                      double opacity);
};

} // namespace orvanta
