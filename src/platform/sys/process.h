// Starting another program beside ours (the user's opener for a web address): looked up on PATH,
// given its arguments as they are with no shell between, and none of our descriptors but the
// standard three, so it holds no file, socket or pipe of the program open. A waiter reaps it.
#pragma once

#include <string>
#include <vector>

namespace win {

// True when the program started; its exit is not waited for.
bool start_program(const std::string& program, const std::vector<std::string>& arguments);

} // namespace win
