#include "platform/win32/shell.h"

#include "platform/core/ascii.h"
#include "platform/core/backend.h"
#include "platform/core/sink_slot.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace win {

namespace {

SinkSlot<ShellSink> g_sink;

constexpr int k_started = 33; // the smallest result that reports success

HINSTANCE result_(int value) {
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(value));
}

// The address is xdg-open's one argument and no shell stands between: nothing in it is
// interpreted. Success means the opener started; a waiter reaps it.
int start_opener_(const std::string& file) {
    std::string program = "xdg-open";
    std::string argument = file;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return SE_ERR_NOASSOC;
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return k_started;
}

} // namespace

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT show) {
    ShellRequest request{owner,
                         verb ? verb : "",
                         file ? file : "",
                         parameters ? parameters : "",
                         directory ? directory : "",
                         show};
    ShellSink sink = g_sink.get();
    if (sink)
        return result_(sink(request));
    if (!request.verb.empty() && ascii_upper(request.verb) != "OPEN")
        return result_(SE_ERR_NOASSOC);
    if (request.file.empty())
        return result_(2); // ERROR_FILE_NOT_FOUND
    if (backend() == Backend::headless)
        return result_(k_started);
    return result_(start_opener_(request.file));
}

ShellSink set_shell_sink(ShellSink sink) {
    return g_sink.set(std::move(sink));
}

} // namespace win
