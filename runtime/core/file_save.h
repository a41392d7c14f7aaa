#pragma once
// Every file the program writes (a report saved as PDF, an ini file, a copy of a file) is
// written through FileSave, and every file it puts in place of another by renaming asks
// saveTargetProblem() first. A save writes a new file beside the old one and renames it over
// the path, which puts a regular file in place of whatever stands there: given the rights, a
// device, a pipe or a socket would be replaced by a few bytes of text. A path that names
// neither a regular file (itself or at the end of its links) nor nothing is refused, and what
// stands there is left as it is.
#include <QSaveFile>
#include <QString>

namespace rt {

// Why nothing may be saved at `path`, in words for the user (the path itself is not repeated):
// "" when the path names a regular file, directly or through links, or nothing (a link that
// leads to nothing included: the file is made where it leads). A path that cannot be looked at
// (a folder this user may not read) is left to the save, which tells its own failure.
QString saveTargetProblem(const QString &path);

class FileSave : public QSaveFile
{
public:
    explicit FileSave(const QString &path) : QSaveFile(path) {}
    // A path saveTargetProblem() refuses is not opened: false, with errorString() saying why,
    // and nothing is written anywhere.
    bool open(OpenMode mode) override;
};

} // namespace rt
