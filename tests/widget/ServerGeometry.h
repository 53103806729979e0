#pragma once

// What the X server (the test display, or a desktop's XWayland) says about a window, asked through
// the X command-line tools as another client would.

#include "XTools.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>

namespace orvanta::test {

// The window's place and size as the X server has them.
inline QRect serverGeometry(std::uint32_t id)
{
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    auto field = [&](const char *name) {
        const qsizetype at = info.indexOf(QLatin1String(name));
        return at < 0 ? -1
                      : info.mid(at + qsizetype(std::strlen(name))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
}

} // namespace orvanta::test
