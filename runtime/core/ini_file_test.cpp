/*
 * Checks the ini functions against real files in the program folder: finding values, reading
 * integers, writing without touching other bytes, refusing what cannot be stored or read, and
 * caching. The table tests put a row's bytes in a file, call the function by bare file name and
 * compare the value or the whole file. The later tests run several calls in a row, where each step
 * depends on the file the one before it left.
 */
#include "core/ini_file.h"
#include "core/program_folder.h"

#include "testing/temp_program_folder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace {

// Each test gets an empty program folder.
class IniFileTest : public rt::testing::TempProgramFolder
{
};

// No case stores this text as a value, so a result equal to it means that nothing was found.
const QString defaultText = QStringLiteral("DEFAULT");

// --- reading ---------------------------------------------------------------------------

struct ReadCase
{
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits or underscores.
    const char *name;
    QByteArray content;
    const char *section;
    const char *key;
    // defaultText where the lookup must find nothing; an empty string where the key is there but
    // blank.
    QString expected;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time, next to the one the fixture already has.
class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniReadTest, ProfileStringFindsTheValueOrGivesTheDefault)
{
    const ReadCase &c = GetParam();
    write(QStringLiteral("app.ini"), c.content);
    // The names go in as the row spells them, so the lookup has to ignore case itself. In
    // "sectionRepeated" the first [a] has no k, and the search goes on past [b] to [A] and finds
    // 3; in "firstDuplicateWins" it stops at k=1 and never reaches K=2.
    EXPECT_EQ(rt::profileString(QStringLiteral("app.ini"), QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                defaultText),
              c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[db]\nserver=host1\n", "db", "server", QStringLiteral("host1")},
        ReadCase{"namesWithoutCase", "[DataBase]\nServerName=x\n", "DATABASE", "servername",
                 QStringLiteral("x")},
        ReadCase{"missingSection", "[db]\nserver=x\n", "other", "server", defaultText},
        ReadCase{"missingKey", "[db]\nserver=x\n", "db", "port", defaultText},
        ReadCase{"oneBlankIsEmpty", "[db]\npass= \n", "db", "pass", QString()},
        ReadCase{"emptyValueIsNotDefault", "[db]\npass=\n", "db", "pass", QString()},
        ReadCase{"innerTextKept", "[db]\nk=a  b ; c \n", "db", "k", QStringLiteral("a  b ; c")},
        ReadCase{"blanksAroundDropped", "[db]\nk = \t CUS0000001 \t\n", "db", "k",
                 QStringLiteral("CUS0000001")},
        ReadCase{"blanksAroundDroppedCrlf", "[db]\r\nk= MAIN \r\n", "db", "k", QStringLiteral("MAIN")},
        ReadCase{"keyTrimmed", "[db]\n  k\t=v\n", "db", "k", QStringLiteral("v")},
        ReadCase{"equalsInValue", "[db]\nk=a=b\n", "db", "k", QStringLiteral("a=b")},
        ReadCase{"crlfStripped", "[db]\r\nk=v\r\n", "db", "k", QStringLiteral("v")},
        ReadCase{"lastLineUnterminated", "[db]\nk=v", "db", "k", QStringLiteral("v")},
        ReadCase{"keyOfAnotherSection", "[a]\nx=1\n[b]\nk=2\n", "a", "k", defaultText},
        ReadCase{"commentedKey", "[a]\n;k=1\n  ; k=2\n", "a", "k", defaultText},
        ReadCase{"keyBeforeAnySection", "k=1\n[a]\n", "a", "k", defaultText},
        ReadCase{"firstDuplicateWins", "[a]\nk=1\nK=2\n", "a", "k", QStringLiteral("1")},
        ReadCase{"sectionRepeated", "[a]\nx=1\n[b]\nk=2\n[A]\nk=3\n", "a", "k",
                 QStringLiteral("3")},
        ReadCase{"headerBlanksAndComment", "[ a ] ; note\nk=v\n", "a", "k", QStringLiteral("v")},
        ReadCase{"byteOrderMark", "\xEF\xBB\xBF[a]\nk=v\n", "a", "k", QStringLiteral("v")},
        ReadCase{"utf8", "[a]\nname=Se\xC3\xB1or\n", "a", "name",
                 QString::fromUtf8("Se\xC3\xB1or")}),
    [](const ::testing::TestParamInfo<ReadCase> &row) { return std::string(row.param.name); });
// clang-format on

TEST_F(IniFileTest, MissingFileGivesTheDefault)
{
    EXPECT_EQ(rt::profileString(QStringLiteral("nothere.ini"), QStringLiteral("a"), QStringLiteral("k"), defaultText),
              defaultText);
    // The integer default must come back unchanged; 42 could not be mistaken for a failed
    // conversion, which would give 0.
    EXPECT_EQ(rt::profileInt(QStringLiteral("nothere.ini"), QStringLiteral("a"), QStringLiteral("k"), 42), 42);
}

TEST_F(IniFileTest, FileNameResolvedAgainstTheProgramFolderOrAbsolute)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    write(QStringLiteral("sub/update.ini"), "[version]\nversion=7\n");
    // The backslash is deliberate: the file was written as sub/update.ini, so resolving the name
    // has to accept either separator.
    EXPECT_EQ(rt::profileString(QStringLiteral("sub\\update.ini"), QStringLiteral("version"), QStringLiteral("version"),
                                defaultText),
              QStringLiteral("7"));

    QTemporaryDir elsewhere;
    const QString absolute = elsewhere.filePath(QStringLiteral("x.ini"));
    // The file does not exist yet, so this write also creates it, outside the program folder.
    ASSERT_EQ(rt::setProfileString(absolute, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")), 1);
    EXPECT_EQ(rt::profileString(absolute, QStringLiteral("s"), QStringLiteral("k"), defaultText), QStringLiteral("v"));
    // An absolute path must not be cut down to its last part and put in the program folder.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("x.ini"))));
}

struct IntCase
{
    const char *name;
    // Goes into the file as it stands, right after "n=", so " -5 " reaches the parser with its
    // blanks.
    QByteArray value;
    // 7 is the default the test passes, so a case expecting 7 holds no usable integer.
    int expected;
};

class IniIntTest : public IniFileTest, public ::testing::WithParamInterface<IntCase>
{
};

// The digits are taken up to the first other character: "2.9" stops at the point and gives 2, and
// "12abc" gives 12. "-" has a sign but no digits, and "99999999999" is all digits but does not fit
// in an int, so both give the default.
TEST_P(IniIntTest, ProfileIntTakesTheLeadingInteger)
{
    // With CRLF the carriage return must not end up in the value. The section and key are asked
    // for in the other case, which must not matter.
    write(QStringLiteral("settings.ini"), "[s]\nn=" + GetParam().value + "\r\n");
    EXPECT_EQ(rt::profileInt(QStringLiteral("settings.ini"), QStringLiteral("S"), QStringLiteral("N"), 7),
              GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, IniIntTest,
    ::testing::Values(IntCase{"plain", "12", 12}, IntCase{"zero", "0", 0},
                      IntCase{"trailingText", "12abc", 12}, IntCase{"blanksAndSign", " -5 ", -5},
                      IntCase{"plusSign", "+3", 3}, IntCase{"empty", "", 7},
                      IntCase{"blank", " ", 7}, IntCase{"letters", "abc", 7},
                      IntCase{"signOnly", "-", 7}, IntCase{"tooLarge", "99999999999", 7},
                      IntCase{"decimal", "2.9", 2}),
    [](const ::testing::TestParamInfo<IntCase> &row) { return std::string(row.param.name); });
// clang-format on

// --- writing ---------------------------------------------------------------------------

struct WriteCase
{
    const char *name;
    QByteArray before; // "<missing>": no file
    const char *section;
    const char *key;
    // Passed on as given, blanks included.
    const char *value;
    // The whole file, byte for byte, so a changed line ending or a lost comment fails the case.
    QByteArray after;
};

class IniWriteTest : public IniFileTest, public ::testing::WithParamInterface<WriteCase>
{
};

// An existing key keeps everything up to its '=': "LogId = sa ; admin" set to "" becomes "LogId
// =". A new key goes after the last key of the first matching section, so Port lands before the
// blank line and the comment that follow LogId. A last line without an ending is given one first,
// or the new key would run on from it.
TEST_P(IniWriteTest, ChangesOnlyTheValueAndKeepsEveryOtherByte)
{
    const WriteCase &c = GetParam();
    if (c.before != "<missing>")
        write(QStringLiteral("app.ini"), c.before);
    const QString section = QString::fromUtf8(c.section);
    const QString key = QString::fromUtf8(c.key);
    const QString value = QString::fromUtf8(c.value);

    // The comparisons below mean nothing if the write failed, so the test stops here in that case.
    ASSERT_EQ(rt::setProfileString(QStringLiteral("app.ini"), section, key, value), 1);
    EXPECT_EQ(read(QStringLiteral("app.ini")), c.after);
    // A stored " " stays in the file but reads back as "", hence the trimmed comparison.
    EXPECT_EQ(rt::profileString(QStringLiteral("app.ini"), section, key, defaultText), value.trimmed())
        << "read back without the blanks around it";
}

// Has what a careless rewrite would disturb: comments outside and between sections, a ';' inside a
// value, blanks around '=' and a blank line. Each line ends in CRLF, so an added line with a bare
// LF would show.
const QByteArray crlfFile = "; connection\r\n"
                            "[Database]\r\n"
                            "ServerName=old\r\n"
                            "LogId = sa ; admin\r\n"
                            "\r\n"
                            "; other things\r\n"
                            "[Other]\r\n"
                            "x = 1\r\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"createsFile", "<missing>", "Sec", "key", "v", "[Sec]\nkey=v\n"},
        WriteCase{"replacesValueKeepsCrlfAndComments", crlfFile, "DATABASE", "servername",
                  "new host",
                  "; connection\r\n[Database]\r\nServerName=new host\r\nLogId = sa ; admin\r\n"
                  "\r\n; other things\r\n[Other]\r\nx = 1\r\n"},
        WriteCase{"replacesOnlyTextAfterEquals", crlfFile, "database", "LOGID", "",
                  "; connection\r\n[Database]\r\nServerName=old\r\nLogId =\r\n"
                  "\r\n; other things\r\n[Other]\r\nx = 1\r\n"},
        WriteCase{"oneBlankStored", crlfFile, "Other", "x", " ",
                  "; connection\r\n[Database]\r\nServerName=old\r\nLogId = sa ; admin\r\n"
                  "\r\n; other things\r\n[Other]\r\nx = \r\n"},
        WriteCase{"newKeyAfterLastKeyOfSection", crlfFile, "Database", "Port", "5",
                  "; connection\r\n[Database]\r\nServerName=old\r\nLogId = sa ; admin\r\n"
                  "Port=5\r\n\r\n; other things\r\n[Other]\r\nx = 1\r\n"},
        WriteCase{"newSectionAtEndWithFileLineEnding", crlfFile, "New", "k", "v",
                  crlfFile + "\r\n[New]\r\nk=v\r\n"},
        WriteCase{"newKeyInEmptySection", "[a]\n[b]\nx=1\n", "a", "k", "v",
                  "[a]\nk=v\n[b]\nx=1\n"},
        WriteCase{"unterminatedLastLine", "[a]\nx=1", "a", "k", "v", "[a]\nx=1\nk=v\n"},
        WriteCase{"unterminatedLastLineNewSection", "[a]\nx=1", "b", "k", "v",
                  "[a]\nx=1\n\n[b]\nk=v\n"},
        WriteCase{"firstOfRepeatedSections", "[a]\nx=1\n[b]\n[A]\ny=2\n", "a", "k", "v",
                  "[a]\nx=1\nk=v\n[b]\n[A]\ny=2\n"},
        WriteCase{"commentedKeyNotReused", "[a]\n;k=old\n", "a", "k", "v",
                  "[a]\nk=v\n;k=old\n"},
        WriteCase{"byteOrderMarkKept", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "2",
                  "\xEF\xBB\xBF[a]\nk=2\n"},
        WriteCase{"utf8Value", "[a]\nk=1\n", "a", "k", "Se\xC3\xB1or", "[a]\nk=Se\xC3\xB1or\n"}),
    [](const ::testing::TestParamInfo<WriteCase> &row) { return std::string(row.param.name); });
// clang-format on

TEST_F(IniFileTest, UnstorableNamesAndValuesAreRefusedAndTheFileKept)
{
    const QByteArray original = "[a]\r\nk=1\r\n";
    write(QStringLiteral("app.ini"), original);
    const QString file = QStringLiteral("app.ini");
    const QString a = QStringLiteral("a");
    const QString k = QStringLiteral("k");
    const QString v = QStringLiteral("v");

    // A line break in a value would split it, and the rest would be read as a line of its own.
    EXPECT_EQ(rt::setProfileString(file, a, k, QStringLiteral("two\nlines")), -1);
    EXPECT_EQ(rt::setProfileString(file, a, k, QStringLiteral("cr\r")), -1);
    // Written out, "k=x=v" would read back as key k with value "x=v".
    EXPECT_EQ(rt::setProfileString(file, a, QStringLiteral("k=x"), v), -1);
    // Names are trimmed before the check, so a blank key counts as an empty one.
    EXPECT_EQ(rt::setProfileString(file, a, QStringLiteral(" "), v), -1);
    // ";k=v" would read back as a comment, and "[k]=v" below as the header of a section k.
    EXPECT_EQ(rt::setProfileString(file, a, QStringLiteral(";k"), v), -1);
    EXPECT_EQ(rt::setProfileString(file, a, QStringLiteral("[k]"), v), -1);
    EXPECT_EQ(rt::setProfileString(file, QString(), k, v), -1);
    // "[a]b]" would read back as section a, since the name ends at the first ']'.
    EXPECT_EQ(rt::setProfileString(file, QStringLiteral("a]b"), k, v), -1);
    EXPECT_EQ(read(file), original);
}

TEST_F(IniFileTest, WriteFailuresAreReportedAndCreateNothing)
{
    // A missing file is normally created, so this call gets as far as the save, which fails
    // because its folder is not there.
    EXPECT_EQ(rt::setProfileString(QStringLiteral("nofolder/app.ini"), QStringLiteral("a"), QStringLiteral("k"),
                                   QStringLiteral("v")),
              -1);
    // The folder must not be made on the way to the failure.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("nofolder"))));

    // A folder of that name fails earlier, at the read: it is Unreadable, and such a target is not
    // written.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.ini")));
    EXPECT_EQ(rt::setProfileString(QStringLiteral("folder.ini"), QStringLiteral("a"), QStringLiteral("k"),
                                   QStringLiteral("v")),
              -1);
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("folder.ini"))).isDir());
}

// A file that is there but cannot be read: how the test makes it, and what the user is told.
struct UnreadableCase
{
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
    // through `path`.
    bool (*make)(const QString &path);
    // Only a part of the message, because some messages go on with the system's own error text.
    const char *problem;
};

// Without this, GoogleTest would print a failed case as the raw bytes of the struct.
void PrintTo(const UnreadableCase &c, std::ostream *os)
{
    *os << c.name;
}

// False on a short write too, so a half-made file is not taken for the case it stands for.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// clang-format off
const UnreadableCase kUnreadable[] = {
    {"aFolder", [](const QString &path) { return QDir().mkdir(path); }, "it is a folder"},
    // Saved by an editor as UTF-16: every key would read as garbage.
    {"utf16Text",
     [](const QString &path) {
         const QString text = QStringLiteral("[db]\r\nk=v\r\n");
         // The two leading bytes are the little-endian byte-order mark; utf16() gives units in the
         // machine's own order, two bytes each, hence size() * 2. Each ASCII character then brings
         // a zero byte, which is enough for isText() to reject the file.
         return writeBytes(path, QByteArray("\xFF\xFE")
                                     + QByteArray(reinterpret_cast<const char *>(text.utf16()),
                                                  text.size() * 2));
     },
     "not UTF-8 text"},
    {"latin1Byte", [](const QString &path) { return writeBytes(path, "[db]\nk=Se\xF1or\n"); },
     "not UTF-8 text"},
    // Opens, but every read fails with an I/O error, whoever runs the test.
    {"readError",
     [](const QString &path) {
         // The link leads to something that counts as a regular file and opens, so it passes the
         // earlier checks and fails only in readAll(). This needs the /proc of Linux.
         return QFile::link(QStringLiteral("/proc/self/mem"), path);
     },
     "it cannot be read"},
};
// clang-format on

class IniUnreadableTest : public IniFileTest, public ::testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(IniUnreadableTest, GivesDefaultsSaysWhyAndIsNeverWritten)
{
    const QString file = QStringLiteral("app.ini");
    const QString path = m_dir.filePath(file);
    ASSERT_TRUE(GetParam().make(path));
    const QFileInfo before(path);
    // A folder has no bytes to compare, so only a file's are kept.
    const QByteArray bytes = before.isFile() ? read(file) : QByteArray();

    QString problem;
    EXPECT_EQ(rt::iniFileState(file, &problem), rt::IniFileState::Unreadable);
    // The problem text must name the right cause, not just be non-empty, since the user is shown
    // it.
    EXPECT_TRUE(problem.contains(QLatin1String(GetParam().problem))) << qPrintable(problem);
    EXPECT_EQ(rt::profileString(file, QStringLiteral("db"), QStringLiteral("k"), defaultText), defaultText);
    // The first write aims at a key that the text cases do hold, the second at a section they do
    // not. Both replacing and adding must be refused, or a file in another encoding would be
    // overwritten.
    EXPECT_EQ(rt::setProfileString(file, QStringLiteral("db"), QStringLiteral("k"), QStringLiteral("new")), -1);
    EXPECT_EQ(rt::setProfileString(file, QStringLiteral("other"), QStringLiteral("added"), QStringLiteral("x")), -1);
    // QFileInfo keeps what it has looked up, so the state after the writes needs a new object.
    const QFileInfo after(path);
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    // Behind the link lies process memory, not a file of the test, so for that case only the link
    // itself is checked.
    if (before.isFile() && !before.isSymLink()) {
        EXPECT_EQ(read(file), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniUnreadableTest, ::testing::ValuesIn(kUnreadable),
                         [](const auto &row) { return std::string(row.param.name); });

// A file read whole that no lookup could find a value in: every value is its default, and a
// write adds to it as to a missing one.
TEST_F(IniFileTest, AFileWithoutAKeyInAnySectionIsEmpty)
{
    const QString file = QStringLiteral("app.ini");
    // In turn: no bytes, a byte-order mark with blank lines, headers whose only '=' is in a
    // comment, and a key that stands before the first section.
    for (const QByteArray &bytes :
         {QByteArray(), QByteArray("\xEF\xBB\xBF\r\n  \n"), QByteArray("; a= comment\n[system]\n[database]\n"),
          QByteArray("dbms=SQLite\n[database]\n")}) {
        SCOPED_TRACE(bytes.toStdString());
        write(file, bytes);
        // Starts with a text so that the test notices if iniFileState() leaves the variable
        // untouched when there is no problem.
        QString problem = QStringLiteral("stale");
        EXPECT_EQ(rt::iniFileState(file, &problem), rt::IniFileState::Empty);
        EXPECT_EQ(problem, QString());
        EXPECT_EQ(rt::profileString(file, QStringLiteral("database"), QStringLiteral("dbms"), defaultText),
                  defaultText);
    }
    // Continues with the last content of the loop: dbms=SQLite before the header does not count as
    // the key, so a new dbms=x goes under [database], and the file becomes Readable.
    EXPECT_EQ(rt::setProfileString(file, QStringLiteral("database"), QStringLiteral("dbms"), QStringLiteral("x")), 1);
    EXPECT_EQ(rt::iniFileState(file), rt::IniFileState::Readable);
    write(file, "[database]\ndbms=\n");
    EXPECT_EQ(rt::iniFileState(file), rt::IniFileState::Readable) << "a key left blank is a setting";
}

TEST_F(IniFileTest, MissingAndReadableFilesSayNothingIsWrong)
{
    QString problem = QStringLiteral("stale");
    EXPECT_EQ(rt::iniFileState(QStringLiteral("app.ini"), &problem), rt::IniFileState::Missing);
    EXPECT_EQ(problem, QString());
    // Neither the byte-order mark nor a letter outside ASCII may make a file count as unreadable,
    // as both are valid UTF-8.
    write(QStringLiteral("app.ini"), "\xEF\xBB\xBF[a]\nname=Se\xC3\xB1or\n");
    EXPECT_EQ(rt::iniFileState(QStringLiteral("app.ini"), &problem), rt::IniFileState::Readable);
    EXPECT_EQ(problem, QString());
}

TEST_F(IniFileTest, SuccessiveWritesBuildAFileThatReadsBack)
{
    const QString file = QStringLiteral("settings.ini");
    ASSERT_EQ(rt::setProfileString(file, QStringLiteral("mode"), QStringLiteral("basic"), QStringLiteral("1")), 1);
    ASSERT_EQ(rt::setProfileString(file, QStringLiteral("company"), QStringLiteral("name"), QStringLiteral(" ")), 1);
    ASSERT_EQ(rt::setProfileString(file, QStringLiteral("MODE"), QStringLiteral("BASIC"), QStringLiteral("0")), 1);
    // The first write makes the file, the second adds a blank line and a new section, and the
    // third finds basic despite the capitals and changes only its value, keeping the spelling in
    // the file.
    EXPECT_EQ(read(file), QByteArray("[mode]\nbasic=0\n\n[company]\nname= \n"));
    EXPECT_EQ(rt::profileInt(file, QStringLiteral("mode"), QStringLiteral("basic"), 9), 0);
    EXPECT_EQ(rt::profileString(file, QStringLiteral("company"), QStringLiteral("name"), defaultText), QString());
}

// Writing back the value a key holds leaves the file as it is, not even rewritten with the same
// bytes (a rewrite is a flush to the disk); another value, or a key that is missing, is written.
TEST_F(IniFileTest, TheValueAKeyAlreadyHoldsIsNotWrittenAgain)
{
    const QString file = QStringLiteral("app.ini");
    const QString path = m_dir.filePath(file);
    write(file, "[system]\r\nlastusername= \r\n");
    // A save renames a new file over the old one, so the inode number changes even when the bytes
    // are the same; comparing bytes alone would miss a rewrite. 0 stands for a failed stat().
    const auto inode = [&path] {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t original = inode();
    // If the first stat() failed, two failures would compare as equal and the checks below would
    // pass for nothing.
    ASSERT_NE(original, ino_t(0));

    // The stored and the given value are both blank once trimmed, so the call reports success
    // before it makes a FileSave.
    EXPECT_EQ(rt::setProfileString(file, QStringLiteral("SYSTEM"), QStringLiteral("LastUserName"), QStringLiteral(" ")),
              1);
    EXPECT_EQ(inode(), original) << "the file was replaced";
    EXPECT_EQ(read(file), QByteArray("[system]\r\nlastusername= \r\n"));

    // An empty value is what a blank one reads as: nothing to write either.
    EXPECT_EQ(rt::setProfileString(file, QStringLiteral("system"), QStringLiteral("lastusername"), QString()), 1);
    EXPECT_EQ(inode(), original) << "the file was replaced";
    // A different value is written, and it replaces the old blank as well: everything after '='
    // goes.
    EXPECT_EQ(
        rt::setProfileString(file, QStringLiteral("system"), QStringLiteral("lastusername"), QStringLiteral("ann")), 1);
    EXPECT_EQ(read(file), QByteArray("[system]\r\nlastusername=ann\r\n"));
    // A missing key is added even for an empty value, because a reader gets its default for a
    // missing key but "" for a blank one.
    EXPECT_EQ(rt::setProfileString(file, QStringLiteral("system"), QStringLiteral("restoredb"), QString()), 1);
    EXPECT_EQ(read(file), QByteArray("[system]\r\nlastusername=ann\r\nrestoredb=\r\n"));
}

// The start reads app.ini once for all its settings: while a read cache lives, what is on the
// disk is read once and what is written through setProfileString is what is read next; once
// it is gone the disk is read again.
TEST_F(IniFileTest, ReadCacheReadsTheDiskOnceAndKeepsItsOwnWrites)
{
    const QString file = QStringLiteral("app.ini");
    const auto value = [&file](const char *key) {
        return rt::profileString(file, QStringLiteral("system"), QString::fromLatin1(key), defaultText);
    };
    ASSERT_EQ(rt::setProfileString(file, QStringLiteral("system"), QStringLiteral("a"), QStringLiteral("1")), 1);
    // The full path, for deleting the file behind the cache's back.
    const QString path = QDir(rt::ProgramFolder::path()).filePath(file);
    {
        const rt::IniReadCache cache;
        // This read fills the cache; creating the cache reads nothing by itself.
        EXPECT_EQ(value("a"), QStringLiteral("1"));
        // With the file gone from the disk, a right answer below can come only from memory.
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_EQ(value("a"), QStringLiteral("1")) << "read from memory";
        EXPECT_EQ(rt::iniFileState(file), rt::IniFileState::Readable);
        // The write starts from the bytes in memory, adds b after a, and so puts the deleted file
        // back with both keys.
        ASSERT_EQ(rt::setProfileString(file, QStringLiteral("system"), QStringLiteral("b"), QStringLiteral("2")), 1);
        EXPECT_EQ(value("b"), QStringLiteral("2"));
        {
            // The second cache raises the count of users to 2; its end lowers it to 1, and the
            // kept files are dropped only at 0.
            const rt::IniReadCache nested;
            EXPECT_EQ(value("a"), QStringLiteral("1"));
        }
        EXPECT_EQ(value("a"), QStringLiteral("1")) << "the outer cache still holds";
    }
    // Had the write started from the disk, where the file was missing, a=1 would be lost.
    EXPECT_EQ(read(file), QByteArray("[system]\na=1\nb=2\n")) << "the write kept what the cache held";
    // No cache lives any more, so the missing file must show at once as the default.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(value("a"), defaultText) << "read from the disk again";
}

} // namespace
