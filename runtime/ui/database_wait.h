#pragma once
// While a statement waits for another program that holds the database (at most the
// transaction's busy timeout, db/transaction.h), the program says that it waits: the hourglass
// pointer, and DatabaseWaitText in the status bar of every frame shown. Both go once the wait
// has ended. They are drawn on the screen as the wait begins and again as it goes on (every
// shown window, whole, painted and sent to the display between the wait's slices): the program
// handles no event, a key or a click included, until the wait is over.
// Only the waits of the program's own thread are shown; a worker's has no window.
namespace rt {

inline constexpr char16_t DatabaseWaitText[] = u"Waiting for the database, held by another program...";

// Has every transaction's waits shown from now on; once is enough (every Window asks).
void showDatabaseWaits();

} // namespace rt
