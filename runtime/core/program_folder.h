#pragma once
// The program folder: where app.ini, settings.ini, the database, backup/, sql/, pics/ and
// manual/ live. It is the executable's folder unless main() or a test points it elsewhere.
// Paths stored in ini files and scripts use "\" separators; resolve() makes them usable here.
#include <QString>

namespace rt {

class ProgramFolder
{
public:
    // Absolute, cleaned path of the folder; the executable's folder until setPath() is called.
    static QString path();
    // An empty path goes back to the executable's folder.
    static void setPath(const QString &folder);
    // For main(): the folder named by LUDMOX_PROGRAM_FOLDER when that is set and not empty,
    // otherwise defaultPath (or the executable's folder when defaultPath is empty).
    // Returns the folder now in use.
    static QString initFromEnvironmentOr(const QString &defaultPath = {});
    // "\" becomes "/"; a relative path is taken relative to the folder, an absolute one is
    // only cleaned. An empty path is the folder itself.
    static QString resolve(const QString &fileName);
};

// File helpers over program-folder paths (see ProgramFolder::resolve). They report failure
// by returning false and never throw.
bool fileExists(const QString &fileName); // a file, not a folder
bool fileDelete(const QString &fileName); // false when there was nothing to delete
// Copies through a temporary file, so the target is either the complete copy or untouched.
// An existing target is only replaced when replace is true; the target's folder must exist.
bool fileCopy(const QString &source, const QString &target, bool replace = false);

} // namespace rt
