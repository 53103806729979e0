#pragma once

// A settings store of this test alone: test programs run side by side under one HOME, so
// the shared store would let them overwrite each other's keys.

#include "TestSupport.h"

#include <QSettings>
#include <QTemporaryDir>

namespace orvanta::test {

class ScratchSettings
{
public:
    ScratchSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        resetSettings();
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace orvanta::test
