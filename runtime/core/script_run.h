#pragma once
// The script run under way: the events run by name one inside another (a control's item change
// and what it triggers, core/events.h) are one run, numbered anew each time the outermost
// starts; 0 while no event runs. What a run reads and writes belongs together
// (dw/figure_sources.h).
#include <QtGlobal>

namespace rt {

quint64 scriptRun();

} // namespace rt
