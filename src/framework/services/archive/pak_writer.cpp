/*
 * Packs files into one archive built wholly in memory: signature and version, a directory, then
 * the data blocks, all scrambled at the end. Packing a folder collects its entries recursively,
 * sorts them and hands them to the writer, which builds the bytes before it touches the target.
 * The directory holds sizes but no offsets, so the data must follow in exactly the directory's
 * order. Failures come back as false with a text in the error string.
 */
#include "framework/services/archive/pak_writer.h"

#include "framework/services/archive/pak_format.h"

#include "platform/core/codepage.h"
#include "platform/core/filetime.h"
#include "platform/core/last_error.h"
#include "platform/fs/files.h"
#include "platform/fs/find_first_file.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/replace_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace Lumo {

namespace {

// Low byte first, whatever the host's byte order: the signature 0xBAC04AC0 is stored as C0 4A C0
// BA before scrambling.
void put_u32_(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

bool pak_build_archive(const std::vector<PakWriteEntry>& entries, std::string* out,
                       std::string* error) {
    std::string bytes;
    put_u32_(bytes, PAK_SIGNATURE);
    put_u32_(bytes, PAK_VERSION);
    std::uint64_t total = 0;
    for (const PakWriteEntry& entry : entries) {
        // The length is stored in a single byte below, so 255 is the largest that fits.
        if (entry.name.size() > PAK_MAX_NAME) {
            *error = "name longer than 255 bytes: " + entry.name;
            return false;
        }
        // Summed in 64 bits, so the total cannot wrap before it is compared. A single file and the
        // sum of the data are both held to 2147483647 bytes.
        total += entry.data.size();
        if (entry.data.size() >
                static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
            total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            *error = "archive too large at: " + entry.name;
            return false;
        }
        // A flags byte without PAK_END_FLAG announces one more entry. An entry named "a.txt" takes
        // 1 + 1 + 5 + 4 + 4 + 4 = 19 bytes here, whatever the size of its data.
        bytes += '\0';
        bytes += static_cast<char>(entry.name.size());
        bytes += entry.name;
        put_u32_(bytes, static_cast<std::uint32_t>(entry.data.size()));
        // The 64-bit time is stored as two halves, low half first.
        put_u32_(bytes, static_cast<std::uint32_t>(entry.time & 0xFFFFFFFFu));
        put_u32_(bytes, static_cast<std::uint32_t>(entry.time >> 32));
    }
    // Written even when there are no entries; an empty archive is thus 4 + 4 + 1 = 9 bytes.
    bytes += static_cast<char>(PAK_END_FLAG);
    for (const PakWriteEntry& entry : entries)
        bytes += entry.data;
    // Scrambling comes last so that one pass covers header, directory and data. XOR undoes itself
    // with the same byte: the end flag 0x80 is stored as 0x77, and 0x77 gives 0x80 again.
    for (char& c : bytes)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ PAK_SCRAMBLE_BYTE);
    *out = std::move(bytes);
    return true;
}

bool pak_write_archive(const std::string& native_path, const std::vector<PakWriteEntry>& entries,
                       std::string* error) {
    std::string bytes;
    if (!pak_build_archive(entries, &bytes, error))
        return false;
    // Tells the two failures apart: while it is false the callback has set its own error text, or
    // never got as far as writing.
    bool written = false;
    bool saved = win::replace_native_file(native_path, [&](const std::string& temporary) {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so the state is tested after it; a full disk
        // may show up just here.
        file.close();
        written = !file.fail();
        if (!written)
            *error = "cannot write " + temporary;
        return written;
    });
    if (!saved && written)
        *error =
            "cannot put " + native_path + " in place: error " + std::to_string(win::GetLastError());
    return saved;
}

namespace {

std::string full_path_(const std::string& name) {
    char full[4096];
    // A result of 0 is a failure and one of the buffer's size or more means the path did not fit;
    // both keep the name as given.
    const win::DWORD length = win::GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full) : name;
}

// Adds every file below the folder (a path in code page 1251), named from the root with "\\".
bool pack_files_(const std::string& folder, const std::string& prefix, const std::string& skip,
                 std::vector<PakWriteEntry>& entries, std::string* error) {
    win::WIN32_FIND_DATAA found;
    win::HANDLE search = win::FindFirstFileA((folder + "/*").c_str(), &found);
    if (search == win::INVALID_HANDLE_VALUE)
        return true; // an empty folder
    bool ok = true;
    do {
        const std::string name = found.cFileName;
        // In a do-while loop, continue goes to the condition, so the search still advances past
        // these two names.
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        if (found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) {
            // A failure below leaves ok false; the loop condition then stops before the next file,
            // and the search handle is still closed.
            ok = pack_files_(path, prefix + name + "\\", skip, entries, error);
            continue;
        }
        const std::string full = full_path_(path);
        // Leaves out an earlier output and its temporary when the output lies inside the packed
        // folder. Both sides are full paths and are compared exactly.
        if (full == skip || full == skip + ".tmp")
            continue;
        PakWriteEntry entry;
        entry.name = prefix + name;
        std::ifstream file(win::resolve_path(path), std::ios::binary);
        entry.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (!file.is_open() || file.bad()) {
            *error = "cannot read " + win::cp1251_to_utf8(path);
            ok = false;
            break;
        }
        std::int64_t seconds = 0;
        long nanoseconds = 0;
        win::unix_from_filetime(found.ftLastWriteTime, seconds, nanoseconds);
        // Whole seconds become 100-nanosecond steps, so 2 seconds add 20000000 to the epoch
        // offset; the fraction is dropped. A time at or before the Unix epoch leaves the entry's
        // time at 0.
        if (seconds > 0)
            entry.time = static_cast<std::uint64_t>(seconds) * 10000000u + win::FILETIME_UNIX_EPOCH;
        entries.push_back(std::move(entry));
    } while (ok && win::FindNextFileA(search, &found));
    win::FindClose(search);
    return ok;
}

} // namespace

bool pak_pack_folder(const std::string& native_folder, const std::string& native_output,
                     std::string* error) {
    const std::string root = win::utf8_to_cp1251(native_folder);
    const win::DWORD attributes = win::GetFileAttributesA(root.c_str());
    if (attributes == win::INVALID_FILE_ATTRIBUTES ||
        !(attributes & win::FILE_ATTRIBUTE_DIRECTORY)) {
        *error = "not a folder: " + native_folder;
        return false;
    }
    std::vector<PakWriteEntry> entries;
    if (!pack_files_(root, "", full_path_(win::utf8_to_cp1251(native_output)), entries, error))
        return false;
    // Sorted by the bytes of the names, so the archive does not depend on the order in which the
    // folder search returns files.
    std::sort(entries.begin(), entries.end(),
              [](const PakWriteEntry& a, const PakWriteEntry& b) { return a.name < b.name; });
    return pak_write_archive(native_output, entries, error);
}

} // namespace Lumo
