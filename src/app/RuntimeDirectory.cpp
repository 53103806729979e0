#include "app/RuntimeDirectory.h"

#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta {

namespace {

constexpr mode_t kPrivateMode = 0700;

bool isOwnDirectory(const std::string &path, struct stat &info)
{
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

} // namespace

std::string RuntimeDirectory::location()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return runtime;
    const char *temporary = std::getenv("TMPDIR");
    std::string base = temporary && temporary[0] == '/' ? temporary : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const passwd *user = ::getpwuid(::geteuid());
    const std::string name = user && user->pw_name ? user->pw_name : std::to_string(::geteuid());
    return base + "/runtime-" + name;
}

std::string RuntimeDirectory::find()
{
    const std::string path = location();
    struct stat info{};
    return isOwnDirectory(path, info) ? path : std::string();
}

std::string RuntimeDirectory::prepare()
{
    const std::string path = location();
    ::mkdir(path.c_str(), kPrivateMode);
    struct stat info{};
    // Someone else's directory under a shared /tmp is no place for a socket that takes tokens.
    if (!isOwnDirectory(path, info))
        return {};
    if ((info.st_mode & 07777) != kPrivateMode && ::chmod(path.c_str(), kPrivateMode) != 0)
        return {};
    return path;
}

} // namespace orvanta
