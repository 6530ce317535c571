// How a missing audio library or entry point ends the program: an ownerless error box, then
// exit code 0.
#pragma once

#include "platform/core/fatal_exit.h"
#include "platform/win32/message_box.h"

#include <string>

namespace Lumo {

[[noreturn]] inline void library_error(const std::string& text) {
    win::MessageBoxA(nullptr, text.c_str(), "Error", win::MB_ICONERROR);
    plat::fatal_exit(0);
}

} // namespace Lumo
