#pragma once
// Initialisation files (app.ini, settings.ini, update.ini) read and written as the scripts
// expect, without QSettings, which rewrites files and alters values.
//
// File format, as read here:
//  - "[name]" starts a section; text after the closing ']' is ignored.
//  - "key=value": the key is the text before the first '=' and the value the text after it up to
//    the line end, each without the blanks around it, as every INI reader takes them: "a= b "
//    holds "b" and "a= " holds "" (a setting left blank, not a missing one). Inline "; ..."
//    after a value is part of the value.
//  - Lines whose first non-blank character is ';' are comments; other lines without '=' and
//    keys before the first section are ignored.
//  - Section and key names are compared without case; the first match in file order wins.
//  - UTF-8 text, LF or CRLF line endings, an optional byte-order mark.
//
// The file name is resolved against the program folder (ProgramFolder::resolve), so both
// "app.ini" and absolute paths work.
#include <QString>

namespace rt {

// Whether a file can be read. A file that is there but cannot be read (no permission, a folder
// of that name, a read error, bytes that are not UTF-8 text) gives every value its default,
// like a missing one, and is never written: the caller decides whether that may go unsaid.
// One that is read but holds no key in any section (nothing, blank lines, comments) is Empty:
// it too gives every value its default, and may be written.
enum class IniFileState { Missing, Readable, Unreadable, Empty };
// `problem` (when given) says why an unreadable file cannot be read, in words for the user.
IniFileState iniFileState(const QString &file, QString *problem = nullptr);

// The value without its surrounding blanks, or defaultValue (as given) when the file, the
// section or the key is missing. A key that is present with nothing but blanks after '=' gives
// "", not the default.
QString profileString(const QString &file, const QString &section, const QString &key, const QString &defaultValue);

// The leading integer of the value: optional blanks and sign, then digits ("12abc" is 12).
// defaultValue when the key is missing, the value has no leading digits ("", "abc") or does
// not fit in an int.
int profileInt(const QString &file, const QString &section, const QString &key, int defaultValue);

// Sets one value; creates the file, the section (at the end of the file) and the key (after
// the section's last key) when missing. Every other byte of the file stays as it was; an
// existing key keeps its own spelling and only the text after its '=' changes. A key that
// already reads as the value (blanks around either aside) is left as it is. The file is
// replaced atomically, so a failed write leaves the old file whole.
// Returns 1 on success, -1 when the file is unreadable (see above) or cannot be written, or
// when a name or value could not be stored in the format (empty names, a line break, ']' in a
// section name, '=' in a key).
int setProfileString(const QString &file, const QString &section, const QString &key, const QString &value);

// While one lives, each ini file is read from disk once and then from memory; a file written
// through setProfileString is kept as written. For a stretch of work that reads many settings
// while nothing else writes the files: the program's start reads app.ini for every setting.
// They nest; the files are read from disk again once the last one is gone.
class IniReadCache
{
public:
    IniReadCache();
    ~IniReadCache();
    IniReadCache(const IniReadCache &) = delete;
    IniReadCache &operator=(const IniReadCache &) = delete;
};

} // namespace rt
