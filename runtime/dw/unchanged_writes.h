#pragma once
// While an UnchangedWrites exists, a write of the value an item already holds (DataStore::
// setItem) changes no status: it is only known as written, and what it was figured from
// (dw/figure_sources.h). Figures drawn anew from a document just read leave it as read unless
// one differs.

namespace rt {

class UnchangedWrites
{
public:
    UnchangedWrites();
    ~UnchangedWrites();
    UnchangedWrites(const UnchangedWrites &) = delete;
    UnchangedWrites &operator=(const UnchangedWrites &) = delete;

    // Whether one exists on this thread.
    static bool active();
};

} // namespace rt
