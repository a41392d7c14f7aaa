#pragma once
// What the runtime's own input handling needs to know of the post queue (core/events.h): whether
// the work a key or a script started is still queued, and when it is over.
#include <functional>

namespace rt {

// Whether calls the current modal level may run are queued, or work is awaited at that level
// (AwaitedWork).
bool hasRunnablePostedCalls();

// Whether work is awaited at the current modal level or above (AwaitedWork): the keys typed
// wait for it however long it takes, since such work always comes to an end.
bool awaitsWork();

// Called from the event loop each time the queue has run out of calls the current modal level
// may run: after a pass that leaves none, after a modal level is raised or lowered, and after
// awaited work is released. One handler; an empty function removes it.
void setPostQueueIdleHandler(std::function<void()> handler);

} // namespace rt
