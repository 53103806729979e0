#pragma once

// A sound server of a test's own, on a socket in a temporary folder, with one null sink: a test can
// kill it and start it again without touching the server the rest of the suite plays on.

#include "ChildProcess.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace orvanta::test {

class PrivateSoundServer
{
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Starts the server and waits until it answers; false (and the reason in log()) if it does not.
    bool start();
    // Kills it as a crash would: no goodbye to its clients.
    void kill();
    // The address for PULSE_SERVER.
    QString address() const;
    // Points this process's sound clients at the server (PULSE_SERVER).
    void useForThisProcess() const;
    QString log() const;

private:
    bool answers() const;
    QString logPath() const;

    QTemporaryDir m_dir;
    std::unique_ptr<ChildProcess> m_process;
};

} // namespace orvanta::test
