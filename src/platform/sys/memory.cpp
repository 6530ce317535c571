/*
 * Answers questions about memory from a fresh walk of the dynamic loader's program headers.
 * collect_ turns each module into sections relative to its base and page-rounded segments, and the
 * region, file name and section lookups search that list. Only the page size is kept between
 * calls, so modules loaded or unloaded later are seen. The read functions ask the kernel to copy
 * instead, so a bad address gives an error return and not a fault.
 */
#include "platform/sys/memory.h"

#include "platform/core/codepage.h"
#include "platform/core/last_error.h"
#include "platform/core/process.h"
#include "platform/fs/folders.h"

#include <algorithm>
#include <cstring>
#include <link.h>
#include <sys/uio.h>
#include <unistd.h>

namespace win {

namespace {

struct Segment {
    std::uintptr_t start = 0; // page-rounded
    std::uintptr_t end = 0;
    std::uintptr_t base = 0; // the module's base
    DWORD protect = 0;
};

struct Module {
    std::uintptr_t base = 0;
    std::string name; // empty for the program
    std::vector<ModuleSection> sections;
    std::vector<Segment> segments;
};

std::uintptr_t page_size_() {
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Readability is tested first, then writability: a segment both writable and executable answers
// PAGE_READWRITE, and one that may be executed but not read answers PAGE_NOACCESS.
DWORD protect_of_(ElfW(Word) flags) {
    if (!(flags & PF_R))
        return PAGE_NOACCESS;
    if (flags & PF_W)
        return PAGE_READWRITE;
    return (flags & PF_X) ? PAGE_EXECUTE_READ : PAGE_READONLY;
}

int collect_(dl_phdr_info* info, std::size_t, void* out) {
    auto& modules = *static_cast<std::vector<Module>*>(out);
    Module module;
    bool first = true;
    std::uintptr_t first_vaddr = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        if (first) {
            // The address that the file's first byte would have. With p_vaddr 0x2000 and p_offset
            // 0x1000 it is 0x1000, so a module loaded at 0x500000 gets base 0x501000 and this
            // segment's section address is 0x1000.
            first_vaddr = header.p_vaddr - header.p_offset;
            module.base = info->dlpi_addr + first_vaddr;
            first = false;
        }
        std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        ModuleSection section;
        section.virtual_address = static_cast<DWORD>(header.p_vaddr - first_vaddr);
        section.virtual_size = static_cast<DWORD>(header.p_memsz);
        section.raw_data_size = static_cast<DWORD>(header.p_filesz);
        section.executable = (header.p_flags & PF_X) != 0;
        module.sections.push_back(section);
        Segment segment;
        // The start rounds down and the end up to whole pages. With 4096-byte pages, 0x300 bytes
        // at 0x1E50 become 0x1000 to 0x3000.
        segment.start = start & ~(page_size_() - 1);
        segment.end = (start + header.p_memsz + page_size_() - 1) & ~(page_size_() - 1);
        segment.base = module.base;
        segment.protect = protect_of_(header.p_flags);
        module.segments.push_back(segment);
    }
    // A module without a loadable segment has no base and is left out. Returning 0 keeps the walk
    // going; any other value would end it.
    if (first)
        return 0;
    module.name = info->dlpi_name ? info->dlpi_name : "";
    modules.push_back(std::move(module));
    return 0;
}

std::vector<Module> modules_() {
    std::vector<Module> modules;
    dl_iterate_phdr(collect_, &modules);
    return modules;
}

} // namespace

HMODULE program_module_base() {
    std::vector<Module> modules = modules_();
    // The loader's walk visits the main program first, so the front entry is the program's.
    return modules.empty() ? nullptr : reinterpret_cast<HMODULE>(modules.front().base);
}

SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* info, SIZE_T size) {
    if (!info || size < sizeof(MEMORY_BASIC_INFORMATION)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    auto at = reinterpret_cast<std::uintptr_t>(address) & ~(page_size_() - 1);
    // Drops to the lowest segment start above the address, which is where the free region ends:
    // from 0x5000, with segments at 0x8000 and 0xA000, the size is 0x3000. With no segment above,
    // the region runs up to this limit.
    std::uintptr_t next = UINTPTR_MAX;
    for (const Module& module : modules_()) {
        for (const Segment& segment : module.segments) {
            if (at >= segment.start && at < segment.end) {
                *info = MEMORY_BASIC_INFORMATION{};
                info->BaseAddress = reinterpret_cast<void*>(segment.start);
                info->AllocationBase = reinterpret_cast<void*>(segment.base);
                info->AllocationProtect = segment.protect;
                info->RegionSize = segment.end - segment.start;
                info->State = MEM_COMMIT;
                info->Protect = segment.protect;
                info->Type = MEM_IMAGE;
                return sizeof(MEMORY_BASIC_INFORMATION);
            }
            if (segment.start > at)
                next = std::min(next, segment.start);
        }
    }
    *info = MEMORY_BASIC_INFORMATION{};
    info->BaseAddress = reinterpret_cast<void*>(at);
    info->RegionSize = next - at;
    info->State = MEM_FREE;
    info->Protect = PAGE_NOACCESS;
    return sizeof(MEMORY_BASIC_INFORMATION);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    std::string path;
    bool found = false;
    auto base = reinterpret_cast<std::uintptr_t>(module);
    std::vector<Module> modules = modules_();
    if (!module || module == GetModuleHandleA(nullptr) ||
        (!modules.empty() && base == modules.front().base)) {
        found = true;
    } else {
        for (const Module& candidate : modules)
            if (candidate.base == base) {
                path = candidate.name;
                found = true;
            }
    }
    if (!found) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // The loader names the program with an empty string, and the branch for the program leaves the
    // path empty too, so its path is fetched here.
    if (path.empty()) {
        wchar_t wide[4096] = {};
        GetModuleFileNameW(nullptr, wide, 4096);
        path = wide_to_cp1251(wide);
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The terminator needs a byte of its own. A 10-byte path in a buffer of 10 is cut to 9 bytes
    // and answers 10, while a buffer of 11 takes it whole and also answers 10. An answer equal to
    // the buffer's size therefore means the text was cut.
    if (size <= path.size()) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

std::vector<ModuleSection> module_sections(HMODULE base) {
    for (const Module& module : modules_())
        if (module.base == reinterpret_cast<std::uintptr_t>(base))
            return module.sections;
    return {};
}

HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
}

BOOL ReadProcessMemory(HANDLE, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* read) {
    iovec local{buffer, size};
    iovec remote{const_cast<void*>(address), size};
    ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (read)
        *read = got > 0 ? static_cast<SIZE_T>(got) : 0;
    // A short copy counts as failure just as an error does; the count stored above then tells how
    // much arrived, with 0 standing for the error return of -1.
    if (got != static_cast<ssize_t>(size)) {
        SetLastError(ERROR_PARTIAL_COPY);
        return FALSE;
    }
    return TRUE;
}

// Copies the range piece by piece into a small buffer and stops at the first piece that fails: 150
// bytes go in steps of 64, 64 and 22. An empty range passes whatever the address.
BOOL IsBadReadPtr(LPCVOID address, UINT_PTR size) {
    if (size == 0)
        return FALSE;
    unsigned char probe[64];
    auto at = static_cast<const unsigned char*>(address);
    for (UINT_PTR done = 0; done < size;) {
        SIZE_T step = std::min<UINT_PTR>(sizeof probe, size - done);
        if (!ReadProcessMemory(GetCurrentProcess(), at + done, probe, step, nullptr))
            return TRUE;
        done += step;
    }
    return FALSE;
}

} // namespace win
