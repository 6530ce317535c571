/*
 * Offers stack walking and symbol lookup under the Windows image-help names, built on the C++
 * unwinder, dladdr and the demangler. A caller finds the functions by name in the returned table.
 * The first step of a walk captures the stack of the calling thread into a thread-local array;
 * later steps read that copy, with the position kept in the caller's STACKFRAME. The process and
 * thread handles are ignored, so a walk covers the calling thread and must stay on it from step to
 * step.
 */
#include "platform/sys/imagehlp.h"

#include "platform/core/last_error.h"
#include "platform/sys/memory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <unwind.h>

namespace win {

namespace {

constexpr int k_max_frames = 128;

struct Frame {
    DWORD_PTR pc = 0;
    DWORD_PTR frame = 0;
};

// The stack of the walk under way; one walk at a time (the crash report's).
thread_local Frame t_frames[k_max_frames];
thread_local int t_frame_count = 0;
std::atomic<DWORD> g_options{0};

_Unwind_Reason_Code collect_frame_(_Unwind_Context* context, void*) {
    // Stops the unwinder once the array is full, so a deeper stack is cut to its innermost 128
    // frames.
    if (t_frame_count >= k_max_frames)
        return _URC_END_OF_STACK;
    int before_instruction = 0;
    // For an ordinary calling frame this is the return address, just after the call, and it is
    // kept unadjusted; before_instruction is filled in but not used.
    t_frames[t_frame_count].pc = _Unwind_GetIPInfo(context, &before_instruction);
    t_frames[t_frame_count].frame = _Unwind_GetCFA(context);
    ++t_frame_count;
    return _URC_NO_REASON;
}

BOOL sym_initialize_(HANDLE, LPCSTR, BOOL) {
    return TRUE;
}

DWORD sym_set_options_(DWORD options) {
    return g_options.exchange(options);
}

BOOL sym_cleanup_(HANDLE) {
    return TRUE;
}

DWORD undecorate_(LPCSTR name, LPSTR out, DWORD size, DWORD) {
    if (!name || !out || size == 0)
        return 0;
    int status = 0;
    // Given no buffer, the demangler allocates its result with malloc, so each path below hands it
    // to std::free, which accepts null.
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (!plain || status != 0) {
        std::free(plain);
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One byte is kept for the zero: with a size of 8, a longer name is cut to 7 characters and 7
    // is returned.
    std::size_t length = std::min<std::size_t>(std::strlen(plain), size - 1);
    std::memcpy(out, plain, length);
    out[length] = 0;
    std::free(plain);
    return static_cast<DWORD>(length);
}

void fill_frame_(STACKFRAME* frame, int index) {
    const Frame& at = t_frames[index];
    frame->AddrPC.Offset = at.pc;
    frame->AddrFrame.Offset = at.frame;
    frame->AddrStack.Offset = at.frame;
    // A frame returns to the pc of the next outer frame; the outermost captured one has none and
    // gets 0.
    frame->AddrReturn.Offset = index + 1 < t_frame_count ? t_frames[index + 1].pc : 0;
    // Cleared first, so that the parameters are zero wherever the read below delivers nothing.
    for (DWORD_PTR& word : frame->Params)
        word = 0;
    ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(at.frame), frame->Params,
                      sizeof frame->Params, nullptr);
}

BOOL stack_walk_(DWORD machine, HANDLE, HANDLE, STACKFRAME* frame, void*,
                 PREAD_PROCESS_MEMORY_ROUTINE, PFUNCTION_TABLE_ACCESS_ROUTINE,
                 PGET_MODULE_BASE_ROUTINE, PTRANSLATE_ADDRESS_ROUTINE) {
    if (!frame || (machine != IMAGE_FILE_MACHINE_AMD64 && machine != IMAGE_FILE_MACHINE_I386)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Reserved[0] is the walk's position: 0 means not started, otherwise it is the index of the
    // next frame plus one. If frame 3 matches, 4 is stored, the index becomes 3, and 5 is left for
    // the next call. The caller must zero it before a new walk and leave it alone between steps.
    if (frame->Reserved[0] == 0) {
        // The first call: the stack is taken now, and the walk starts at the frame whose
        // instruction is the one the caller names (the faulting one, below the handler's own).
        t_frame_count = 0;
        _Unwind_Backtrace(collect_frame_, nullptr);
        int start = -1;
        for (int i = 0; i < t_frame_count && start < 0; ++i)
            if (t_frames[i].pc == frame->AddrPC.Offset)
                start = i;
        if (start < 0) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        frame->Reserved[0] = static_cast<DWORD_PTR>(start) + 1;
    }
    auto index = static_cast<int>(frame->Reserved[0] - 1);
    if (index >= t_frame_count) {
        // The end of the stack: a frame without address ends the caller's listing.
        *frame = STACKFRAME{};
        // Clearing the frame also wiped the position; putting it back keeps a further call at the
        // end instead of starting a new walk.
        frame->Reserved[0] = static_cast<DWORD_PTR>(index) + 1;
        return TRUE;
    }
    fill_frame_(frame, index);
    frame->Reserved[0] = static_cast<DWORD_PTR>(index) + 2;
    return TRUE;
}

void* function_table_access_(HANDLE, DWORD_PTR) {
    return nullptr;
}

DWORD_PTR module_base_(HANDLE, DWORD_PTR address) {
    MEMORY_BASIC_INFORMATION info;
    // Only an address inside a mapped image has a module base; other memory answers 0.
    if (!VirtualQuery(reinterpret_cast<LPCVOID>(address), &info, sizeof info) ||
        info.Type != MEM_IMAGE)
        return 0;
    return reinterpret_cast<DWORD_PTR>(info.AllocationBase);
}

BOOL symbol_from_address_(HANDLE, DWORD_PTR address, DWORD_PTR* displacement,
                          IMAGEHLP_SYMBOL* symbol) {
    Dl_info info{};
    if (!symbol || !dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_sname ||
        !info.dli_saddr) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    std::size_t length = std::min<std::size_t>(std::strlen(info.dli_sname), symbol->MaxNameLength);
    std::memcpy(symbol->Name, info.dli_sname, length);
    symbol->Name[length] = 0;
    symbol->Address = reinterpret_cast<DWORD_PTR>(info.dli_saddr);
    if (displacement)
        *displacement = address - symbol->Address;
    return TRUE;
}

} // namespace

std::vector<ModuleSymbol> imagehlp_module_symbols() {
    return {
        {"SymInitialize", module_entry(sym_initialize_)},
        {"SymSetOptions", module_entry(sym_set_options_)},
        {"SymCleanup", module_entry(sym_cleanup_)},
        {"UnDecorateSymbolName", module_entry(undecorate_)},
        {"StackWalk", module_entry(stack_walk_)},
        {"SymFunctionTableAccess", module_entry(function_table_access_)},
        {"SymGetModuleBase", module_entry(module_base_)},
        {"SymGetSymFromAddr", module_entry(symbol_from_address_)},
    };
}

} // namespace win
