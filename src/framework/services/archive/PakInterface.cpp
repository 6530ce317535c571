/*
 * Serves C-style file calls and wildcard searches from archives mapped into memory, with the disk
 * as fallback. Loading an archive fills one map from normalised name to byte range; opening a name
 * for reading looks there first, and the handle returned carries either a disk stream or an entry
 * with a position. The reading calls branch on handle->file: disk streams are passed on to stream
 * functions, while archive reads unscramble bytes straight from the mapping. Handles point into
 * the map and entries point into the archive list, so an archive handle must not be used once the
 * object is gone.
 */
#include "framework/services/archive/PakInterface.h"

#include "framework/services/archive/pak.h"
#include "framework/services/archive/pak_format.h"
#include "platform/core/ascii.h"
#include "platform/fs/path_resolver.h"

#include "platform/crt/stdio.h"
#include "platform/fs/files.h"
#include "platform/fs/find_first_file.h"
#include "platform/fs/folders.h"
#include "platform/fs/mapping.h"
#include "platform/sys/kernel_object.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian, built byte by byte so that the source needs no alignment: 01 02 00 00 gives 513.
// The top byte is cast first because a value of 128 or more shifted by 24 does not fit a signed
// int.
std::uint32_t get_u32_(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Case is ignored. A mode with "+" does not match, so fopen sends updates to the disk just like
// writes.
bool mode_reads_(const char* mode) {
    std::string text = win::ascii_upper(std::string(mode ? mode : ""));
    return text == "R" || text == "RB" || text == "RT";
}

// Bytes between the position and the end of the entry. It is held at 0 or more because fread
// converts it to an unsigned size.
std::int32_t left_(const PakFileHandle* handle) {
    return std::max<std::int32_t>(0, handle->entry->size - handle->position);
}

// The position counts from the start of the entry and must lie below its size; nothing is checked
// here, so callers test left_ first. Directory and file data are unscrambled alike, since
// add_pak_file reads the directory through this too.
unsigned char byte_at_(const PakFileHandle* handle, std::int32_t position) {
    const PakEntry* entry = handle->entry;
    return entry->archive->view[entry->offset + position] ^ Lumo::PAK_SCRAMBLE_BYTE;
}

} // namespace

PakInterface::PakInterface() {
    pak_register(this);
}

// Each archive is released in the reverse of the order in which it was opened: view, mapping,
// file. The entries are cleared before the archives they point to.
PakInterface::~PakInterface() {
    pak_unregister(this);
    for (PakArchive& archive : m_archives) {
        if (archive.view)
            win::UnmapViewOfFile(archive.view);
        if (archive.mapping)
            win::CloseHandle(archive.mapping);
        if (archive.file)
            win::CloseHandle(archive.file);
    }
    m_entries.clear();
    m_archives.clear();
}

// Every lookup and every search pattern goes through here, so map keys match only if they have
// this same form. With C:\GAME as the current folder, "c:/game/img/../a.png" loses its first 8
// characters, "IMG\" is dropped again at the "..", and the result is "A.PNG".
std::string PakInterface::normalise_path(const std::string& path) {
    std::size_t start = 0;
    if ((path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '/')) {
        std::string current(win::GetCurrentDirectoryA(0, nullptr), '\0');
        // The first call, with no buffer, asks for the size including the terminator; this one
        // returns the length without it. If the result does not fit, the name is emptied and the
        // path is left unstripped.
        const win::DWORD length =
            win::GetCurrentDirectoryA(static_cast<win::DWORD>(current.size()), current.data());
        current.resize(length < current.size() ? length : 0);
        current += '\\';
        // The appended separator is part of the comparison, so C:\GAME does not match a path under
        // C:\GAMES.
        if (current.size() > 1 && path.size() >= current.size()) {
            bool under = true;
            for (std::size_t i = 0; i < current.size() && under; ++i) {
                char a = path[i];
                char b = current[i];
                under = (win::is_separator(a) && win::is_separator(b)) ||
                        win::ascii_upper(a) == win::ascii_upper(b);
            }
            if (under)
                start = current.size();
        }
    }
    std::string out;
    for (std::size_t i = start; i < path.size();) {
        char c = path[i];
        if (win::is_separator(c)) {
            if (out.empty() || out.back() != '\\')
                out += '\\';
            ++i;
        } else if (c == '.' && i > start && win::is_separator(path[i - 1]) && i + 1 < path.size() &&
                   path[i + 1] == '.') {
            // The separator just written goes first, then the component before it: "A\B\" becomes
            // "A\B" and then "A\". With no separator left, the result becomes empty. A ".." at the
            // very start of the scanned text is not handled here and is copied as it stands.
            if (!out.empty() && out.back() == '\\')
                out.pop_back();
            std::size_t cut = out.rfind('\\');
            out.resize(cut == std::string::npos ? 0 : cut + 1);
            i += 2;
            while (i < path.size() && win::is_separator(path[i]))
                ++i;
        } else {
            out += win::ascii_upper(c);
            ++i;
        }
    }
    return out;
}

// Maps the file, enters it in the map under its own name, then reads its directory through this
// class's own fopen and fread, so that unscrambling and end checks are shared with ordinary reads.
bool PakInterface::add_pak_file(const std::string& path) {
    win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_READ, win::FILE_SHARE_READ,
                                        nullptr, win::OPEN_EXISTING, 0, nullptr);
    if (file == win::INVALID_HANDLE_VALUE)
        return false;
    const win::DWORD size = win::GetFileSize(file, nullptr);
    win::HANDLE mapping =
        size == win::INVALID_FILE_SIZE
            ? nullptr
            : win::CreateFileMappingA(file, nullptr, win::PAGE_READONLY, 0, size, nullptr);
    void* view = mapping ? win::MapViewOfFile(mapping, win::FILE_MAP_READ, 0, 0, 0) : nullptr;
    // Nothing has been recorded yet, so a failure up to this point only has to give back the
    // handles.
    if (!view) {
        if (mapping)
            win::CloseHandle(mapping);
        win::CloseHandle(file);
        return false;
    }
    // A list never moves its elements, so the address stored in each entry stays valid as more
    // archives are added.
    PakArchive& archive = m_archives.emplace_back();
    archive.file = file;
    archive.mapping = mapping;
    archive.view = static_cast<const unsigned char*>(view);
    archive.size = size;

    std::string name = path;
    if (std::size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (std::size_t slash = name.rfind('\\'); slash != std::string::npos)
        name.erase(0, slash + 1);
    PakEntry& own = m_entries[win::ascii_upper(name)];
    // The archive as a whole becomes an entry with offset 0. It must exist before the fopen below,
    // which finds it by this name. The size is capped to what a signed 32-bit position can reach.
    own = PakEntry{
        &archive, name, {}, 0, static_cast<std::int32_t>(std::min<win::DWORD>(size, 0x7FFFFFFF))};

    PakFileHandle* handle = fopen(name.c_str(), "rb");
    if (!handle)
        return false;
    unsigned char header[8];
    if (fread(header, 1, 8, handle) != 8 || get_u32_(header) != Lumo::PAK_SIGNATURE ||
        get_u32_(header + 4) != Lumo::PAK_VERSION) {
        fclose(handle);
        return false;
    }

    // The directory stores sizes but no offsets, so each offset is the sum of the sizes before it:
    // sizes 100, 50 and 20 give 0, 100 and 150.
    std::int64_t running = 0;
    std::map<std::string, std::int64_t>
        relative; // this directory's keys, offsets from the data start
    for (;;) {
        unsigned char flags;
        if (fread(&flags, 1, 1, handle) != 1 || (flags & Lumo::PAK_END_FLAG))
            break;
        // The length is a single byte, at most 255, so the 256-byte buffer has room for the
        // terminator.
        unsigned char length = 0;
        char stored[256] = {};
        unsigned char fields[12] = {};
        if (fread(&length, 1, 1, handle) != 1 || fread(stored, 1, length, handle) != length ||
            fread(fields, 1, 12, handle) != 12)
            break; // a truncated record ends the directory
        stored[length] = '\0';
        std::string entry_name(stored, length);
        std::string key = win::ascii_upper(entry_name);
        // An existing key is overwritten in place. If a name occurs twice in one directory the
        // later record wins, while the running offset still counts the earlier one's bytes.
        PakEntry& entry = m_entries[key];
        entry.archive = &archive;
        entry.name = entry_name;
        entry.time.dwLowDateTime = get_u32_(fields + 4);
        entry.time.dwHighDateTime = get_u32_(fields + 8);
        std::int32_t entry_size = static_cast<std::int32_t>(get_u32_(fields));
        // Offsets stay relative until the data start is known; kept in 64 bits meanwhile.
        entry.offset = 0;
        entry.size = entry_size;
        relative[key] = running;
        running += entry_size;
    }
    // File data follows the directory directly. The handle reads an entry whose offset is 0, so
    // its position is also an absolute offset in the archive file.
    const std::int64_t data_start = ftell(handle);
    for (const auto& [key, from_start] : relative) {
        PakEntry& entry = m_entries[key];
        // Entries that would reach outside the mapped file are cut to what the file holds.
        std::int64_t offset = data_start + from_start;
        std::int64_t entry_size = std::max<std::int64_t>(0, entry.size);
        // In a file of 1000 bytes, an entry of 200 bytes at 900 is cut to 100, and one at 1200
        // becomes an empty entry at 1000. The two limits after this keep offset plus size within a
        // signed 32-bit number, which byte_at_ relies on when it adds them.
        offset = std::clamp<std::int64_t>(offset, 0, size);
        entry_size = std::min<std::int64_t>(entry_size, static_cast<std::int64_t>(size) - offset);
        entry.offset = static_cast<std::int32_t>(std::min<std::int64_t>(offset, 0x7FFFFFFF));
        entry.size = static_cast<std::int32_t>(
            std::min<std::int64_t>(entry_size, 0x7FFFFFFF - entry.offset));
    }
    fclose(handle);
    return true;
}

PakFileHandle* open_disk_file(const char* path, const char* mode) {
    std::FILE* file = win::fopen(path, mode);
    if (!file)
        return nullptr;
    auto* handle = new PakFileHandle;
    handle->file = file;
    return handle;
}

// For reading, an archive entry wins over a disk file of the same name. The disk gets the path as
// the caller wrote it, not the normalised key.
PakFileHandle* PakInterface::fopen(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    if (mode_reads_(mode)) {
        auto found = m_entries.find(normalise_path(path));
        if (found != m_entries.end()) {
            auto* handle = new PakFileHandle;
            handle->entry = &found->second;
            return handle;
        }
    }
    return open_disk_file(path, mode);
}

// Frees the handle in both cases; an archive's mapping stays open for other handles.
int PakInterface::fclose(PakFileHandle* handle) {
    if (handle->file)
        std::fclose(handle->file);
    delete handle;
    return 0;
}

int PakInterface::fseek(PakFileHandle* handle, std::int32_t offset, int origin) {
    if (handle->file)
        return std::fseek(handle->file, offset, origin);
    // Computed in 64 bits so that a large offset cannot overflow before the clamp. A target
    // outside the entry is not an error: with size 100, 10 past the end lands on 100, and 10
    // before the start lands on 0.
    std::int64_t position = handle->position;
    if (origin == 0)
        position = offset;
    else if (origin == 1)
        position += offset;
    else if (origin == 2)
        position = static_cast<std::int64_t>(handle->entry->size) + offset;
    handle->position =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, handle->entry->size));
    return 0;
}

std::int32_t PakInterface::ftell(PakFileHandle* handle) {
    if (handle->file)
        return static_cast<std::int32_t>(std::ftell(handle->file));
    return handle->position;
}

// Returns whole elements, but a partial last element is copied and consumed as well. With 10 bytes
// left, 3 elements of 4 bytes copy 10 bytes, move the position by 10 and return 2.
std::size_t PakInterface::fread(void* buffer, std::size_t size, std::size_t count,
                                PakFileHandle* handle) {
    if (handle->file)
        return std::fread(buffer, size, count, handle->file);
    if (size == 0 || count == 0)
        return 0;
    const std::size_t left = static_cast<std::size_t>(left_(handle));
    // The division comes first so that size * count is only multiplied when it cannot overflow; a
    // larger count would ask for more than is left anyway.
    const std::size_t wanted = count > left / size + 1 ? left : std::min(left, size * count);
    auto* out = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < wanted; ++i)
        out[i] = byte_at_(handle, handle->position + static_cast<std::int32_t>(i));
    handle->position += static_cast<std::int32_t>(wanted);
    return wanted / size;
}

// Carriage returns in an archive entry are skipped whatever mode it was opened with, so line ends
// arrive as a bare "\n". fread does not do this and returns every byte.
int PakInterface::fgetc(PakFileHandle* handle) {
    if (handle->file)
        return std::fgetc(handle->file);
    for (;;) {
        if (left_(handle) <= 0)
            return -1;
        unsigned char c = byte_at_(handle, handle->position++);
        if (c != '\r')
            return c;
    }
}

std::uint16_t PakInterface::fgetwc(PakFileHandle* handle) {
    if (handle->file)
        return pak_disk_fgetwc(handle->file);
    for (;;) {
        // A single odd byte at the end is not a character: the call reports the end and leaves the
        // position in front of it.
        if (left_(handle) < 2)
            return 0xFFFF;
        std::uint16_t unit = static_cast<std::uint16_t>(
            byte_at_(handle, handle->position) | (byte_at_(handle, handle->position + 1) << 8));
        handle->position += 2;
        if (unit != 13)
            return unit;
    }
}

int PakInterface::ungetc(int character, PakFileHandle* handle) {
    if (handle->file)
        return std::ungetc(character, handle->file);
    // Only the position moves back; the character is not stored, so the next read returns the
    // archive's own byte. At the start of the entry nothing moves.
    handle->position = std::max(0, handle->position - 1);
    return character;
}

// Built on fgetc, so carriage returns neither reach the buffer nor count towards size. "AB\r\nC"
// gives "AB\n", then "C", then null.
char* PakInterface::fgets(char* buffer, int size, PakFileHandle* handle) {
    if (handle->file)
        return std::fgets(buffer, size, handle->file);
    if (size < 1)
        return nullptr;
    int stored = 0;
    while (stored < size - 1) {
        int c = fgetc(handle);
        if (c < 0)
            break;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    // With size 1 there is only room for the terminator, so an empty string is returned even at
    // the end of the entry.
    if (stored == 0 && left_(handle) <= 0 && size > 1)
        return nullptr;
    buffer[stored] = '\0';
    return buffer;
}

// For an archive entry this is true as soon as the last byte has been read, whereas a C stream
// reports it only after a read has failed. An empty entry is at its end at once.
int PakInterface::feof(PakFileHandle* handle) {
    if (handle->file)
        return std::feof(handle->file);
    return handle->position >= handle->entry->size ? 1 : 0;
}

bool PakInterface::file_exists(const char* path) {
    return is_in_archive(path) ||
           (path && win::GetFileAttributesA(path) != win::INVALID_FILE_ATTRIBUTES);
}

bool PakInterface::is_in_archive(const char* path) {
    return path && m_entries.count(normalise_path(path)) != 0;
}

bool PakInterface::any_ext_exists(const std::string& path) {
    std::string stem = path;
    std::size_t dot = stem.rfind('.');
    std::size_t separator = stem.find_last_of("\\/");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        stem.resize(dot);
    const std::string prefix = normalise_path(stem);
    // Keys that share a prefix lie next to each other in the map, so the first key not below the
    // prefix settles the answer: "images/logo.png" searches from "IMAGES\LOGO" and finds
    // "IMAGES\LOGO.GIF".
    auto found = m_entries.lower_bound(prefix);
    return found != m_entries.end() && found->first.compare(0, prefix.size(), prefix) == 0;
}

// Reports the next match after last_key, or returns false when none is left. For "IMAGES\*" with
// keys IMAGES\A.PNG, IMAGES\UI\B.PNG and IMAGES\UI\C.PNG it reports A.PNG, then the folder UI
// once, then ends.
bool PakInterface::archive_step_(PakFindState* state, win::WIN32_FIND_DATAA* data) {
    const std::size_t star = state->pattern.find('*');
    if (star == std::string::npos)
        return false;
    const std::string prefix = state->pattern.substr(0, star);
    const std::string suffix = state->pattern.substr(star + 1);
    auto it = m_entries.begin();
    // A damaged directory can hold an entry whose key is empty: the position is a flag of its
    // own, or that entry would be reported for ever.
    if (state->stepping) {
        it = m_entries.find(state->last_key);
        if (it == m_entries.end())
            return false;
        ++it;
    }
    for (; it != m_entries.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string remainder = key.substr(prefix.size());
        bool folder = false;
        // The map holds no folders, so they are derived from keys that go deeper than the pattern.
        // The set suppresses repeats; a reported folder carries the time and size of the first
        // entry met in it.
        if (std::size_t cut = remainder.find('\\'); cut != std::string::npos) {
            remainder.resize(cut);
            folder = true;
            if (!state->folders.insert(remainder).second)
                continue;
        }
        if (!suffix.empty() && suffix != ".*" && remainder.find(suffix) == std::string::npos)
            continue;
        const PakEntry& entry = it->second;
        data->dwFileAttributes = folder ? 0x10 : 0;
        data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = entry.time;
        data->nFileSizeLow = static_cast<win::DWORD>(entry.size);
        std::size_t length = std::min(remainder.size(), sizeof data->cFileName - 1);
        std::memcpy(data->cFileName, remainder.data(), length);
        data->cFileName[length] = '\0';
        state->last_key = key;
        state->stepping = true;
        return true;
    }
    return false;
}

// The state is the search handle. While disk_search is INVALID_HANDLE_VALUE the archives are still
// being stepped through; any other value sends later calls straight to the disk search.
win::HANDLE PakInterface::find_first_file(const char* pattern, win::WIN32_FIND_DATAA* data) {
    auto* state = new PakFindState;
    state->disk_search = win::INVALID_HANDLE_VALUE;
    state->pattern = normalise_path(pattern ? pattern : "");
    if (!archive_step_(state, data)) {
        state->disk_search = win::FindFirstFileA(state->pattern.c_str(), data);
        if (state->disk_search == win::INVALID_HANDLE_VALUE) {
            delete state;
            return win::INVALID_HANDLE_VALUE;
        }
    }
    return state;
}

bool PakInterface::find_next_file(win::HANDLE search, win::WIN32_FIND_DATAA* data) {
    auto* state = static_cast<PakFindState*>(search);
    if (state->disk_search != win::INVALID_HANDLE_VALUE)
        return win::FindNextFileA(state->disk_search, data) != 0;
    if (archive_step_(state, data))
        return true;
    // The archives have run out, so the first disk match becomes the result of this call.
    state->disk_search = win::FindFirstFileA(state->pattern.c_str(), data);
    return state->disk_search != win::INVALID_HANDLE_VALUE;
}

// Takes only a handle from a successful find_first_file; after a failure the state is already
// freed and there is nothing to close.
bool PakInterface::find_close(win::HANDLE search) {
    auto* state = static_cast<PakFindState*>(search);
    if (state->disk_search != win::INVALID_HANDLE_VALUE)
        win::FindClose(state->disk_search);
    delete state;
    return true;
}
