#pragma once
// The layering check: every include made by a library's code must reach a file of that library
// or of one it builds on, as the build declares it (directly or through the libraries it names).
// Tests link more than their library (a deliverable's tests link the whole program), so test
// code (file names with "_test", benchmarks, entry points, whatever a testing/ folder holds) may
// include what its test program links; library code may not include test code. The declared
// dependencies must have no cycle.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace layering {

struct Library
{
    QString name;
    QString dir;              // relative to the source root, '/'-separated
    QStringList uses;         // libraries it builds on directly
    QStringList testsUse;     // what its test programs link besides it
    bool testsUseAll = false; // its test programs link every library
};

struct Layering
{
    QString root;            // the source root
    QStringList includeDirs; // relative to the root, in the compiler's search order
    QList<Library> libraries;
};

// Reads the description the build writes, one statement a line, fields separated by tabs:
//   root <dir>
//   include <dir relative to root>
//   library <name> <dir> <uses, space-separated> <tests use, space-separated or *>
// Nullopt, with the reason in `error`, when the file cannot be read or holds a bad line.
std::optional<Layering> readLayering(const QString &fileName, QString *error);

// Every breach, one line each ("file:line: ..."); empty when the layering holds.
QStringList check(const Layering &layering);

} // namespace layering
