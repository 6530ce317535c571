#include "zorva/log/level_file.h"

namespace zorva {

// Without a reader every table keeps what the entry point set: nothing is logged.
void read_log_level_file() {}

} // namespace zorva
