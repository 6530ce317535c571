// Operating-system version tests, asked once and then remembered.
#pragma once

namespace Lumo {

bool is_win9x();
bool is_vista_or_later();

} // namespace Lumo
