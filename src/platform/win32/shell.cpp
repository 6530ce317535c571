#include "platform/win32/shell.h"

#include "platform/backend/backend.h"
#include "platform/core/ascii.h"
#include "platform/core/sink_slot.h"

namespace win {

namespace {

SinkSlot<ShellSink> g_sink;

HINSTANCE result_(int value) {
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(value));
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
    if (!request.verb.empty() && ascii_upper(request.verb) != "OPEN")
        return result_(SE_ERR_NOASSOC);
    if (request.file.empty())
        return result_(2); // ERROR_FILE_NOT_FOUND
    return result_(backend().shell_open(request));
}

ShellSink set_shell_sink(ShellSink sink) {
    return g_sink.set(std::move(sink));
}

ShellSink shell_sink() {
    return g_sink.get();
}

} // namespace win
