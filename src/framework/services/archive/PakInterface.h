// The process's file interface: files from the scrambled resource archives it has loaded
// (mapped once, read-only) and from the disk otherwise. The application base creates the one
// instance before the program's main function and adds "main.pak"; every unit reaches it
// through the pak_ helpers.
#pragma once

#include "framework/services/archive/PakInterfaceBase.h"

#include "platform/core/filetime.h"

#include <list>
#include <map>
#include <set>
#include <string>

struct PakArchive {
    win::HANDLE file = nullptr;    // the archive file, opened for shared reading
    win::HANDLE mapping = nullptr; // the read-only mapping of the whole file
    const unsigned char* view = nullptr;
    std::uint32_t size = 0; // bytes mapped
};

struct PakEntry {
    PakArchive* archive = nullptr;
    std::string name; // as stored in the directory
    win::FILETIME time;
    std::int32_t offset = 0; // absolute offset of the data in the archive file
    std::int32_t size = 0;
};

// One find operation; handed to the caller as the search handle.
struct PakFindState {
    win::HANDLE disk_search = nullptr; // INVALID_HANDLE_VALUE while the archives are searched
    bool stepping = false;             // an archive entry was reported: last_key is valid
    std::string last_key;              // the last archive entry reported (may be empty)
    std::string pattern;               // normalised
    std::set<std::string> folders;     // folder names met so far
};

class PakInterface : public PakInterfaceBase {
public:
    PakInterface();
    ~PakInterface() override;

    // Adds one archive; entries of a later archive replace those of earlier ones.
    bool add_pak_file(const std::string& path);

    PakFileHandle* fopen(const char* path, const char* mode) override;
    int fclose(PakFileHandle* handle) override;
    int fseek(PakFileHandle* handle, std::int32_t offset, int origin) override;
    std::int32_t ftell(PakFileHandle* handle) override;
    std::size_t fread(void* buffer, std::size_t size, std::size_t count,
                      PakFileHandle* handle) override;
    int fgetc(PakFileHandle* handle) override;
    std::uint16_t fgetwc(PakFileHandle* handle) override;
    int ungetc(int character, PakFileHandle* handle) override;
    char* fgets(char* buffer, int size, PakFileHandle* handle) override;
    int feof(PakFileHandle* handle) override;
    bool file_exists(const char* path) override;
    bool is_in_archive(const char* path) override;
    bool any_ext_exists(const std::string& path) override;
    win::HANDLE find_first_file(const char* pattern, win::WIN32_FIND_DATAA* data) override;
    bool find_next_file(win::HANDLE search, win::WIN32_FIND_DATAA* data) override;
    bool find_close(win::HANDLE search) override;

    // The lookup key of a path: separators folded to one "\", ".." components applied, a–z
    // upper-cased, a path under the current folder made relative.
    static std::string normalise_path(const std::string& path);

private:
    bool archive_step_(PakFindState* state, win::WIN32_FIND_DATAA* data);

    std::list<PakArchive> m_archives;          // in the order added
    std::map<std::string, PakEntry> m_entries; // by key, plain byte order
};
