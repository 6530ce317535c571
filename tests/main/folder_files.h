// Every file below a folder with its bytes, to tell what a run of the program added or changed
// there; and the recording tool's two runs compared with each other and with the committed
// recording.
#pragma once

#include "record_demo_play/demo_play.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace main_test {

// Empty when the file cannot be read.
inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// record_demo_play run twice as a program of its own, into the folder, with the play's name as
// its third argument (none for the campaign road): both runs write the same bytes, below the
// size limit, and those of the committed recording; stale is said when they differ from it.
inline void expect_recorded_alike(const std::filesystem::path& folder, const std::string& play,
                                  const std::filesystem::path& committed, const char* stale) {
    std::string first;
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        const std::filesystem::path out = folder / (std::string(run) + ".dmo");
        const std::string command = std::string("\"") + LUMO_RECORD_DEMO_PLAY + "\" \"" +
                                    LUMO_DATA_DIR + "\" \"" + out.string() + "\" " + play +
                                    " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string bytes = file_bytes(out);
        ASSERT_FALSE(bytes.empty());
        EXPECT_LT(bytes.size(), demo_play::k_size_limit);
        if (first.empty())
            first = bytes;
        else
            EXPECT_EQ(bytes, first) << "the two runs differ";
    }
    EXPECT_EQ(first, file_bytes(committed)) << stale;
}

// By path relative to the folder.
inline std::map<std::string, std::string> folder_bytes(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[std::filesystem::relative(entry.path(), folder).string()] = {
                std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    return files;
}

} // namespace main_test
