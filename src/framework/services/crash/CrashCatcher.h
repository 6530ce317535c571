// The crash catcher: an unhandled-exception filter installed before the entry point that turns
// a fault nothing handled into "crash.txt" and the crash window (CrashWindows.h), with the
// application's help when one exists. The process-wide state below is written by the faulting
// thread and read by the crash windows and their submission thread. "crash.txt" lies beside the
// program, as its log and configuration do.
#pragma once

#include "platform/sys/exceptions.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Lumo {

class LumoAppBase;

// The report server's host (with ":port" when not 80); empty: no report is offered to be sent.
extern std::string crash_report_host;

struct CrashCatcherState {
    win::LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr; // put back at exit
    LumoAppBase* app = nullptr; // set by the application's constructor
    bool show_window = true;    // false: the report is written, no window shown
    bool submit_allowed = true; // the crash window may offer to send the report
    std::string error_title;    // "Exception at SSSS:OOOOOOOO", stored by the crash window
    std::string error_text;     // the report as written to "crash.txt"
    std::string user_text;      // what the user wrote in the submit window
    std::string attachment;     // a demo file to send with the report
    bool has_attachment = false;
    std::atomic<bool> done{false};      // ends the crash windows' loop
    std::atomic<bool> reporting{false}; // the filter runs: the window procedure stays out
};
CrashCatcherState& crash_state();

// The image-help binding: available only when the library and all eight entries are there and
// the symbol handler started.
bool crash_load_imagehlp();
void crash_unload_imagehlp();
bool crash_imagehlp_available();
// The binding's undecoration entry (Part of the map rewrite); false when the binding is absent
// or the name cannot be undecorated.
bool crash_undecorate(const std::string& name, std::uint32_t flags, std::size_t size,
                      std::string* out);

// Installing also names "crash.txt" beside the program, so that a fault need only create it.
void install_exception_filter();
void remove_exception_filter();
// First the minimal report, then the rest as best effort (the fault handler's watchdog ends a
// filter that hangs).
win::LONG top_level_exception_filter(win::EXCEPTION_POINTERS* pointers);
// "crash.txt" with the exception line, the registers and the stack, written with
// async-signal-safe calls only.
void crash_write_minimal_report(const win::EXCEPTION_POINTERS* pointers);
// The whole report sequence for one exception.
void crash_report_text(win::EXCEPTION_POINTERS* pointers);

bool crash_logical_address(const void* address, char* module_path, std::size_t size,
                           std::uint32_t& section, std::uint32_t& offset);
std::string crash_stack_walk(const win::CONTEXT* context, int skip);
std::string crash_frame_walk(const win::CONTEXT* context);
std::string crash_system_info();
void crash_write_file(const std::string& report);

// Installs the filter while it lives: the program's first global, so the filter is in place
// before anything else runs and the previous one comes back last.
class CrashFilterInstaller {
public:
    CrashFilterInstaller() { install_exception_filter(); }
    ~CrashFilterInstaller() { remove_exception_filter(); }
    CrashFilterInstaller(const CrashFilterInstaller&) = delete;
    CrashFilterInstaller& operator=(const CrashFilterInstaller&) = delete;
};
// The one installer, in a file of its own: a program takes it in by naming it.
extern CrashFilterInstaller g_crash_filter_installer;

} // namespace Lumo
