// The libraries the application's constructor binds by name and its destructor frees; null while
// missing.
#pragma once

#include "platform/core/module.h"

namespace Lumo {

extern win::HMODULE g_version_module; // the version library, for get_product_version
extern win::HMODULE g_user32_module;  // for GetLastInputInfo
extern win::FARPROC g_get_last_input_info;

} // namespace Lumo
