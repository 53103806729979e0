// `orvanta`: forwards a desktop keybinding's press (`orvanta --hotkey NAME`) with nothing but the C++
// library loaded, and otherwise loads the program and runs it in this process.

#include "app/HotkeyCommand.h"
#include "app/ProgramLibrary.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

using namespace orvanta;

namespace {

// The program library by its full path: the sanitizers' dlopen does not search the executable's run
// path, and a full path leaves nothing to the environment.
void *openProgram(std::string *error)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        *error = "cannot find the program's own path";
        return nullptr;
    }
    const std::string path(self, std::size_t(length));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    for (const char *place : {ORVANTA_PROGRAM_LIBRARY, ORVANTA_INSTALLED_PROGRAM_LIBRARY}) {
        if (void *program = ::dlopen((folder + place).c_str(), RTLD_LAZY | RTLD_LOCAL))
            return program;
        *error = ::dlerror();
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], HotkeyCommand::kOption) == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: orvanta --hotkey NAME\n");
            return 2;
        }
        return HotkeyCommand::run(argv[2]);
    }

    std::string error;
    void *program = openProgram(&error);
    if (!program) {
        std::fprintf(stderr, "Orvanta: cannot load the program: %s\n", error.c_str());
        return 1;
    }
    using Entry = decltype(&orvanta_program_main);
    const auto entry = reinterpret_cast<Entry>(::dlsym(program, ORVANTA_PROGRAM_ENTRY));
    if (!entry) {
        std::fprintf(stderr, "Orvanta: the program library has no entry: %s\n", ::dlerror());
        return 1;
    }
    return entry(argc, argv);
}
