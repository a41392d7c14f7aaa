/*
 * Gives each named event a script that appends to the caller's list and returns 0.
 */
#include "testing/event_recorder.h"

#include "core/events.h"

namespace rt::testing {

void recordEvents(QObject *target, std::initializer_list<const char *> events, QStringList &heard)
{
    for (const char *event : events) {
        const QString name = QString::fromLatin1(event);
        // The name is copied into the script, which outlives this loop.
        setScript(target, event, [&heard, name](const EventArgs &args) -> long {
            heard << (args.isEmpty() ? name : name + u' ' + args.value(0).toString());
            return 0;
        });
    }
}

} // namespace rt::testing
