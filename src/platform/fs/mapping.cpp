/*
 * Hands out handles to mappings and plain pointers to views of them. A mapping is either a shared
 * block of heap memory, found again by name, or a read-only file reached through a duplicated
 * descriptor; a set descriptor tells MapViewOfFile which of the two it has. Views are recorded by
 * address in one process-wide table, where UnmapViewOfFile finds what to release. A view outlives
 * its mapping's handle, because it holds the block or the mmap'd pages itself. One mutex guards
 * both the names and the views.
 */
#include "platform/fs/mapping.h"

#include "platform/core/last_error.h"
#include "platform/fs/files.h"
#include "platform/sys/kernel_object.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// Memory of a page-file mapping; words keep it aligned for pointer-sized atomics.
struct Block {
    std::vector<std::uintptr_t> words;
    // The bytes asked for, which bound the views; the words may hold a few more.
    std::size_t size = 0;
};

struct Mapping : KernelObject {
    ~Mapping() override {
        if (fd >= 0)
            ::close(fd);
    }
    std::shared_ptr<Block> block; // page-file backed mappings
    std::string name;
    int fd = -1;          // file mappings: the file, read-only
    std::size_t size = 0; // file mappings: the bytes mapped
};

struct View {
    std::shared_ptr<Block> block; // keeps the memory while the view lives
    void* mapped = nullptr;       // a file view: the mmap'd region
    std::size_t mapped_size = 0;
};

// Made on first use and never destroyed: the process's archive interface maps its slot from a
// static constructor and may unmap it from a static destructor.
struct MappingTables {
    std::mutex lock;
    // Weak, so a name alone does not keep its block: once the last handle and view are gone,
    // lock() gives null and the name can be created afresh.
    std::map<std::string, std::weak_ptr<Block>>
        named;                              // by name, while some handle or view holds it
    // Two views of one block at the same offset share an address, so each needs its own record and
    // its own unmap.
    std::multimap<const void*, View> views; // one record per view handed out
};

MappingTables& tables_() {
    static MappingTables* tables = new MappingTables;
    return *tables;
}
HANDLE open_handle_(std::unique_ptr<Mapping> mapping) {
    return make_handle(mapping.release());
}

// Null for a handle to any other kind of object, which callers report as an invalid handle.
Mapping* mapping_of_(HANDLE handle) {
    return dynamic_cast<Mapping*>(object_of(handle));
}

// Read-only mappings of files only; the mapping holds its own descriptor.
HANDLE map_file_(HANDLE file, DWORD protect, DWORD size_high, DWORD size_low) {
    int fd = file_descriptor(file);
    struct stat info {};
    if (fd < 0 || protect != PAGE_READONLY || ::fstat(fd, &info) != 0) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::uint64_t size = (static_cast<std::uint64_t>(size_high) << 32) | size_low;
    if (size == 0)
        size = static_cast<std::uint64_t>(info.st_size);
    // A size above the file's is refused, since a read-only mapping cannot extend the file.
    if (size == 0 || size > static_cast<std::uint64_t>(info.st_size)) {
        SetLastError(ERROR_INVALID_DATA); // an empty file cannot be mapped
        return nullptr;
    }
    auto mapping = std::make_unique<Mapping>();
    // With a duplicate the caller may close the file handle while the mapping stays usable.
    mapping->fd = ::dup(fd);
    if (mapping->fd < 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return nullptr;
    }
    mapping->size = static_cast<std::size_t>(size);
    return open_handle_(std::move(mapping));
}

} // namespace

HANDLE CreateFileMappingA(HANDLE file, void*, DWORD protect, DWORD size_high, DWORD size_low,
                          LPCSTR name) {
    if (file != INVALID_HANDLE_VALUE)
        return map_file_(file, protect, size_high, size_low);
    if (size_high != 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(tables_().lock);
    auto mapping = std::make_unique<Mapping>();
    if (name) {
        mapping->name = name;
        // Looked up before the size check, so an existing block can be had with size 0; it keeps
        // its first size whatever is asked now.
        if (auto existing = tables_().named[mapping->name].lock()) {
            mapping->block = existing;
            SetLastError(ERROR_ALREADY_EXISTS);
            return open_handle_(std::move(mapping));
        }
    }
    if (size_low == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    mapping->block = std::make_shared<Block>();
    mapping->block->size = size_low;
    // Rounded up to whole words: with 8-byte words, 10 bytes take (10 + 7) / 8 = 2 words.
    mapping->block->words.assign((size_low + sizeof(std::uintptr_t) - 1) / sizeof(std::uintptr_t),
                                 0);
    if (name)
        tables_().named[mapping->name] = mapping->block;
    // Clears any earlier error, so a caller that finds ERROR_ALREADY_EXISTS knows it comes from
    // this call.
    SetLastError(ERROR_SUCCESS);
    return open_handle_(std::move(mapping));
}

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name) {
    std::lock_guard<std::mutex> guard(tables_().lock);
    auto found = name ? tables_().named.find(name) : tables_().named.end();
    // A name whose block has died counts as unknown.
    std::shared_ptr<Block> block = found != tables_().named.end() ? found->second.lock() : nullptr;
    if (!block) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto mapping = std::make_unique<Mapping>();
    mapping->block = block;
    mapping->name = name;
    return open_handle_(std::move(mapping));
}

LPVOID MapViewOfFile(HANDLE handle, DWORD, DWORD offset_high, DWORD offset_low, std::size_t bytes) {
    Mapping* mapping = mapping_of_(handle);
    if (mapping && mapping->fd >= 0) {
        if (offset_high != 0 || offset_low != 0 || bytes > mapping->size) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        std::size_t length = bytes ? bytes : mapping->size;
        // The pages stay mapped after the descriptor is closed, so the view needs no hold on the
        // mapping.
        void* view = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, mapping->fd, 0);
        if (view == MAP_FAILED) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(tables_().lock);
        tables_().views.emplace(view, View{nullptr, view, length});
        return view;
    }
    if (!mapping || !mapping->block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::size_t size = mapping->block->size;
    // The offset is checked first so that size - offset_low cannot wrap. In a block of 100 bytes,
    // offset 60 allows at most 40.
    if (offset_high != 0 || offset_low > size || bytes > size - offset_low) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(tables_().lock);
    auto* base = reinterpret_cast<unsigned char*>(mapping->block->words.data());
    void* view = base + offset_low;
    tables_().views.emplace(view, View{mapping->block});
    return view;
}

// Takes the exact address MapViewOfFile returned. Each call drops one record, and with it the
// block's memory when nothing else holds it.
BOOL UnmapViewOfFile(LPCVOID view) {
    std::lock_guard<std::mutex> guard(tables_().lock);
    auto found = tables_().views.find(view);
    if (found == tables_().views.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (found->second.mapped)
        ::munmap(found->second.mapped, found->second.mapped_size);
    tables_().views.erase(found);
    return TRUE;
}

} // namespace win
