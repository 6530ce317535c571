#include "platform/fs/mapping.h"

#include "platform/core/last_error.h"
#include "platform/sys/kernel_object.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win {

namespace {

// Memory of a page-file mapping; words keep it aligned for pointer-sized atomics.
struct Block {
    std::vector<std::uintptr_t> words;
    std::size_t size = 0;
};

struct Mapping : KernelObject {
    std::shared_ptr<Block> block; // page-file backed mappings
    std::string name;
};

struct View {
    std::shared_ptr<Block> block; // keeps the memory while the view lives
};

std::mutex g_lock;
std::map<std::string, std::weak_ptr<Block>> g_named; // by name, while some handle or view holds it
std::multimap<const void*, View> g_views;            // one record per view handed out
HANDLE open_handle_(std::unique_ptr<Mapping> mapping) {
    return make_handle(mapping.release());
}

Mapping* mapping_of_(HANDLE handle) {
    return dynamic_cast<Mapping*>(object_of(handle));
}

} // namespace

HANDLE CreateFileMappingA(HANDLE file, void*, DWORD protect, DWORD size_high, DWORD size_low,
                          LPCSTR name) {
    if (file != INVALID_HANDLE_VALUE || size_high != 0 ||
        (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    auto mapping = std::make_unique<Mapping>();
    if (name) {
        mapping->name = name;
        if (auto existing = g_named[mapping->name].lock()) {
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
    mapping->block->words.assign((size_low + sizeof(std::uintptr_t) - 1) / sizeof(std::uintptr_t),
                                 0);
    if (name)
        g_named[mapping->name] = mapping->block;
    SetLastError(ERROR_SUCCESS);
    return open_handle_(std::move(mapping));
}

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = name ? g_named.find(name) : g_named.end();
    std::shared_ptr<Block> block = found != g_named.end() ? found->second.lock() : nullptr;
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
    if (!mapping || !mapping->block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::size_t size = mapping->block->size;
    if (offset_high != 0 || offset_low > size || bytes > size - offset_low) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    auto* base = reinterpret_cast<unsigned char*>(mapping->block->words.data());
    void* view = base + offset_low;
    g_views.emplace(view, View{mapping->block});
    return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_views.find(view);
    if (found == g_views.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    g_views.erase(found);
    return TRUE;
}

} // namespace win
