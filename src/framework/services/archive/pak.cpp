/*
 * Passes file calls to one instance whose address sits in a named memory block, so that separately
 * linked modules of the process find the same one. Each helper loads that address anew for its
 * call; when it is null, the helper works on the handle's disk file with the C library instead. A
 * handle for an archive entry has a null disk file, so the instance that opened it must stay
 * registered until the handle is closed.
 */
#include "framework/services/archive/pak.h"

#include "platform/core/process.h"
#include "platform/fs/files.h"
#include "platform/fs/mapping.h"

#include <atomic>
#include <cstdio>

namespace {

// The slot's view, set up once per process; every caller reaches the same named block.
std::uintptr_t* slot_() {
    // The initializer runs once, even when threads arrive together, and its result is kept: a null
    // from a failed mapping is not tried again.
    static std::uintptr_t* const slot = [] {
        char name[260];
        // The process id keeps processes apart: process 1234 names its block
        // "gPakInterfaceP_1234".
        std::snprintf(name, sizeof name, "gPakInterfaceP_%d",
                      static_cast<int>(win::GetCurrentProcessId()));
        win::HANDLE mapping =
            win::CreateFileMappingA(win::INVALID_HANDLE_VALUE, nullptr, win::PAGE_READWRITE, 0,
                                    sizeof(std::uintptr_t), name);
        if (!mapping)
            return static_cast<std::uintptr_t*>(nullptr);
        // The view stays mapped, since slot_ hands out this address for the rest of the process. A
        // newly created block is filled with zeros, which reads as "nothing registered".
        return static_cast<std::uintptr_t*>(
            win::MapViewOfFile(mapping, win::FILE_MAP_ALL_ACCESS, 0, 0, sizeof(std::uintptr_t)));
    }();
    return slot;
}

} // namespace

PakInterfaceBase* GetPakPtr() {
    std::uintptr_t* slot = slot_();
    if (!slot)
        return nullptr;
    // Acquire pairs with the release half of the exchange in pak_register: a thread that sees the
    // pointer also sees the instance as it was before registration.
    return reinterpret_cast<PakInterfaceBase*>(
        std::atomic_ref<std::uintptr_t>(*slot).load(std::memory_order_acquire));
}

bool pak_register(PakInterfaceBase* instance) {
    std::uintptr_t* slot = slot_();
    if (!slot)
        return false;
    // The exchange succeeds on an empty slot alone, so the first instance stays and a later one
    // gets false.
    std::uintptr_t empty = 0;
    return std::atomic_ref<std::uintptr_t>(*slot).compare_exchange_strong(
        empty, reinterpret_cast<std::uintptr_t>(instance), std::memory_order_acq_rel);
}

void pak_unregister(PakInterfaceBase* instance) {
    std::uintptr_t* slot = slot_();
    if (!slot)
        return;
    // With another instance in the slot the exchange fails and changes nothing, so an instance
    // that pak_register refused cannot push out the registered one.
    auto expected = reinterpret_cast<std::uintptr_t>(instance);
    std::atomic_ref<std::uintptr_t>(*slot).compare_exchange_strong(expected, 0,
                                                                   std::memory_order_acq_rel);
}

PakFileHandle* pak_fopen(const char* path, const char* mode) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->fopen(path, mode);
    return open_disk_file(path, mode);
}

int pak_fclose(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->fclose(handle);
    // The disk file is closed before the handle that points to it is deleted; the handle is
    // invalid afterwards, whatever the result.
    int result = std::fclose(handle->file);
    delete handle;
    return result;
}

int pak_fseek(PakFileHandle* handle, std::int32_t offset, int origin) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->fseek(handle, offset, origin);
    return std::fseek(handle->file, offset, origin);
}

std::int32_t pak_ftell(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->ftell(handle);
    return static_cast<std::int32_t>(std::ftell(handle->file));
}

std::size_t pak_fread(void* buffer, std::size_t size, std::size_t count, PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->fread(buffer, size, count, handle);
    return std::fread(buffer, size, count, handle->file);
}

int pak_fgetc(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->fgetc(handle);
    return std::fgetc(handle->file);
}

std::uint16_t pak_fgetwc(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->fgetwc(handle);
    return pak_disk_fgetwc(handle->file);
}

int pak_ungetc(int character, PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->ungetc(character, handle);
    return std::ungetc(character, handle->file);
}

char* pak_fgets(char* buffer, int size, PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->fgets(buffer, size, handle);
    return std::fgets(buffer, size, handle->file);
}

int pak_feof(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->feof(handle);
    return std::feof(handle->file);
}

bool pak_file_exists(const char* path) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->file_exists(path);
    return win::GetFileAttributesA(path) != win::INVALID_FILE_ATTRIBUTES;
}

bool pak_any_ext_exists(const std::string& path) {
    if (PakInterfaceBase* pak = GetPakPtr())
        return pak->any_ext_exists(path);
    // Without an instance the answer is no, even when a matching file is on the disk.
    return false;
}

std::uint16_t pak_disk_fgetwc(std::FILE* file) {
    // Two bytes, little-endian: the stored form of wide text, whatever the C library's wide
    // characters are.
    int low = std::fgetc(file);
    if (low == EOF)
        return 0xFFFF;
    int high = std::fgetc(file);
    // A lone last byte counts as the end: three bytes give one unit, then 0xFFFF.
    if (high == EOF)
        return 0xFFFF;
    // The bytes 0x41 0x04 give 0x0441.
    return static_cast<std::uint16_t>(low | (high << 8));
}
