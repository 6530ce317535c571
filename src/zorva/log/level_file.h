// The level file ".log.ini" beside the executable, the only thing that switches logging on
// after the entry point switched it off. Sections in brackets name a table ("!" the master
// table, "*" the default table, else a channel name); kind words (error, warning, info) choose
// the kinds the next value applies to; values are "=n", "+n", "-n", "*", "+*", "-*".
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace zorva {

struct LogLevelToken {
    // 0 other, 1 error word, 2 warning word, 3 information word, 4 section, 5 never made,
    // 6 comment, 7 value, 8 directive, 9 end of input.
    std::int32_t kind = 0;
    std::string text; // the section name, the value text or the directive's line
};

// Reads one token. A sign followed by "=" raises "NOT IMPLEMENTED".
LogLevelToken next_log_level_token(std::istream& in);
// The number a value token stands for: "+*" 2147483647, "-*" -2147483647, else the decimal
// value, clamped to that range; 0 without digits.
std::int32_t log_level_value(const std::string& text);
// Applies the file's tokens to the level tables until the end of input.
void apply_log_level_file(std::istream& in);
// Reads the level file from the program's folder and applies it, with the calling thread's
// logging held back meanwhile. Never throws: a broken file is applied up to the fault.
void read_log_level_file();

} // namespace zorva
