/*
 * Holds one replaceable report function for the whole process and passes each fault to it, or to
 * Qt's warning output while the function is empty.
 */
#include "core/programming_fault.h"

#include <QtDebug>
#include <utility>

namespace rt {

namespace {
ProgrammingFaultReport &installedReport()
{
    static ProgrammingFaultReport report;
    return report;
}
} // namespace

ProgrammingFaultReport setProgrammingFaultReport(ProgrammingFaultReport report)
{
    return std::exchange(installedReport(), std::move(report));
}

void reportProgrammingFault(const QString &what)
{
    if (const ProgrammingFaultReport &report = installedReport())
        report(what);
    else
        qWarning("rt: programming fault: %s", qPrintable(what));
}

} // namespace rt
