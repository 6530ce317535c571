/*
 * Turns an unhandled exception into "crash.txt" in two stages. The exception filter first writes a
 * short report that needs no heap, then tries the full one: stack listing, registers and system
 * details, which replace the short text in the file. Clipboard, demo record and window follow once
 * the file is written. The stages share the crash state, the prepared report file and the table of
 * symbol functions, which is usable between loading and unloading the image help library.
 */
#include "framework/services/crash/CrashCatcher.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/demo_records.h"
#include "framework/services/crash/CrashMap.h"
#include "framework/services/crash/CrashReport.h"
#include "framework/services/crash/CrashWindows.h"
#include "framework/services/files/paths.h"
#include "platform/core/last_error.h"
#include "platform/core/module.h"
#include "platform/core/version.h"
#include "platform/fs/folders.h"
#include "platform/sys/fault_report.h"
#include "platform/sys/imagehlp.h"
#include "platform/sys/memory.h"
#include "platform/sys/thread.h"

#include "framework/services/text/format.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Lumo {

std::string crash_report_host;

namespace {

constexpr int k_max_frame_walk = 1024; // frames rise strictly; this only bounds a corrupt chain
// Characters kept for a symbol's name directly behind its structure in the stack walk's buffer.
constexpr std::size_t k_symbol_name_room = 512;
constexpr win::DWORD k_stack_undecorate_flags = 0x47F8;

// Functions looked up in the image help library at run time. The available flag is set after all
// of them are found and the symbol handler has started, so code that calls them tests that flag
// and not the single pointers.
struct ImageHelp {
    win::HMODULE module = nullptr;
    win::SymInitialize_t initialize = nullptr;
    win::SymSetOptions_t set_options = nullptr;
    win::SymCleanup_t cleanup = nullptr;
    win::UnDecorateSymbolName_t undecorate = nullptr;
    win::StackWalk_t stack_walk = nullptr;
    win::SymFunctionTableAccess_t function_table_access = nullptr;
    win::SymGetModuleBase_t module_base = nullptr;
    win::SymGetSymFromAddr_t symbol_from_address = nullptr;
    bool available = false;
};
ImageHelp g_image_help;

// "crash.txt", named when the filter is installed so that a fault only has to create it.
win::FaultReportFile g_report_file;
// True while g_report_file holds a prepared name; with_report_file_ otherwise prepares one of its
// own.
bool g_report_file_installed = false;

// Beside the program, where its other written files are: the entry point makes the program's
// folder the current one, after the filter is installed.
std::string report_path_() {
    char path[4096] = {};
    const win::DWORD length = win::GetModuleFileNameA(nullptr, path, sizeof path);
    // A length equal to the buffer's size means a cut path. It is treated as no path, and the
    // report then goes to the current folder.
    std::string program(path, length < sizeof path ? length : 0);
    // Accepts both separators: "C:\Game\app.exe" gives "C:\Game\crash.txt".
    const std::size_t separator = program.find_last_of("/\\");
    return separator == std::string::npos ? std::string("crash.txt")
                                          : program.substr(0, separator) + "\\crash.txt";
}

// Runs `write` with "crash.txt" opened anew: the installed one, or, for a filter called
// without an installation, one named now.
template <class Write>
void with_report_file_(Write write) {
    win::FaultReportFile named;
    const win::FaultReportFile* file = &g_report_file;
    // The installed name spares the crash path the string building in report_path_, which may need
    // the heap.
    if (!g_report_file_installed) {
        if (!win::prepare_fault_report_file(report_path_(), named))
            return;
        file = &named;
    }
    const int descriptor = win::open_fault_report_file(*file);
    write(descriptor);
    win::close_fault_report(descriptor);
    // When the installed file was used, this releases a local that was never prepared; the
    // installed one stays ready for the next report.
    win::release_fault_report_file(named);
}

// The report's lines as the file stores them: the report's own CR LF with the file's LF stored
// as CR LF.
constexpr const char* k_file_line_end = "\r\r\n";

// Rows end in the stored line ending because this text goes straight to the descriptor, without
// the crash_file_bytes step that the full report takes.
void minimal_registers_(win::FaultText& out, const win::CONTEXT& r) {
    auto reg = [&](const char* name, unsigned long long value, const char* after) {
        out.text(name).text(":").hex(value, 16).text(after);
    };
    reg("RAX", r.Rax, " "), reg("RBX", r.Rbx, " "), reg("RCX", r.Rcx, " ");
    reg("RDX", r.Rdx, " "), reg("RSI", r.Rsi, " "), reg("RDI", r.Rdi, k_file_line_end);
    reg("R8", r.R8, " "), reg("R9", r.R9, " "), reg("R10", r.R10, " "), reg("R11", r.R11, " ");
    reg("R12", r.R12, " "), reg("R13", r.R13, " "), reg("R14", r.R14, " ");
    reg("R15", r.R15, k_file_line_end);
    reg("RIP", r.Rip, " "), reg("RSP", r.Rsp, "  "), reg("RBP", r.Rbp, k_file_line_end);
    out.text("CS:").hex(r.SegCs, 4).text(" SS:").hex(r.SegSs, 4).text(" DS:").hex(r.SegDs, 4);
    out.text(" ES:").hex(r.SegEs, 4).text(" FS:").hex(r.SegFs, 4).text(" GS:").hex(r.SegGs, 4);
    out.text(k_file_line_end).text("Flags:").hex(r.EFlags, 8).text(k_file_line_end);
}

template <class Entry>
bool bind_(Entry& entry, const char* name) {
    // A name the library lacks gives null, which the caller sees as false.
    entry = reinterpret_cast<Entry>(
        reinterpret_cast<void (*)()>(win::GetProcAddress(g_image_help.module, name)));
    return entry != nullptr;
}

// Gives the module's file name and the section and offset of the address within it. An address
// that belongs to no module section gives an empty name and 0 for both numbers, so callers can
// print the result without a check.
std::string module_file_name_(const void* address, std::uint32_t& section, std::uint32_t& offset) {
    char path[4096] = {};
    if (!crash_logical_address(address, path, sizeof path, section, offset)) {
        section = 0;
        offset = 0;
        return {};
    }
    return get_file_name(path, false);
}

// Reading through the system call makes an unreadable address a false result, where a plain
// dereference would raise a second fault inside the crash handler.
bool read_word_(std::uint64_t address, std::uint64_t& value) {
    return win::ReadProcessMemory(win::GetCurrentProcess(), reinterpret_cast<const void*>(address),
                                  &value, sizeof value, nullptr) != 0;
}

void record_crash_in_demo_(LumoAppBase& app, CrashCatcherState& state) {
    bool recording = app.m_recording_demo;
    if (recording) {
        app.begin_demo_record();
        write_demo_kind(app.m_demo_buffer, DemoCommand::filler);
        app.write_demo_file();
        state.attachment = app.m_demo_file_name;
    }
    state.has_attachment = recording;
    // Extra information from the application takes the place of the demo file's name as the
    // attachment. With neither a recording nor extra text, has_attachment stays false.
    std::string extra = app.get_crash_extra_info();
    if (!extra.empty()) {
        state.attachment = extra;
        state.has_attachment = true;
    }
    // Cleared after the last record is written, so that code testing these flags neither records
    // nor plays from here on.
    app.m_recording_demo = false;
    app.m_playing_demo = false;
}

} // namespace

// Created on first use; install_exception_filter makes that first call at the latest, so the state
// already exists when its filter runs.
CrashCatcherState& crash_state() {
    static CrashCatcherState state;
    return state;
}

// Loads the library, binds its functions and starts the symbol handler. A false result can leave
// the library loaded, so crash_unload_imagehlp has to follow in either case.
bool crash_load_imagehlp() {
    g_image_help = ImageHelp{};
    g_image_help.module = win::LoadLibraryA("IMAGEHLP.DLL");
    if (!g_image_help.module)
        return false;
    ImageHelp& h = g_image_help;
    // The single & tries each name even after one is missing, so the table is filled as far as the
    // library allows.
    bool complete = bind_(h.initialize, "SymInitialize") & bind_(h.set_options, "SymSetOptions") &
                    bind_(h.cleanup, "SymCleanup") & bind_(h.undecorate, "UnDecorateSymbolName") &
                    bind_(h.stack_walk, "StackWalk") &
                    bind_(h.function_table_access, "SymFunctionTableAccess") &
                    bind_(h.module_base, "SymGetModuleBase") &
                    bind_(h.symbol_from_address, "SymGetSymFromAddr");
    if (!complete)
        return false;
    // Set before the handler starts, because the start below already goes through the loaded
    // modules; with this option their symbols are read when first needed.
    h.set_options(win::SYMOPT_DEFERRED_LOADS);
    char path[4096] = {};
    win::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    std::size_t cut = folder.rfind('/');
    if (cut == std::string::npos)
        cut = folder.rfind('\\');
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    // The program's folder is the search path for symbols; null leaves the handler its default
    // search. The last argument makes it take in the modules already loaded.
    h.available = h.initialize(win::GetCurrentProcess(), folder.empty() ? nullptr : folder.c_str(),
                               win::TRUE) != 0;
    return h.available;
}

void crash_unload_imagehlp() {
    // Cleanup is owed after a successful start alone, and must run before the library that
    // contains it is freed. The table is then reset, so a second call does nothing.
    if (g_image_help.available)
        g_image_help.cleanup(win::GetCurrentProcess());
    if (g_image_help.module)
        win::FreeLibrary(g_image_help.module);
    g_image_help = ImageHelp{};
}

bool crash_imagehlp_available() {
    return g_image_help.available;
}

// Leaves the output untouched when it returns false. The stack walk relies on this: it puts the
// raw name there first and keeps it if undecorating fails.
bool crash_undecorate(const std::string& name, std::uint32_t flags, std::size_t size,
                      std::string* out) {
    if (!g_image_help.available || size == 0)
        return false;
    std::vector<char> buffer(size, 0);
    if (!g_image_help.undecorate(name.c_str(), buffer.data(), static_cast<win::DWORD>(size), flags))
        return false;
    *out = buffer.data();
    return true;
}

void install_exception_filter() {
    // The file is named before the filter goes in, so a fault right after installation already
    // finds it.
    g_report_file_installed = win::prepare_fault_report_file(report_path_(), g_report_file);
    crash_state().previous_filter = win::SetUnhandledExceptionFilter(top_level_exception_filter);
}

void remove_exception_filter() {
    // The reverse order of installing: the filter goes first, then the flag, then the name, so
    // that with_report_file_ does not pick a released file.
    win::SetUnhandledExceptionFilter(crash_state().previous_filter);
    g_report_file_installed = false;
    win::release_fault_report_file(g_report_file);
}

// No allocation, no lock, no stdio: the heap or a lock may have died with the faulting code.
// The lines are the full report's first line and registers, then the stack as backtrace gives
// it; the full report replaces them when it gets that far.
void crash_write_minimal_report(const win::EXCEPTION_POINTERS* pointers) {
    const win::EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    const auto address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
    // Static storage takes no room on the faulting stack, which may be nearly used up. It is
    // cleared below because an earlier report may have filled it.
    static win::FaultText text; // only the one filter runs at a time
    text = win::FaultText{};
    if (const char* name = crash_exception_name(record.ExceptionCode))
        text.text("Exception: ").text(name).text(" (code 0x");
    else
        text.text("Unknown exception: (code 0x");
    text.hex(record.ExceptionCode, 1, false).text(") at address ").hex(address, 16);
    text.text(" in thread ").hex(win::GetCurrentThreadId(), 1).text(k_file_line_end);
    text.text(k_file_line_end);
    minimal_registers_(text, *pointers->ContextRecord);
    text.text(k_file_line_end);
    with_report_file_([&](int descriptor) {
        // The exception line and registers go out before the backtrace starts, so they are in the
        // file even if walking the damaged stack fails.
        win::write_fault_report(descriptor, text.data(), text.size());
        win::write_fault_backtrace(descriptor);
    });
}

win::LONG top_level_exception_filter(win::EXCEPTION_POINTERS* pointers) {
    CrashCatcherState& state = crash_state();
    state.reporting = true;
    // Comes before any call into the application, whose own state may be what broke.
    crash_write_minimal_report(pointers);
    // The rest is best effort: the handler's watchdog ends the process should it hang.
    if (state.app)
        state.app->enter_fatal_error_state();
    crash_report_text(pointers);
    // Keeps the system's own fault box from appearing when the exception is passed on by the
    // return value below.
    win::SetErrorMode(win::SEM_NOGPFAULTERRORBOX);
    state.reporting = false;
    return win::EXCEPTION_CONTINUE_SEARCH;
}

// Gathers the full report and delivers it. The steps run from the most needed to the least, since
// each may fail in a damaged process. It also works without an application object, leaving out its
// details, the clipboard and the demo record.
void crash_report_text(win::EXCEPTION_POINTERS* pointers) {
    CrashCatcherState& state = crash_state();
    const win::EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    const win::CONTEXT& registers = *pointers->ContextRecord;
    bool binding = crash_load_imagehlp();

    CrashContext context;
    context.code = record.ExceptionCode;
    context.address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
    context.thread_id = win::GetCurrentThreadId();
    // Fills section and offset as well, which the title below is made from.
    context.module_name =
        module_file_name_(record.ExceptionAddress, context.section, context.offset);
    std::string title = crash_error_title(context.section, context.offset);
    if (binding)
        context.stack_listing = crash_stack_walk(&registers, 0);
    // Without the image help library, or when its walk lists nothing, the chain of frame pointers
    // is followed by hand.
    if (context.stack_listing.empty())
        context.stack_listing = crash_frame_walk(&registers);
    CrashRegisters64& r = context.registers64;
    r.rax = registers.Rax, r.rbx = registers.Rbx, r.rcx = registers.Rcx, r.rdx = registers.Rdx;
    r.rsi = registers.Rsi, r.rdi = registers.Rdi, r.r8 = registers.R8, r.r9 = registers.R9;
    r.r10 = registers.R10, r.r11 = registers.R11, r.r12 = registers.R12, r.r13 = registers.R13;
    r.r14 = registers.R14, r.r15 = registers.R15;
    r.rip = registers.Rip, r.rsp = registers.Rsp, r.rbp = registers.Rbp;
    r.cs = registers.SegCs, r.ss = registers.SegSs, r.ds = registers.SegDs;
    r.es = registers.SegEs, r.fs = registers.SegFs, r.gs = registers.SegGs;
    r.flags = registers.EFlags;
    context.system_info = crash_system_info();
    if (state.app)
        context.app_info = state.app->get_crash_info();
    std::string report = crash_report_build(context);
    const std::string clipboard_text = report;

    // The file first: whatever the steps after it do in this state, the report is on disk.
    if (binding)
        crash_map_file_lines(report);
    crash_write_file(report);
    if (state.app) {
        // The report before its map names, for the user to paste.
        state.app->copy_to_clipboard(clipboard_text);
        record_crash_in_demo_(*state.app, state);
    }
    // Shown after the demo record, when the attachment in the crash state is settled.
    if (state.show_window)
        crash_show_window(title, report);
    // Called even if loading failed, since the library may be loaded with a function missing. No
    // stack or name lookup may follow.
    crash_unload_imagehlp();
}

// Turns an address into a module path, a section number counted from 1, and an offset in that
// section. With the first section at 0x1000, an address 0x1234 past the module's base gives
// section 1, offset 0x234. Section and offset are written on success alone, but the path may be
// filled even when the result is false.
bool crash_logical_address(const void* address, char* module_path, std::size_t size,
                           std::uint32_t& section, std::uint32_t& offset) {
    win::MEMORY_BASIC_INFORMATION info;
    if (!win::VirtualQuery(address, &info, sizeof info) || !info.AllocationBase)
        return false;
    // For memory that belongs to a loaded image, the allocation base is also the module's handle;
    // for other memory, such as the heap, the name lookup below fails.
    auto base = static_cast<win::HMODULE>(info.AllocationBase);
    if (!module_path || size == 0 ||
        !win::GetModuleFileNameA(base, module_path, static_cast<win::DWORD>(size)))
        return false;
    auto rva = reinterpret_cast<std::uintptr_t>(address) -
               reinterpret_cast<std::uintptr_t>(info.AllocationBase);
    std::vector<win::ModuleSection> sections = win::module_sections(base);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const win::ModuleSection& s = sections[i];
        // The size in memory and the size in the file can differ either way, through zero-filled
        // data or padding, so the larger one bounds the section.
        std::uintptr_t end = static_cast<std::uintptr_t>(s.virtual_address) +
                             std::max(s.virtual_size, s.raw_data_size);
        if (rva >= s.virtual_address && rva <= end) {
            section = static_cast<std::uint32_t>(i + 1);
            offset = static_cast<std::uint32_t>(rva - s.virtual_address);
            return true;
        }
    }
    return false;
}

// Lists the frames from the given registers outward, with symbol names where there are any.
// Returns an empty text when the library is not available, which sends crash_report_text to
// crash_frame_walk. The first "skip" frames are walked but not listed; 0 lists them all.
std::string crash_stack_walk(const win::CONTEXT* context, int skip) {
    if (!g_image_help.available)
        return {};
    ImageHelp& h = g_image_help;
    win::STACKFRAME frame;
    frame.AddrPC.Offset = static_cast<win::DWORD_PTR>(context->Rip);
    frame.AddrStack.Offset = static_cast<win::DWORD_PTR>(context->Rsp);
    frame.AddrFrame.Offset = static_cast<win::DWORD_PTR>(context->Rbp);
    std::string listing;
    // The name is written behind the structure's end, so the buffer needs room for both.
    std::vector<std::uint8_t> room(sizeof(win::IMAGEHLP_SYMBOL) + k_symbol_name_room);
    for (int index = 0;; ++index) {
        if (!h.stack_walk(win::IMAGE_FILE_MACHINE_AMD64, win::GetCurrentProcess(),
                          win::GetCurrentThread(), &frame, nullptr, nullptr,
                          h.function_table_access, h.module_base, nullptr)) {
            // The error code is read straight after the failed step, before another call can
            // change it. Frames listed so far are kept.
            listing += crash_walk_failed_line(static_cast<int>(win::GetLastError()));
            break;
        }
        // A zero frame or program counter marks the end of the stack, not an error.
        if (frame.AddrFrame.Offset == 0 || frame.AddrPC.Offset == 0)
            break;
        if (index < skip)
            continue;
        std::uint64_t params[4];
        for (int i = 0; i < 4; ++i)
            params[i] = frame.Params[i];
        // The buffer is reused for each frame, so it is cleared to keep the previous symbol's name
        // from showing through.
        std::fill(room.begin(), room.end(), 0);
        auto* symbol = reinterpret_cast<win::IMAGEHLP_SYMBOL*>(room.data());
        symbol->SizeOfStruct = sizeof(win::IMAGEHLP_SYMBOL);
        symbol->MaxNameLength = k_symbol_name_room;
        win::DWORD_PTR displacement = 0;
        if (h.symbol_from_address(win::GetCurrentProcess(), frame.AddrPC.Offset, &displacement,
                                  symbol)) {
            // The raw name stands in case undecorating fails.
            std::string name = symbol->Name;
            crash_undecorate(symbol->Name, k_stack_undecorate_flags, 256, &name);
            listing +=
                crash_symbol_frame_lines(true, frame.AddrFrame.Offset, frame.AddrPC.Offset, name,
                                         static_cast<std::uint32_t>(displacement), params);
        } else {
            // Without a symbol the frame is given as module, section and offset, which can be
            // looked up in a map file later.
            std::uint32_t section = 0;
            std::uint32_t offset = 0;
            std::string module = module_file_name_(
                reinterpret_cast<const void*>(frame.AddrPC.Offset), section, offset);
            listing += crash_logical_frame_lines(true, frame.AddrFrame.Offset, frame.AddrPC.Offset,
                                                 section, offset, module, params);
        }
    }
    return listing;
}

// Follows the saved frame pointers: the word at the frame is the caller's frame, and the next word
// is the return address into the caller. This needs code built with frame pointers. A misaligned
// or unreadable starting frame gives an empty listing.
std::string crash_frame_walk(const win::CONTEXT* context) {
    constexpr std::uint64_t word = sizeof(std::uint64_t);
    std::uint64_t pc = context->Rip;
    std::uint64_t frame = context->Rbp;
    std::string listing;
    if (frame % word != 0 || win::IsBadReadPtr(reinterpret_cast<const void*>(frame), 2 * word))
        return listing;
    for (int step = 0; step < k_max_frame_walk; ++step) {
        std::uint32_t section = 0;
        std::uint32_t offset = 0;
        std::string module = module_file_name_(reinterpret_cast<const void*>(pc), section, offset);
        // Written before the next frame is read, so the frame where the chain breaks is still
        // listed.
        listing += crash_frame_walk_line(true, pc, frame, section, offset, module);
        std::uint64_t next_frame = 0;
        std::uint64_t next_pc = 0;
        if (!read_word_(frame, next_frame) || !read_word_(frame + word, next_pc))
            break;
        // The stack grows downward, so a caller's frame lies higher. After frame 0x1000 the next
        // must be 0x1008 or above and a multiple of 8; an equal or lower value would let a damaged
        // chain loop.
        if (next_frame % word != 0 || next_frame <= frame ||
            win::IsBadReadPtr(reinterpret_cast<const void*>(next_frame), 2 * word))
            break;
        pc = next_pc;
        frame = next_frame;
    }
    return listing;
}

std::string crash_system_info() {
    win::OSVERSIONINFOA version;
    // The call uses this size to tell which form of the structure it was given, so it is set
    // first.
    version.dwOSVersionInfoSize = sizeof version;
    win::GetVersionExA(&version);
    std::string info = "Windows Ver: ";
    info += version.dwPlatformId == win::VER_PLATFORM_WIN32_NT ? "NT " : "9x ";
    info += format_string("%d.%d", static_cast<int>(version.dwMajorVersion),
                          static_cast<int>(version.dwMinorVersion));
    info += " " + std::string(version.szCSDVersion) + " Build " +
            std::to_string(version.dwBuildNumber) + "\r\n";
    LumoAppBase* app = crash_state().app;
    // The library versions below are read through the application object, so without one the text
    // ends with the system line.
    if (!app)
        return info;
    for (auto [library, label] : {std::pair<const char*, const char*>{"ddraw.dll", "DDraw Ver: "},
                                  {"dsound.dll", "DSound Ver: "}}) {
        win::HMODULE module = win::LoadLibraryA(library);
        // A library that does not load gets no line, and the other is still tried.
        if (!module)
            continue;
        char path[4096] = {};
        // The bare library name takes the place of a path that cannot be had.
        if (!win::GetModuleFileNameA(module, path, sizeof path))
            std::snprintf(path, sizeof path, "%s", library);
        info += label + app->get_product_version(path) + "\r\n";
        // Gives back the reference taken by the load above; a library already in use by the
        // program stays loaded.
        win::FreeLibrary(module);
    }
    return info;
}

void crash_write_file(const std::string& report) {
    // Converted before the file is opened anew, so a failure here leaves the short report on the
    // disk.
    const std::string bytes = crash_file_bytes(report);
    with_report_file_(
        [&](int descriptor) { win::write_fault_report(descriptor, bytes.data(), bytes.size()); });
}

} // namespace Lumo
