// The shell's "open" verb, which hands a web address to the user's browser. The real backend
// starts xdg-open; headless, the requests are recorded and answered by a sink that tests install,
// and nothing is started.
#pragma once

#include "platform/core/types.h"

#include <functional>
#include <string>

namespace win {

// Results of 32 or less are failures.
constexpr int SE_ERR_NOASSOC = 31;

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

// Answers a request in place of the backend with ShellExecuteA's result. Answers the previous
// sink; an empty one restores the backend's own behaviour (headless: started, with nothing run).
using ShellSink = std::function<int(const ShellRequest&)>;
ShellSink set_shell_sink(ShellSink sink);

} // namespace win
