#pragma once
// A call the code must never make (a programming fault, such as ending a transaction by hand
// under a unit of work). The program goes on as it safely can and logs a warning; test binaries
// replace the report with a test failure, so the fault is seen where it is made.
#include <QString>
#include <functional>

namespace rt {

using ProgrammingFaultReport = std::function<void(const QString &what)>;
// Replaces the report and returns the one it replaces; an empty function restores the warning.
ProgrammingFaultReport setProgrammingFaultReport(ProgrammingFaultReport report);
void reportProgrammingFault(const QString &what);

} // namespace rt
