#pragma once

// What the X server (the test display, or a desktop's XWayland) says about a window, asked through
// the X command-line tools as another client would.

#include "ChildProcess.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>

namespace orvanta::test {

// Runs an X tool and returns what it printed; empty when it did not finish in time.
inline QString runTool(const QString &program, const QStringList &args)
{
    constexpr std::chrono::seconds kToolWait{10};
    const ChildProcess::Result result = ChildProcess::run(program, args, kToolWait);
    if (!result.exitCode)
        return {};
    return QString::fromLocal8Bit(result.output).trimmed();
}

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
