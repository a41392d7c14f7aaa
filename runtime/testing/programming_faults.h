#pragma once
// While one is alive, programming faults (core/programming_fault.h) are gathered here instead
// of failing the test: for a test that shows a wrong call is caught.
#include "core/programming_fault.h"

#include <QStringList>
#include <utility>

namespace rt::testing {

class CaughtFaults
{
public:
    CaughtFaults() : m_previous(setProgrammingFaultReport([this](const QString &what) { m_caught << what; })) {}
    ~CaughtFaults() { setProgrammingFaultReport(std::move(m_previous)); }
    CaughtFaults(const CaughtFaults &) = delete;
    CaughtFaults &operator=(const CaughtFaults &) = delete;

    // The faults reported since the last call.
    QStringList take() { return std::exchange(m_caught, {}); }

private:
    ProgrammingFaultReport m_previous;
    QStringList m_caught;
};

} // namespace rt::testing
