// The headless backend's wall clock: a set local time stands in for the real one that
// win::GetLocalTime reads, until it is cleared. Tests of screens that follow the time of day.
#pragma once

#include "platform/core/filetime.h"

namespace win::testing {

void set_local_time(const SYSTEMTIME& time);
// The real wall clock again.
void clear_local_time();

} // namespace win::testing
