#pragma once
// The application lives as long as one of its windows is open. Closing a runtime window hides
// and deletes it rather than sending Qt's close event, so Qt's own "last window closed" never
// fires; this watches the windows' closing instead and ends the event loop once none is left.
class QCoreApplication;
class QObject;

namespace rt {

// Installs the watch on `app` (call once, before the event loop starts) and returns it, owned
// by `app`; deleting it ends the watch.
QObject *endWithLastWindow(QCoreApplication &app);

// Whether a top-level window of the application is open (shown and not closing).
bool anyWindowOpen();

} // namespace rt
