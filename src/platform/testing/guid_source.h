// Fixing the identifiers CoCreateGuid makes, for tests whose outcome names a saves folder.
#pragma once

#include "platform/core/com.h"

#include <vector>

namespace win::testing {

// The next identifiers CoCreateGuid makes, in order; random ones again after them. An empty
// list forgets what is left.
void set_guid_source(std::vector<GUID> next);

} // namespace win::testing
