// The level file ".log.ini" beside the executable, which switches channels on again.
#pragma once

namespace zorva {

// Reads the level file once, before the first message of the process is tested.
void read_log_level_file();

} // namespace zorva
