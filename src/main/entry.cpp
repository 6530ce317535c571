// The program's entry on Linux: hands the arguments to the system's own entry point.
#include "platform/core/process.h"

int main(int argc, char** argv) {
    win::set_process_arguments(argc, argv);
    return WinMain(win::GetModuleHandleA(nullptr), nullptr, win::command_line_arguments(),
                   win::SW_SHOWNORMAL);
}
