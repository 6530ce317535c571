// The process as the system sees it: its instance, its command line and the program entry.
#pragma once

#include "platform/core/types.h"
#include "platform/win32/window.h" // the show commands WinMain receives

namespace win {

// Keeps the process's arguments (UTF-8 on Linux) as one command line in code page 1251, quoted
// the Windows way, for GetCommandLineA. Called once by the program's main.
void set_process_arguments(int argc, char** argv);
// The program and its arguments.
LPSTR GetCommandLineA();
// The arguments after the program name, as WinMain receives them.
LPSTR command_line_arguments();
HINSTANCE GetModuleHandleA(LPCSTR name);
DWORD GetCurrentProcessId();

} // namespace win

// The system's own entry point, which main() calls.
int WinMain(win::HINSTANCE instance, win::HINSTANCE previous, win::LPSTR command_line,
            int show_command);
