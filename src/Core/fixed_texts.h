// Texts that several units of the campaign and session core share. Defined with the core's
// start-up registrations.
#pragma once

namespace zorva::game::core {

// The skin path of the cursor definitions.
extern const char k_cursors_skin_path[];
// The key under which the session keeps its table of results in the results manager.
extern const char k_session_results_key[];

} // namespace zorva::game::core
