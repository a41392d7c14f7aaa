/*
 * Counts the UnchangedWrites alive on each thread; nested ones keep active() true until the last
 * ends.
 */
#include "dw/unchanged_writes.h"

namespace rt {

namespace {

thread_local int open = 0;

} // namespace

UnchangedWrites::UnchangedWrites()
{
    ++open;
}

UnchangedWrites::~UnchangedWrites()
{
    --open;
}

bool UnchangedWrites::active()
{
    return open > 0;
}

} // namespace rt
