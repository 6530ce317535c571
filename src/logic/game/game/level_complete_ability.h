// The tester's switch "debug/@check_level_complete_ability": a level then lists every task
// element of its set, and the game checks at the first step that each one can be completed.
#pragma once

namespace zorva::game::logic {

bool check_level_complete_ability();

} // namespace zorva::game::logic
