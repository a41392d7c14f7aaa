#pragma once
// The old place of this header, kept so that existing includes still build; the record is a
// utility service now: include "utility/misc/str_pass.h".
#include "utility/misc/str_pass.h"
