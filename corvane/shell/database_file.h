#pragma once
// The database as an SQLite file: created with every installed schema, upgraded, copied aside
// and checked, and put in place of another. With the server (server_database.h) none of this
// applies. The file operations work through connections of their own, never sqlca.
#include <QString>
#include <utility>

namespace rt {
class Transaction;
}

namespace corvane {

class DatabaseFile
{
public:
    explicit DatabaseFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    bool exists() const;

    // A missing file is created with every installed schema and its seeds; an existing one is
    // upgraded to the installed schemas. A file created here that cannot be completed is
    // removed again, so a later start never meets an empty database. A database this user
    // cannot write is refused with writeProblem(): the program cannot work on it. A file of
    // another program (tables, but not this program's schema record) is refused untouched.
    bool prepare(QString *error) const;
    bool upgrade(QString *error) const;

    // Writes a consistent copy of the committed data to `target`, which must not exist, and
    // checks it (see check()). A copy that fails or does not check is removed.
    bool copyTo(const QString &target, QString *error) const;

    // The file opens, passes the database's integrity check and carries this program's
    // schema record.
    bool check(QString *error) const;

    // Why this user cannot write the database, or "" when nothing stands in the way: the file
    // is read-only, its folder is (the database keeps its journal files beside it), or one of
    // those journal files is (one made while the file was read-only stays so after the file
    // has been made writable again). Whoever may write every file (root) is never stopped.
    QString writeProblem() const;

    // True when another connection holds the file open. Only meaningful while this program
    // holds no connection to it itself, and while writeProblem() is "": a connection that
    // cannot write leaves its journal behind, which would look like someone else's.
    bool inUse() const;

    // Puts `replacement` in place of this file in one rename; the old file is gone after it.
    // The file must not be in use. A path that names neither a file nor nothing (a device, a
    // pipe: rt::saveTargetProblem) is refused and left as it is.
    bool replaceWith(const QString &replacement, QString *error) const;

    // Removes the file with its journal files; true when nothing of it is left.
    bool remove() const;

private:
    bool connect(rt::Transaction &transaction, QString *error) const;

    QString m_path;
};

} // namespace corvane
