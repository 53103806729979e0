#pragma once

// A secret service of the test program's own: gnome-keyring on a private session bus, in a temporary
// folder, with its login collection unlocked by a password. A test can stop the daemon (it answers
// nothing until it is continued, as a keyring does that waits for its unlock password) or lock the
// collection, without touching the keyring the rest of the suite uses. No prompter is reachable on
// the private bus, so a locked collection stays locked: reads find nothing, writes are refused.

#include "ChildProcess.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace orvanta::test {

class PrivateKeyring {
public:
    // The keyring of this process, started on first use; from then on the process's secret-service
    // clients (libsecret) talk to it. Call it before anything in the process uses libsecret.
    static PrivateKeyring &shared();

    PrivateKeyring(const PrivateKeyring &) = delete;
    PrivateKeyring &operator=(const PrivateKeyring &) = delete;
    ~PrivateKeyring();

    bool isRunning() const;
    // Where the daemons are, for a failing test (what they wrote is on the test's stderr).
    QString log() const;

    // The daemon stops answering (SIGSTOP); continued, it answers everything that waited.
    void pause();
    void resume();
    // Locks and unlocks the default collection (unlocking with its password, no prompt).
    bool lockDefaultCollection();
    bool unlockDefaultCollection();

private:
    PrivateKeyring();
    bool start();
    void stop();

    QTemporaryDir m_dir;
    std::unique_ptr<ChildProcess> m_bus;
    std::unique_ptr<ChildProcess> m_daemon;
    QString m_address;
    bool m_paused = false;
};

} // namespace orvanta::test
