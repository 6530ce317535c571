// The walk's file tests: a folder of each test's own, removed afterwards, and whole files read
// and written as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace walk_test {

// Reads and writes whole files byte for byte and gives each test a temporary folder that SetUp
// creates and TearDown deletes. The trailing slash lets a file name be appended directly.
inline const std::string g_fixtures = std::string(LUMO_FIXTURES_DIR) + "/minigames/walk/";

// A file that cannot be opened yields an empty string, just like an empty file.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is flushed and closed on return, so the file can be read back at once.
inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The floats' bytes as they lie in memory.
inline std::string floats(std::initializer_list<float> values) {
    std::string bytes;
    for (float value : values) {
        char raw[4];
        std::memcpy(raw, &value, 4);
        // The explicit length keeps zero bytes, which 1.0f contains, from ending the text early.
        bytes.append(raw, 4);
    }
    return bytes;
}

class WalkFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        m_dir =
            std::filesystem::temp_directory_path() /
            ("walk_files_" + std::to_string(unit.random_seed()) + "_" +
             unit.current_test_info()->test_suite_name() + "_" + unit.current_test_info()->name());
        // Clears what an interrupted run with the same seed and test name left behind.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

} // namespace walk_test
