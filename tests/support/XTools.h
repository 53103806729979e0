#pragma once

// The X command-line tools a test drives or asks the display with, run as another client would.

#include "ChildProcess.h"

#include <QString>
#include <QStringList>

#include <chrono>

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

// Input through xdotool (keys, pointer); true when it did what it was asked.
inline bool xdotool(const QStringList &args)
{
    return ChildProcess::run(QStringLiteral("xdotool"), args).exitCode == 0;
}

} // namespace orvanta::test
