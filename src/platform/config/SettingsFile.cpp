#include "platform/config/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr mode_t kGroupAndOthers = 077;

// Narrows an existing path (a link's target) to mode when group or others have any access to it.
bool narrow(const QByteArray &path, mode_t mode)
{
    struct stat info{};
    if (::stat(path.constData(), &info) != 0)
        return false;
    if ((info.st_mode & kGroupAndOthers) == 0)
        return true;
    return ::chmod(path.constData(), mode) == 0;
}

} // namespace

QString SettingsFile::path()
{
    return QSettings().fileName();
}

bool SettingsFile::makePrivate()
{
    const QString file = path();
    const QFileInfo info(file);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    bool ok = true;
    if (!QCoreApplication::organizationName().isEmpty()) {
        // The parents keep their modes; only the program's own folder is closed.
        QDir().mkpath(QFileInfo(info.absolutePath()).absolutePath());
        if (::mkdir(folder.constData(), kFolderMode) != 0 && errno != EEXIST)
            return false;
        ok = narrow(folder, kFolderMode);
    } else if (!QDir().mkpath(info.absolutePath())) {
        return false;
    }
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return false;
    ::close(fd);
    return narrow(name, kFileMode) && ok;
}

} // namespace orvanta
