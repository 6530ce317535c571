#include "platform/win32/shell.h"

#include "platform/backend/backend.h"
#include "platform/core/ascii.h"
#include "platform/core/codepage.h"
#include "platform/core/sink_slot.h"

namespace win {

namespace {

SinkSlot<ShellSink> g_shell_sink;

// The opener would open anything it is given: a local file, a program's desktop entry, or an
// option when the text begins with "-". Only addresses of the web and of mail go to it.
bool is_web_address_(const std::string& file) {
    const std::string upper = ascii_upper(file.substr(0, 7));
    return upper.rfind("HTTP:", 0) == 0 || upper.rfind("HTTPS:", 0) == 0 ||
           upper.rfind("MAILTO:", 0) == 0;
}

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
    if (!is_web_address_(request.file))
        return result_(SE_ERR_ACCESSDENIED);
    request.file = cp1251_to_utf8(request.file);
    return result_(backend().shell_open(request));
}

ShellSink set_shell_sink(ShellSink sink) {
    return g_shell_sink.set(std::move(sink));
}

ShellSink shell_sink() {
    return g_shell_sink.get();
}

} // namespace win
