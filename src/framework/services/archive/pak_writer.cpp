#include "framework/services/archive/pak_writer.h"

#include "framework/services/archive/pak_format.h"

#include "platform/core/codepage.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

namespace Lumo {

namespace {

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
        if (entry.name.size() > PAK_MAX_NAME) {
            *error = "name longer than 255 bytes: " + entry.name;
            return false;
        }
        total += entry.data.size();
        if (entry.data.size() >
                static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
            total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            *error = "archive too large at: " + entry.name;
            return false;
        }
        bytes += '\0';
        bytes += static_cast<char>(entry.name.size());
        bytes += entry.name;
        put_u32_(bytes, static_cast<std::uint32_t>(entry.data.size()));
        put_u32_(bytes, static_cast<std::uint32_t>(entry.time & 0xFFFFFFFFu));
        put_u32_(bytes, static_cast<std::uint32_t>(entry.time >> 32));
    }
    bytes += static_cast<char>(PAK_END_FLAG);
    for (const PakWriteEntry& entry : entries)
        bytes += entry.data;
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
    const std::string temp = native_path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.flush();
        if (!file) {
            *error = "cannot write " + temp;
            file.close();
            std::filesystem::remove(temp);
            return false;
        }
    }
    std::error_code failure;
    std::filesystem::rename(temp, native_path, failure);
    if (failure) {
        *error = "cannot rename " + temp + ": " + failure.message();
        std::filesystem::remove(temp, failure);
        return false;
    }
    return true;
}

bool pak_pack_folder(const std::string& native_folder, const std::string& native_output,
                     std::string* error) {
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path root = fs::weakly_canonical(native_folder, failure);
    if (failure || !fs::is_directory(root)) {
        *error = "not a folder: " + native_folder;
        return false;
    }
    const fs::path output = fs::weakly_canonical(native_output, failure);
    std::vector<PakWriteEntry> entries;
    for (fs::recursive_directory_iterator it(root, failure), end; !failure && it != end;
         it.increment(failure)) {
        if (!it->is_regular_file())
            continue;
        const fs::path path = it->path();
        if (path == output || path.native() == output.native() + ".tmp")
            continue;
        PakWriteEntry entry;
        std::string relative = fs::relative(path, root).generic_string();
        std::replace(relative.begin(), relative.end(), '/', '\\');
        entry.name = win::utf8_to_cp1251(relative);
        std::ifstream file(path, std::ios::binary);
        entry.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad()) {
            *error = "cannot read " + path.string();
            return false;
        }
        auto written = fs::last_write_time(path, failure);
        if (!failure) {
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::file_clock::to_sys(written).time_since_epoch())
                               .count();
            if (seconds > 0)
                entry.time =
                    static_cast<std::uint64_t>(seconds) * 10000000u + 116444736000000000ull;
        }
        entries.push_back(std::move(entry));
    }
    if (failure) {
        *error = "cannot scan " + native_folder + ": " + failure.message();
        return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const PakWriteEntry& a, const PakWriteEntry& b) { return a.name < b.name; });
    return pak_write_archive(native_output, entries, error);
}

} // namespace Lumo
