// The shell's "open" verb, which hands a web address to the user's browser. The backend carries
// out a checked request: the real one starts xdg-open; headless, a sink that tests install
// records and answers it, and nothing is started.
#pragma once

#include "platform/core/types.h"

#include <functional>
#include <string>

namespace win {

// Results of 32 or less are failures.
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SE_STARTED = 33; // the smallest result that reports success

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT show);

// One request, as the sink sees it.
struct ShellRequest {
    HWND owner = nullptr;
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
    INT show = 0;
};

// Answers the headless backend's requests with ShellExecuteA's result. Answers the previous
// sink; without one a request counts as started, with nothing run.
using ShellSink = std::function<int(const ShellRequest&)>;
ShellSink set_shell_sink(ShellSink sink);
// The installed sink; empty when none is.
ShellSink shell_sink();

} // namespace win
