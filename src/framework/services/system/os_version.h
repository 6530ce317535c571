// Operating-system version tests, asked once and then remembered.
#pragma once

namespace Lumo {

bool is_win9x();
bool is_vista_or_later();
// The next test asks the system again (tests that change the reported version).
void forget_os_version();

} // namespace Lumo
