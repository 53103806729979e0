#pragma once

// The user's runtime directory, where the single-instance socket lives: $XDG_RUNTIME_DIR, or
// "runtime-USER" in the temporary directory where the session sets none (as Qt places it). Free of
// Qt, so the hotkey command finds the socket without loading it.

#include <string>

namespace orvanta {

class RuntimeDirectory
{
public:
    // The directory when it exists, is a directory and is the user's own; empty otherwise.
    static std::string find();
    // find(), after making the directory when it is missing and narrowing it to the user alone.
    static std::string prepare();

private:
    static std::string location();
};

} // namespace orvanta
