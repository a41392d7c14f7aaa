// How a call by name that finds no event is reported (the rules are in core/events.h).
#include "core/events.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QtDebug>
#include <utility>

namespace rt {

namespace {

int optionalDepth = 0;

MissingEventReport &installedReport()
{
    static MissingEventReport report;
    return report;
}

// A misspelt name in a script that runs often would flood the log: each name is told once
// per class.
void warnOnce(const QObject *target, const QString &name, int argumentCount)
{
    static QSet<QString> told;
    const QString className = QString::fromLatin1(target->metaObject()->className());
    if (!told.contains(className + u'\n' + name.toLower())) {
        told.insert(className + u'\n' + name.toLower());
        qWarning("rt: %s has no event %s taking %d argument(s); the call did nothing", qPrintable(className),
                 qPrintable(name), argumentCount);
    }
}

} // namespace

void detail::reportMissingEvent(const QObject *target, QAnyStringView name, int argumentCount)
{
    if (!target || optionalDepth > 0)
        return;
    if (const MissingEventReport &report = installedReport())
        report(target, name.toString(), argumentCount);
    else
        warnOnce(target, name.toString(), argumentCount);
}

MissingEventReport setMissingEventReport(MissingEventReport report)
{
    return std::exchange(installedReport(), std::move(report));
}

OptionalEvents::OptionalEvents()
{
    ++optionalDepth;
}

OptionalEvents::~OptionalEvents()
{
    --optionalDepth;
}

} // namespace rt
