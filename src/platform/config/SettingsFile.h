#pragma once

// The program's settings file holds what the user narrated (the history's texts): it is the user's
// alone, 0600 in a folder of 0700. The settings library writes through a save file that keeps the
// mode of the file it replaces, so the file is made before the first write and narrowed when found
// wider.

#include <QString>

namespace orvanta {

class SettingsFile
{
public:
    // Creates the folder (0700) and an empty file (0600) when missing; narrows wider modes of both.
    // The folder is left alone when it is not the program's own (no organisation name set).
    // Returns false when either could not be made private.
    static bool makePrivate();
    // Where the settings of this user live.
    static QString path();
};

} // namespace orvanta
