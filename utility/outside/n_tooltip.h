#pragma once
// The old place of this header, kept so that existing includes still build; it is a
// utility service now: include "utility/misc/n_tooltip.h".
#include "utility/misc/n_tooltip.h"
