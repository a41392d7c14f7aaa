#include "layering.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A small source tree in three layers, low < mid < high, with a second include folder
// (base/, included as "core/...") below them all, as the real tree has runtime/.
class LayeringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(u"base/core/value.h"_s, u"#pragma once\n"_s);
        write(u"low/misc/tools.h"_s, u"#pragma once\n#include \"core/value.h\"\n#include <QString>\n"_s);
        write(u"low/misc/tools.cpp"_s, u"#include \"low/misc/tools.h\"\n#include \"tools_detail.h\"\n"_s);
        write(u"low/misc/tools_detail.h"_s, u"#pragma once\n"_s);
        write(u"mid/control/control.h"_s, u"#pragma once\n#include \"low/misc/tools.h\"\n"_s);
        write(u"high/forms/form.cpp"_s, u"#include \"mid/control/control.h\"\n#include \"core/value.h\"\n"
                                        "#include \"form.moc\"\n"_s);
        write(u"high/forms/form_test.cpp"_s, u"#include \"high/forms/form.h\"\n"_s);
        write(u"high/forms/form.h"_s, u"#pragma once\n"_s);
        write(u"app/main.cpp"_s, u"#include \"high/forms/form.h\"\n"_s);
        layering.root = dir.path();
        layering.includeDirs = {u"."_s, u"base"_s};
        layering.libraries = {
            {u"rt_core"_s, u"base/core"_s, {}, {}, false},
            {u"low"_s, u"low"_s, {u"rt_core"_s}, {}, true},
            {u"mid"_s, u"mid"_s, {u"low"_s}, {}, true},
            {u"high"_s, u"high"_s, {u"mid"_s}, {}, true},
        };
    }

    void write(const QString &path, const QString &text)
    {
        const QString full = dir.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    std::string problems() { return layering::check(layering).join(u'\n').toStdString(); }

    QTemporaryDir dir;
    layering::Layering layering;
};

TEST_F(LayeringTest, IncludesDownTheLayersPass)
{
    EXPECT_EQ(problems(), "");
}

TEST_F(LayeringTest, APlantedUpwardIncludeFails)
{
    write(u"low/misc/tools.cpp"_s, u"#include \"low/misc/tools.h\"\n\n  #  include \"high/forms/form.h\"\n"_s);
    EXPECT_EQ(problems(), "low/misc/tools.cpp:3: low includes \"high/forms/form.h\" of high, "
                          "which low does not build on");
}

TEST_F(LayeringTest, EachBreachIsFound)
{
    struct Case
    {
        const char *file;
        const char *text;
        const char *problem;
    };
    const Case cases[] = {
        // Through a library below: mid builds on low, not on high.
        {"mid/control/control.cpp", "#include \"high/forms/form.h\"\n",
         "mid/control/control.cpp:1: mid includes \"high/forms/form.h\" of high, which mid does not build on"},
        // Along the second include folder: the runtime's core builds on nothing.
        {"base/core/value.cpp", "#include \"low/misc/tools.h\"\n",
         "base/core/value.cpp:1: rt_core includes \"low/misc/tools.h\" of low, which rt_core does not build on"},
        // A test of a library whose tests link only it.
        {"base/core/value_test.cpp", "#include <mid/control/control.h>\n",
         "base/core/value_test.cpp:1: rt_core includes \"mid/control/control.h\" of mid, which rt_core does not build on"},
        // Library code must not include test code, even its own beside it.
        {"high/forms/other.cpp", "#include \"testing/form_fixture.h\"\n",
         "high/forms/other.cpp:1: library code includes the test code \"testing/form_fixture.h\""},
        // Nor the test support of a testing/ folder, whatever its file is called.
        {"high/forms/other.cpp", "#include \"high/testing/books.h\"\n",
         "high/forms/other.cpp:1: library code includes the test code \"high/testing/books.h\""},
    };
    write(u"high/forms/testing/form_fixture.h"_s, u"#pragma once\n"_s);
    write(u"high/testing/books.h"_s, u"#pragma once\n"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write(QString::fromUtf8(c.file), QString::fromUtf8(c.text));
        EXPECT_EQ(problems(), c.problem);
        QFile::remove(dir.filePath(QString::fromUtf8(c.file)));
    }
    // A file in a layer's top folder that no library builds.
    layering.libraries[1].dir = u"low/misc"_s;
    write(u"low/loose.h"_s, u"#pragma once\n"_s);
    EXPECT_EQ(problems(), "low/loose.h: belongs to no library (put it in a library's folder)");
}

// Tests, and the test support of a testing/ folder whatever its files are called, may include
// what their test program links.
TEST_F(LayeringTest, TestsMayIncludeWhatTheirProgramLinks)
{
    for (const QString &file : {u"low/misc/tools_test.cpp"_s, u"low/testing/rows.h"_s}) {
        SCOPED_TRACE(file.toStdString());
        write(file, u"#include \"high/forms/form.h\"\n"_s);
        layering.libraries[1].testsUseAll = true;
        EXPECT_EQ(problems(), "") << "a deliverable's tests link every library";
        layering.libraries[1].testsUseAll = false;
        layering.libraries[1].testsUse = {u"mid"_s};
        EXPECT_EQ(problems(), file.toStdString()
                                  + ":1: low includes \"high/forms/form.h\" of high, "
                                    "which low does not build on");
        QFile::remove(dir.filePath(file));
    }
}

// A fixture header beside the library's code is library code: only a testing/ folder sets it apart.
TEST_F(LayeringTest, ATestFixtureOutsideATestingFolderIsCheckedAsLibraryCode)
{
    write(u"low/misc/rows_test_fixture.h"_s, u"#include \"high/forms/form.h\"\n"_s);
    layering.libraries[1].testsUseAll = true;
    EXPECT_EQ(problems(), "low/misc/rows_test_fixture.h:1: low includes \"high/forms/form.h\" of high, "
                          "which low does not build on");
}

TEST_F(LayeringTest, DeclaredDependenciesMustNotCycleOrNameStrangers)
{
    layering.libraries[1].uses << u"high"_s;
    EXPECT_EQ(problems(), "the libraries depend on each other in a cycle: low -> high -> mid -> low");
    layering.libraries[1].uses = {u"rt_core"_s, u"nothing_like_it"_s};
    EXPECT_EQ(problems(), "low: uses nothing_like_it, which is no library");
}

// The program the build runs: its exit status is what fails ./test.
TEST_F(LayeringTest, TheCheckProgramFailsOnAPlantedUpwardInclude)
{
    QString description = u"root\t%1\ninclude\t.\ninclude\tbase\n"_s.arg(dir.path());
    for (const layering::Library &l : layering.libraries)
        description += u"library\t%1\t%2\t%3\t%4\n"_s.arg(l.name, l.dir, l.uses.join(u' '),
                                                          l.testsUseAll ? u"*"_s : QString());
    write(u"layering.txt"_s, description);
    const auto run = [&] {
        QProcess check;
        check.start(QStringLiteral(LAYERING_CHECK), {dir.filePath(u"layering.txt"_s)});
        EXPECT_TRUE(check.waitForFinished(30000));
        return std::make_pair(check.exitCode(), QString::fromUtf8(check.readAllStandardError()));
    };
    EXPECT_EQ(run().first, 0);
    write(u"mid/control/control.h"_s, u"#pragma once\n#include \"high/forms/form.h\"\n"_s);
    const auto [status, output] = run();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(output.contains(u"mid/control/control.h:2: mid includes \"high/forms/form.h\""_s))
        << output.toStdString();
}

} // namespace
