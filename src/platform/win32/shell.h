// The shell's "open" verb, which hands a web address to the user's browser. Only "http:",
// "https:" and "mailto:" addresses are opened (any case); anything else, a local path, a "file:"
// address or a text beginning with "-", is refused. The backend carries out the checked request,
// its address converted from code page 1251 to UTF-8: the real one starts xdg-open; headless, a
// sink that tests install records and answers it, and nothing is started.
#pragma once

#include "platform/core/types.h"

#include <functional>
#include <string>

namespace win {

// Results of 32 or less are failures.
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SE_STARTED = 33; // the smallest result that reports success

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT show);

// One request, as the sink sees it; the file is in UTF-8.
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
