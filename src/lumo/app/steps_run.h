// The fixed steps the process's applications have run so far. A framework update runs none, one
// or a few of them (the step is longer than the update's period, and a late update catches up):
// a test's script that takes its turns between updates counts the steps to know how much of the
// game's time went by and whether the input it gave was delivered.
#pragma once

#include <cstdint>

namespace zorva::lumo::testing {

std::uint64_t steps_run();

} // namespace zorva::lumo::testing
