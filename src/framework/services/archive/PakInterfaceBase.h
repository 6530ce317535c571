// The one file interface of every unit that reads data: files from the resource archives or the
// disk. Other modules call the registered instance by slot number, so the order of the virtual
// operations below, reserved slots included, never changes.
#pragma once

#include "platform/core/types.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace win {
struct WIN32_FIND_DATAA;
}

struct PakEntry;

// An open file, owned by the caller until closed: an archive entry or a disk file, never both.
struct PakFileHandle {
    PakEntry* entry = nullptr; // the archive entry; null for a disk file
    std::int32_t position = 0; // read position within the entry
    std::FILE* file = nullptr; // the disk file; null for an archive file
};

// A handle on a file of the disk, or null when it does not open. Both the archive and the
// helpers without an archive fall back to it.
PakFileHandle* open_disk_file(const char* path, const char* mode);

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;
    virtual int reserved_slot_1(void*, void*) { return 0; }
    virtual PakFileHandle* fopen(const char* path, const char* mode) = 0;
    virtual int fclose(PakFileHandle* handle) = 0;
    // Origin 0 from the start, 1 from the current position, 2 from the end.
    virtual int fseek(PakFileHandle* handle, std::int32_t offset, int origin) = 0;
    virtual std::int32_t ftell(PakFileHandle* handle) = 0;
    virtual std::size_t fread(void* buffer, std::size_t size, std::size_t count,
                              PakFileHandle* handle) = 0;
    // 0 to 255, or -1 at the end; carriage returns are passed over.
    virtual int fgetc(PakFileHandle* handle) = 0;
    // A 16-bit unit, little-endian, or 0xFFFF at the end.
    virtual std::uint16_t fgetwc(PakFileHandle* handle) = 0;
    virtual int ungetc(int character, PakFileHandle* handle) = 0;
    virtual void* reserved_slot_10(void* first, int, PakFileHandle*) { return first; }
    virtual char* fgets(char* buffer, int size, PakFileHandle* handle) = 0;
    virtual int feof(PakFileHandle* handle) = 0;
    virtual bool file_exists(const char* path) = 0;
    virtual bool is_in_archive(const char* path) = 0;
    virtual bool any_ext_exists(const std::string& path) = 0;
    virtual win::HANDLE find_first_file(const char* pattern, win::WIN32_FIND_DATAA* data) = 0;
    virtual bool find_next_file(win::HANDLE search, win::WIN32_FIND_DATAA* data) = 0;
    virtual bool find_close(win::HANDLE search) = 0;
};
