/*
 * Checks, with real files, pipes and links in a temporary folder, which targets a save accepts and
 * that a refused one stays as it was. Each row of kSaveCases builds something at "out"; the test
 * then asks saveTargetProblem(), tries a FileSave where the row allows it, and compares what
 * stands there with shape(). Two further tests fix the wording of the refusal and try the callers
 * that write files, setProfileString and fileCopy.
 */
#include "core/file_save.h"

#include "core/ini_file.h"
#include "core/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

fs::path native(const QString &path)
{
    return fs::path(path.toStdU16String());
}

// What stands at a path, followed through its links: "file 'text'", "folder", "pipe",
// "device", "nothing", or "link to ..." before what the link leads to ("links in a circle"
// for links that lead round to themselves).
QString shape(const QString &path)
{
    std::error_code ignored;
    // symlink_status() looks at the path itself, so each link on the way shows up as its own "link
    // to".
    const fs::file_status own = fs::symlink_status(native(path), ignored);
    if (fs::is_symlink(own)) {
        std::error_code circle;
        // A circle has to be caught before the recursion below, which would otherwise follow it
        // without end.
        if (fs::status(native(path), circle).type() == fs::file_type::none
            && circle == std::errc::too_many_symbolic_link_levels)
            return u"links in a circle"_s;
        const QString to = QString::fromStdU16String(fs::read_symlink(native(path), ignored).u16string());
        // A link may hold a relative path, which counts from the link's own folder;
        // absoluteFilePath() leaves an absolute one as it is. With out leading to dir/kept, which
        // holds "new", the result is "link to file 'new'".
        return u"link to "_s + shape(QDir(QFileInfo(path).absolutePath()).absoluteFilePath(to));
    }
    switch (own.type()) {
    // Only a regular file is opened: reading a pipe that nobody writes to would block the test.
    case fs::file_type::regular: {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? u"file '%1'"_s.arg(QString::fromUtf8(file.readAll())) : u"file"_s;
    }
    case fs::file_type::directory: return u"folder"_s;
    case fs::file_type::fifo: return u"pipe"_s;
    case fs::file_type::character:
    case fs::file_type::block: return u"device"_s;
    case fs::file_type::not_found: return u"nothing"_s;
    default: return u"other"_s;
    }
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool link(const QString &to, const QString &at)
{
    // The target need not exist yet: LinkToNothing and the first link of LinksInACircle depend on
    // that.
    return QFile::link(to, at);
}

struct SaveCase
{
    const char *name;
    // Makes what stands at dir/"out"; false when it cannot be made.
    std::function<bool(const QString &dir, const QString &out)> make;
    // Whether saveTargetProblem() must give a reason; FileSave::open() must then fail with the
    // same one.
    bool refused;
    QString after; // shape(out) after the save
    bool written;  // whether a real save is tried: never toward a real device, which a save
                   // that got past the check (as root) would replace
};

// A failed case names what stood there.
void PrintTo(const SaveCase &c, std::ostream *os)
{
    *os << c.name;
}

const SaveCase kSaveCases[] = {
    {"RegularFile", [](const QString &, const QString &out) { return writeText(out, "old"); }, false, u"file 'new'"_s,
     true},
    {"MissingFile", [](const QString &, const QString &) { return true; }, false, u"file 'new'"_s, true},
    {"Folder", [](const QString &, const QString &out) { return QDir().mkdir(out); }, true, u"folder"_s, true},
    {"Pipe", [](const QString &, const QString &out) { return makePipe(out); }, true, u"pipe"_s, true},
    {"LinkToADevice", [](const QString &, const QString &out) { return link(u"/dev/null"_s, out); }, true,
     u"link to device"_s, false},
    {"LinkToAPipe",
     [](const QString &dir, const QString &out) { return makePipe(dir + u"/pipe"_s) && link(dir + u"/pipe"_s, out); },
     true, u"link to pipe"_s, true},
    {"LinkToARegularFile",
     [](const QString &dir, const QString &out) {
         return writeText(dir + u"/kept"_s, "old") && link(dir + u"/kept"_s, out);
     },
     false, u"link to file 'new'"_s, true},
    {"LinkToNothing", [](const QString &dir, const QString &out) { return link(dir + u"/later"_s, out); }, false,
     u"link to file 'new'"_s, true},
    {"LinksInACircle",
     [](const QString &dir, const QString &out) { return link(dir + u"/back"_s, out) && link(out, dir + u"/back"_s); },
     true, u"links in a circle"_s, true},
};

class FileSaveTarget : public ::testing::TestWithParam<SaveCase>
{
};

TEST_P(FileSaveTarget, OnlyARegularFileOrNothingIsSavedOver)
{
    const SaveCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(u"out"_s);
    ASSERT_TRUE(c.make(dir.path(), out));

    const QString problem = rt::saveTargetProblem(out);
    // The reason is printed on a mismatch, so a path refused by mistake shows why.
    EXPECT_EQ(problem.isEmpty(), !c.refused) << qPrintable(problem);
    if (c.written) {
        rt::FileSave file(out);
        const bool opened = file.open(QIODevice::WriteOnly);
        EXPECT_EQ(opened, !c.refused);
        if (opened) {
            file.write("new");
            EXPECT_TRUE(file.commit()) << qPrintable(file.errorString());
        } else {
            // open() must pass the reason on unchanged, since callers see only errorString().
            EXPECT_EQ(file.errorString(), problem);
        }
    }
    // A case that is neither saved nor refused would have nothing to compare, as `after` describes
    // the state following a save.
    if (c.written || c.refused) {
        EXPECT_EQ(shape(out), c.after);
    }
}

// The case name ends the test's name, as in
// Paths/FileSaveTarget.OnlyARegularFileOrNothingIsSavedOver/Pipe, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, FileSaveTarget, ::testing::ValuesIn(kSaveCases),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(FileSaveTarget, TheRefusalNamesWhatStandsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(makePipe(dir.filePath(u"pipe"_s)));
    ASSERT_TRUE(link(u"/dev/null"_s, dir.filePath(u"null"_s)));
    EXPECT_EQ(rt::saveTargetProblem(dir.filePath(u"pipe"_s)),
              u"the path names a pipe, not a file; it is left as it is"_s);
    EXPECT_EQ(rt::saveTargetProblem(dir.path()), u"the path names a folder, not a file; it is left as it is"_s);
    // For a link, the message also gives the path it ends at, so the user can tell which device is
    // meant.
    EXPECT_EQ(rt::saveTargetProblem(dir.filePath(u"null"_s)),
              u"the path is a link to a device (/dev/null), not to a file; it is left as it is"_s);
}

// The ini file and the copy are written through the save: aimed at a pipe, each is refused and
// the pipe stays.
TEST(FileSaveTarget, EveryWriterOfTheCoreRefusesAPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(u"source.txt"_s);
    ASSERT_TRUE(writeText(source, "copied"));
    const struct
    {
        const char *writer;
        // True on success. The wrappers bring both writers to this one form: setProfileString
        // returns 1 or -1, fileCopy something that converts to bool.
        std::function<bool(const QString &target)> write;
    } writers[] = {
        {"setProfileString",
         [](const QString &target) { return rt::setProfileString(target, u"s"_s, u"k"_s, u"v"_s) == 1; }},
        {"fileCopy", [&](const QString &target) { return rt::fileCopy(source, target, true); }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.writer);
        const QString pipe = dir.filePath(QString::fromLatin1(w.writer) + u".pipe"_s);
        ASSERT_TRUE(makePipe(pipe));
        // setProfileString already fails at its read, where a pipe counts as Unreadable, so it
        // gives -1 before it makes a FileSave.
        EXPECT_FALSE(w.write(pipe));
        EXPECT_EQ(shape(pipe), u"pipe"_s);
        // The same call with the same arguments must succeed at a free path, which shows that the
        // refusal above was due to the pipe.
        const QString plain = dir.filePath(QString::fromLatin1(w.writer) + u".txt"_s);
        EXPECT_TRUE(w.write(plain));
        // Only the start is compared because the contents differ: the ini writer leaves a section
        // and a key, the copy leaves "copied".
        EXPECT_TRUE(shape(plain).startsWith(u"file '"_s)) << qPrintable(shape(plain));
    }
}

} // namespace
