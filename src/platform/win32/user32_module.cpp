/*
 * Answers the time of the last input and offers that call by name in a symbol table.
 */
#include "platform/win32/user32_module.h"

#include "platform/core/last_error.h"
#include "platform/win32/input/InputRecord.h"

namespace win {

BOOL GetLastInputInfo(LASTINPUTINFO* info) {
    // The caller's cbSize must match exactly; otherwise dwTime is left untouched.
    if (!info || info->cbSize != sizeof(LASTINPUTINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwTime = input::last_input_time();
    return TRUE;
}

std::vector<ModuleSymbol> user32_module_symbols() {
    return {{"GetLastInputInfo", module_entry(GetLastInputInfo)}};
}

} // namespace win
