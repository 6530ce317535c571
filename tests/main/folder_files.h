// Every file below a folder with its bytes, to tell what a run of the program added or changed
// there; and the recording tool's run compared with the committed recording.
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

// record_demo_play run as a program of its own, into the folder, with the play's name as its
// third argument (none for the campaign road): it writes the bytes of the committed recording,
// below the size limit. A run equal to the committed one is the second of two runs that agree;
// only when they differ does a second run tell a play that records otherwise each time from a
// committed recording that is stale.
inline void expect_recorded_alike(const std::filesystem::path& folder, const std::string& play,
                                  const std::filesystem::path& committed, const char* stale) {
    auto record = [&](const char* run) {
        const std::filesystem::path out = folder / (std::string(run) + ".dmo");
        const std::string command = std::string("\"") + LUMO_RECORD_DEMO_PLAY + "\" \"" +
                                    LUMO_DATA_DIR + "\" \"" + out.string() + "\" " + play +
                                    " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file_bytes(out);
    };
    const std::string first = record("first");
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), demo_play::k_size_limit);
    if (first == file_bytes(committed))
        return;
    const std::string second = record("second");
    EXPECT_EQ(second, first) << "the two runs differ";
    ADD_FAILURE() << stale;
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
