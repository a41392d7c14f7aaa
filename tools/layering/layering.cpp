/*
 * Reads the tab-separated description of the libraries and checks the sources on disk against it.
 * readLayering fills a Layering or stops at the first bad line; check hands it to a Checker, whose
 * run() tests the declarations first and goes on to the files only when these are sound. For a
 * file, owner() finds its library, reachable() the libraries it may use and resolve() the target
 * of an include, whose owner must be in that set. Breaches gather as text in m_problems, so one
 * run can report many.
 */
#include "layering.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace layering {

namespace {

// An empty field gives an empty list, not a list with one empty name, which checkDeclarations
// would report as an unknown library.
QStringList words(const QString &field)
{
    return field.split(u' ', Qt::SkipEmptyParts);
}

// Files with other endings are not scanned, though resolve() may still find one as the target of
// an include.
bool isSource(const QString &path)
{
    return path.endsWith(u".h") || path.endsWith(u".cpp");
}

// Code that goes into test and benchmark programs rather than into its library: tests,
// benchmarks, entry points and the test support kept in a testing/ folder. A header is library
// code wherever its name hints otherwise: test support outside testing/ is checked as such.
bool isTestCode(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.endsWith(u"_test.cpp") || name.endsWith(u"_bench.cpp") || name.endsWith(u"_main.cpp")
           || path.startsWith(u"testing/") || path.contains(u"/testing/");
}

// Keeps a reference to the Layering and pointers to the libraries in its list, so that object must
// outlive the checker and stay unchanged meanwhile. Problems pile up across calls, so one checker
// serves one run.
class Checker
{
public:
    explicit Checker(const Layering &layering) : m_layering(layering)
    {
        for (const Library &library : layering.libraries)
            m_byName.insert(library.name, &library);
    }

    QStringList run()
    {
        checkDeclarations();
        if (!m_problems.isEmpty())
            return m_problems; // closures over a cycle or an unknown name mean nothing
        for (const QString &file : sourceFiles())
            checkFile(file);
        return m_problems;
    }

private:
    void checkDeclarations()
    {
        for (const Library &library : m_layering.libraries) {
            // The names in testsUse must exist too, but the cycle search below follows uses alone:
            // tests may link a library that builds on their own.
            for (const QString &used : library.uses + library.testsUse) {
                if (!m_byName.contains(used))
                    m_problems << u"%1: uses %2, which is no library"_s.arg(library.name, used);
            }
        }
        // Depth-first search: a library met again while its own search is open closes a cycle.
        QHash<QString, int> state; // 1 open, 2 done
        QStringList path;
        // A std::function so that the lambda can call itself by name.
        std::function<void(const Library &)> visit = [&](const Library &library) {
            state[library.name] = 1;
            path << library.name;
            for (const QString &used : library.uses) {
                const Library *next = m_byName.value(used);
                if (!next)
                    continue;
                if (state.value(used) == 1) {
                    // Cuts off the libraries that led up to the cycle: with path a, b, c and c
                    // using b, the report reads b -> c -> b.
                    const QStringList cycle = path.mid(path.indexOf(used)) << used;
                    m_problems << u"the libraries depend on each other in a cycle: %1"_s.arg(cycle.join(u" -> "));
                } else if (state.value(used) == 0) {
                    visit(*next);
                }
            }
            path.removeLast();
            state[library.name] = 2;
        };
        for (const Library &library : m_layering.libraries) {
            // A name not yet in the hash reads as 0, so each search starts only from a library
            // that no earlier one has visited.
            if (state.value(library.name) == 0)
                visit(library);
        }
    }

    // A library and every library it builds on, directly or not.
    QSet<QString> closure(const QStringList &start) const
    {
        QSet<QString> seen;
        QStringList pending = start;
        while (!pending.isEmpty()) {
            const QString name = pending.takeLast();
            // A library reached by two routes is expanded once, which also bounds the loop.
            if (seen.contains(name) || !m_byName.contains(name))
                continue;
            seen.insert(name);
            pending << m_byName.value(name)->uses;
        }
        return seen;
    }

    // Test code starts from its library and testsUse together, and the closure adds what those
    // build on. If low builds on rt_core and its tests use mid, they may include from low, mid and
    // rt_core, but not from a library above mid.
    QSet<QString> reachable(const Library &library, bool testCode) const
    {
        if (testCode && library.testsUseAll) {
            QSet<QString> all;
            for (const Library &l : m_layering.libraries)
                all.insert(l.name);
            return all;
        }
        QStringList start{library.name};
        if (testCode)
            start << library.testsUse;
        return closure(start);
    }

    // The library whose folder holds the file (the deepest such folder); null for none.
    const Library *owner(const QString &relativePath) const
    {
        const Library *best = nullptr;
        for (const Library &library : m_layering.libraries) {
            // The slash keeps a folder "low" from claiming "lower/a.h". With both "low" and
            // "low/misc" declared, "low/misc/tools.h" goes to the longer one.
            const QString prefix = library.dir + u'/';
            if (relativePath.startsWith(prefix) && (!best || library.dir.size() > best->dir.size()))
                best = &library;
        }
        return best;
    }

    // Every source under the top folders that hold libraries, so that a file outside any
    // library's folder there is found too.
    QStringList sourceFiles() const
    {
        QSet<QString> tops;
        // The first part of the path: "base/core" gives "base", so "base/other/a.h" is listed as
        // well.
        for (const Library &library : m_layering.libraries)
            tops.insert(library.dir.section(u'/', 0, 0));
        QStringList files;
        const QDir root(m_layering.root);
        for (const QString &top : tops) {
            QDirIterator it(root.filePath(top), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = root.relativeFilePath(it.next());
                if (isSource(path))
                    files << path;
            }
        }
        // Neither the set nor the directory iterator promises an order; sorting keeps the report
        // the same from run to run.
        std::sort(files.begin(), files.end());
        return files;
    }

    // The included file relative to the root, as the compiler finds it: a quoted name next to
    // the including file first, then along the include folders. Empty when it is not ours.
    QString resolve(const QString &includingFile, const QString &name, bool quoted) const
    {
        const QDir root(m_layering.root);
        QStringList candidates;
        if (quoted)
            candidates << QFileInfo(includingFile).path() + u'/' + name;
        for (const QString &dir : m_layering.includeDirs)
            candidates << (dir == u"." ? name : dir + u'/' + name);
        for (const QString &candidate : candidates) {
            // Folds "high/forms/../a.h" into "high/a.h", since owner() compares plain prefixes. A
            // path that still starts with "../" lies outside the root and is passed over.
            const QString clean = QDir::cleanPath(candidate);
            if (!clean.startsWith(u"../") && QFileInfo(root.filePath(clean)).isFile())
                return clean;
        }
        return {};
    }

    void checkFile(const QString &file)
    {
        const Library *library = owner(file);
        if (!library) {
            m_problems << u"%1: belongs to no library (put it in a library's folder)"_s.arg(file);
            return;
        }
        QFile in(QDir(m_layering.root).filePath(file));
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            m_problems << u"%1: cannot be read"_s.arg(file);
            return;
        }
        // Matches single lines without preprocessing: blanks around the # are allowed, a line
        // starting with // does not match, and an include in a branch switched off by #if still
        // counts. The first group holds the opening mark, which tells quoted from angled.
        static const QRegularExpression include(uR"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"_s);
        const bool testCode = isTestCode(file);
        const QSet<QString> allowed = reachable(*library, testCode);
        QTextStream text(&in);
        for (int line = 1; !text.atEnd(); ++line) {
            const QRegularExpressionMatch m = include.match(text.readLine());
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(2);
            const QString target = resolve(file, name, m.captured(1) == u"\"");
            if (target.isEmpty())
                continue; // Qt, the standard library, generated files
            const QString where = u"%1:%2: "_s.arg(file).arg(line);
            const Library *targetLibrary = owner(target);
            // The tests form one chain, so an include yields at most one problem. The last is
            // reached only for a target in an allowed library, which may be the file's own.
            if (!targetLibrary) {
                m_problems << where + u"includes \"%1\", which no library builds"_s.arg(name);
            } else if (!allowed.contains(targetLibrary->name)) {
                m_problems << where
                                  + u"%1 includes \"%2\" of %3, which %1 does not build on"_s.arg(library->name, name,
                                                                                                  targetLibrary->name);
            } else if (!testCode && isTestCode(target)) {
                m_problems << where + u"library code includes the test code \"%1\""_s.arg(name);
            }
        }
    }

    const Layering &m_layering;
    QHash<QString, const Library *> m_byName;
    QStringList m_problems;
};

} // namespace

// Writes `error` only on failure and without testing the pointer, so callers must pass a real
// string.
std::optional<Layering> readLayering(const QString &fileName, QString *error)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = u"cannot read %1"_s.arg(fileName);
        return std::nullopt;
    }
    Layering layering;
    QTextStream text(&in);
    for (int line = 1; !text.atEnd(); ++line) {
        const QString raw = text.readLine();
        // Blank lines are skipped but still counted, so the number in an error matches the file.
        if (raw.trimmed().isEmpty())
            continue;
        // Empty parts are kept because position gives a field its meaning: a library with no uses
        // and no test uses still has five fields, the last two empty.
        const QStringList f = raw.split(u'\t');
        const auto bad = [&] {
            *error = u"%1:%2: cannot read \"%3\""_s.arg(fileName).arg(line).arg(raw);
            return std::nullopt;
        };
        if (f[0] == u"root" && f.size() == 2) {
            layering.root = f[1];
        } else if (f[0] == u"include" && f.size() == 2) {
            layering.includeDirs << f[1];
        } else if (f[0] == u"library" && f.size() == 5 && !f[1].isEmpty() && !f[2].isEmpty()) {
            // cleanPath drops a trailing slash, so the one owner() adds is not doubled. A "*" sets
            // testsUseAll and leaves testsUse empty, so it is never looked up as a library name.
            Library library{f[1], QDir::cleanPath(f[2]), words(f[3]), {}, f[4] == u"*"};
            if (!library.testsUseAll)
                library.testsUse = words(f[4]);
            layering.libraries << library;
        } else {
            return bad();
        }
    }
    if (layering.root.isEmpty() || layering.libraries.isEmpty()) {
        *error = u"%1 names no root or no library"_s.arg(fileName);
        return std::nullopt;
    }
    return layering;
}

QStringList check(const Layering &layering)
{
    return Checker(layering).run();
}

} // namespace layering
