/*
 * Decides before a save starts whether a path may be replaced by a new file, and words the refusal
 * for the user. FileSave::open() asks saveTargetProblem() first and goes on to QSaveFile only when
 * the answer is empty.
 */
#include "core/file_save.h"

#include <QDir>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace rt {

namespace {

QString kindName(std::filesystem::file_type type)
{
    using std::filesystem::file_type;
    switch (type) {
    case file_type::directory: return u"a folder"_s;
    case file_type::fifo: return u"a pipe"_s;
    case file_type::character:
    case file_type::block: return u"a device"_s;
    case file_type::socket: return u"a socket"_s;
    default: return u"something other than a file"_s;
    }
}

} // namespace

QString saveTargetProblem(const QString &path)
{
    namespace fs = std::filesystem;
    const fs::path target(path.toStdU16String());
    std::error_code failure;
    // status() follows links, so a link to a regular file counts as regular and one that leads
    // nowhere as not_found.
    const fs::file_status status = fs::status(target, failure);
    // A circle of links also arrives as a failure, so it is picked out before the next test, which
    // leaves other failures to the save.
    if (failure == std::errc::too_many_symbolic_link_levels)
        return u"the path is a link that leads round in a circle, not to a file; it is left as it is"_s;
    if (failure || status.type() == fs::file_type::regular || status.type() == fs::file_type::not_found)
        return {};
    const QString kind = kindName(status.type());
    std::error_code notLink;
    if (fs::is_symlink(fs::symlink_status(target, notLink))) {
        std::error_code unresolved;
        const fs::path end = fs::canonical(target, unresolved);
        // When the link's end cannot be resolved, the message gives the kind without a path.
        const QString shown = unresolved ? QString()
                                         : QDir::toNativeSeparators(QString::fromStdU16String(end.u16string()));
        return u"the path is a link to %1%2, not to a file; it is left as it is"_s.arg(
            kind, shown.isEmpty() ? QString() : u" (%1)"_s.arg(shown));
    }
    return u"the path names %1, not a file; it is left as it is"_s.arg(kind);
}

bool FileSave::open(OpenMode mode)
{
    if (const QString problem = saveTargetProblem(fileName()); !problem.isEmpty()) {
        setErrorString(problem);
        return false;
    }
    return QSaveFile::open(mode);
}

} // namespace rt
