// The resource archive: its directory, then every entry it lists read whole, by lines, by
// characters and with seeks, as the units that read data through the archive do.
#include "fuzz_target.h"

#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak_writer.h"
#include "platform/fs/files.h"
#include "platform/fs/find_first_file.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Folders are walked this deep at most; a directory names folders only through its entries.
constexpr int k_max_depth = 8;

// Takes one entry through block reads, seeks, character reads and line reads on a single handle. A
// name that doesn't open is skipped.
void read_entry_(PakInterface& archive, const std::string& name) {
    PakFileHandle* file = archive.fopen(name.c_str(), "rb");
    if (!file)
        return;
    char block[512];
    // A short count ends the loop, so 1024 bytes take three calls: 512, 512, 0.
    while (archive.fread(block, 1, sizeof block, file) == sizeof block) {
    }
    archive.fseek(file, 0, SEEK_END);
    const std::int32_t size = archive.ftell(file);
    archive.fseek(file, size / 2, SEEK_SET);
    archive.fgetc(file);
    archive.ungetc('x', file);
    archive.fgetwc(file);
    // In a very short entry this asks for a position before the start; the absolute seek that
    // follows sets the position anew for the line reads.
    archive.fseek(file, -3, SEEK_CUR);
    archive.fseek(file, 0, SEEK_SET);
    // The cap bounds the work on one entry; a line over 511 characters arrives in several pieces.
    for (int lines = 0; archive.fgets(block, sizeof block, file) && lines < 4096; ++lines) {
    }
    archive.feof(file);
    archive.fclose(file);
}

// Lists one folder, reading its entries as they are found, then recurses. The root is depth 0, so
// folders at depth 8 are still listed but not entered further.
void walk_(PakInterface& archive, const std::string& folder, int depth) {
    win::WIN32_FIND_DATAA found;
    const std::string pattern = folder.empty() ? "*" : folder + "\\*";
    win::HANDLE search = archive.find_first_file(pattern.c_str(), &found);
    if (search == win::INVALID_HANDLE_VALUE || !search)
        return;
    // Subfolders are kept until the search is closed, so no two searches are open at once.
    std::vector<std::string> folders;
    do {
        const std::string name = folder.empty() ? found.cFileName : folder + "\\" + found.cFileName;
        if (found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) {
            // Following "." or ".." would walk the same folders again until the depth limit.
            if (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..")
                folders.push_back(name);
        } else if (archive.is_in_archive(name.c_str())) {
            read_entry_(archive, name);
        }
    } while (archive.find_next_file(search, &found));
    archive.find_close(search);
    if (depth < k_max_depth)
        for (const std::string& inner : folders)
            walk_(archive, inner, depth + 1);
}

std::vector<std::string> archive_seeds_() {
    // The explicit length 4 keeps the bytes after the leading zero, where a plain literal would
    // end.
    const std::vector<std::vector<Lumo::PakWriteEntry>> archives = {
        {{"data\\level.xml", "<level name=\"one\">\r\n  <item/>\r\n</level>\r\n", 0x01D00000}},
        {{"a.txt", "first line\nsecond\n", 0},
         {"images\\b.bin", std::string("\x00\x01\x02\xFF", 4), 5},
         {"images\\deeper\\c.txt", "", 7}},
    };
    std::vector<std::string> seeds;
    for (const auto& entries : archives) {
        std::string bytes, error;
        if (Lumo::pak_build_archive(entries, &bytes, &error))
            seeds.push_back(bytes);
    }
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(archive, archive_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("fuzz.pak", input);
    {
        // The inner block destroys the archive before the process state is reset.
        PakInterface archive;
        if (archive.add_pak_file(path))
            walk_(archive, "", 0);
    }
    lumo_fuzz::reset_process_state();
}
