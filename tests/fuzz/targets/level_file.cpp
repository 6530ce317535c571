// The level file ".log.ini" beside the program, read as the first log call reads it.
#include "fuzz_target.h"

#include "zorva/log/LogStream.h"
#include "zorva/log/level_file.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> level_file_seeds_() {
    return {
        "[!]\nerror =5 warning +3 info -*\n[*]\n*\n[zorva.io]\nerror info =2 ; comment\n",
        "# only a comment\r\n[exception]\r\n+*\r\n[assertion] warning -7\r\n",
        "[ScreenSystem]\ninfo=2147483648\n[]\n=1\n",
    };
}

} // namespace

LUMO_FUZZ_TARGET(level_file, level_file_seeds_) {
    lumo_fuzz::write_program_file(zorva::log_level_file_name(), input);
    zorva::read_log_level_file();
    lumo_fuzz::reset_process_state();
}
