// "user32.dll" as a library bound by name: the entries the system looks up at run time rather
// than calling directly.
#pragma once

#include "platform/core/module.h"
#include "platform/core/types.h"

#include <vector>

namespace win {

struct LASTINPUTINFO {
    UINT cbSize = sizeof(LASTINPUTINFO);
    DWORD dwTime = 0;
};

// The GetTickCount of the last input event; fails for a record of another size.
BOOL GetLastInputInfo(LASTINPUTINFO* info);
using GetLastInputInfo_t = BOOL (*)(LASTINPUTINFO* info);

std::vector<ModuleSymbol> user32_module_symbols();

} // namespace win
