/*
 * Keeps one override of the program folder for the whole process and turns stored file names into
 * full paths under the folder in use. The override is a single string; while it is empty, path()
 * works out the executable's folder afresh on each call. The file helpers at the end put their
 * names through resolve() before they touch the disk.
 */
#include "core/program_folder.h"

#include "core/file_save.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rt {

namespace {

QString &overridePath()
{
    static QString folder;
    return folder;
}

QString executableFolder()
{
    // Without an application object Qt cannot tell where the executable is.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString normalised(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

} // namespace

QString ProgramFolder::path()
{
    const QString &folder = overridePath();
    return folder.isEmpty() ? QDir::cleanPath(executableFolder()) : folder;
}

void ProgramFolder::setPath(const QString &folder)
{
    // absolutePath() ties a relative folder to the working directory of this moment, so a later
    // change of directory does not move the program folder.
    overridePath() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(normalised(folder)).absolutePath());
}

QString ProgramFolder::initFromEnvironmentOr(const QString &defaultPath)
{
    const QString fromEnvironment = qEnvironmentVariable("LUDMOX_PROGRAM_FOLDER");
    setPath(fromEnvironment.isEmpty() ? defaultPath : fromEnvironment);
    return path();
}

QString ProgramFolder::resolve(const QString &fileName)
{
    const QString p = normalised(fileName);
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    return QDir::cleanPath(QDir(path()).filePath(p));
}

bool fileExists(const QString &fileName)
{
    return QFileInfo(ProgramFolder::resolve(fileName)).isFile();
}

bool fileDelete(const QString &fileName)
{
    const QString p = ProgramFolder::resolve(fileName);
    // A missing file and a folder both stop at isFile(), before any removal is tried.
    return QFileInfo(p).isFile() && QFile::remove(p);
}

bool fileCopy(const QString &source, const QString &target, bool replace)
{
    const QString from = ProgramFolder::resolve(source);
    const QString to = ProgramFolder::resolve(target);
    if (!QFileInfo(from).isFile() || QFileInfo(to).isDir())
        return false;
    if (!replace && QFileInfo::exists(to))
        return false;

    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    FileSave out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray block = in.read(chunk);
        // An empty block counts as a failure only together with an error.
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return false;
        }
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return false;
        }
    }
    // Catches an error that came with a block that was not empty, which the check inside the loop
    // lets through, before commit() puts the copy in place.
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace rt
