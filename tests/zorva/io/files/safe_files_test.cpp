/*
 * Exercises saving and loading through callbacks, where a failure must leave the earlier file or
 * object as it was. Saving goes through a .tmp file beside the target and renames it once the
 * writer has finished; loading hands over its result only after the reader has succeeded. Failures
 * come back as false with a log line, so the tests look at the result, the surviving data and the
 * captured log together.
 */
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "zorva/io/files/file_functions.h"
#include "zorva/io/files/safe_files.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zorva::io::IStream;
using zorva::io::OStream;
using zorva::testing::Bytes;
using zorva::testing::LogCapture;

class SafeFilesTest : public ::testing::Test {
protected:
    std::string at_(const char* name) const { return m_box.current_folder() + "/" + name; }

    win::testing::Sandbox m_box;
};

TEST_F(SafeFilesTest, SaveReplacesTheFileOnlyWhenItWasWrittenWhole) {
    auto write_numbers = [](std::int32_t first, std::int32_t second) {
        // Captures by value, because the returned writer runs after the parameters of
        // write_numbers are gone.
        return [=](OStream& out) { out << first << second; };
    };
    EXPECT_TRUE(zorva::io::save_object_file("saves\\data.dat", write_numbers(1, 2)));
    const std::string saved = Bytes().text("zorva::io::Stream").u32(2).u32(1).u32(2).str();
    EXPECT_EQ(m_box.read_file(at_("saves/data.dat")), saved);

    // A writer that raises halfway, as a crash would stop it.
    LogCapture log;
    // The exception must not leave save_object_file: its text ends up in the log line. The 9
    // already written must not reach data.dat, which keeps the bytes of the first save.
    EXPECT_FALSE(zorva::io::save_object_file("saves\\data.dat", [](OStream& out) {
        out << std::int32_t(9);
        throw std::runtime_error("disk full");
    }));
    EXPECT_EQ(m_box.read_file(at_("saves/data.dat")), saved);
    EXPECT_FALSE(zorva::file_exists("saves\\data.dat.tmp"));
    EXPECT_NE(log.text().find("Failed to save saves\\data.dat: disk full"), std::string::npos);

    // A failed save leaves nothing behind that blocks the next one to the same name.
    EXPECT_TRUE(zorva::io::save_object_file("saves\\data.dat", write_numbers(3, 4)));
    EXPECT_EQ(m_box.read_file(at_("saves/data.dat")),
              Bytes().text("zorva::io::Stream").u32(2).u32(3).u32(4).str());
    EXPECT_FALSE(zorva::file_exists("saves\\data.dat.tmp"));
}

TEST_F(SafeFilesTest, ARenameThatFailsIsAFailedSave) {
    // A folder holds the file's name: everything is written, and the rename is refused.
    std::filesystem::create_directories(at_("saves/data.dat/inside"));
    LogCapture log;
    EXPECT_FALSE(zorva::io::save_object_file("saves\\data.dat",
                                             [](OStream& out) { out << std::int32_t(1); }));
    EXPECT_TRUE(std::filesystem::is_directory(at_("saves/data.dat/inside")));
    // The temporary file is removed even when writing succeeded and only the rename failed.
    EXPECT_FALSE(zorva::file_exists("saves\\data.dat.tmp"));
    EXPECT_NE(log.text().find("Failed to replace saves\\data.dat"), std::string::npos);
}

TEST_F(SafeFilesTest, LoadSwapsInOnlyAWholeResult) {
    auto read_numbers = [](IStream& in, std::vector<std::int32_t>& numbers) {
        std::uint32_t count = 0;
        in >> count;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::int32_t value = 0;
            in >> value;
            // Appends without clearing, so the reader relies on being given an empty vector.
            numbers.push_back(value);
        }
    };
    std::vector<std::int32_t> numbers = {7};
    // The count promises 3 values but only 1 and 2 follow, so the third read fails after two
    // values were already appended. The caller's {7} must show none of them.
    m_box.write_file(at_("numbers.dat"),
                     Bytes().text("zorva::io::Stream").u32(2).u32(3).u32(1).u32(2).str());
    LogCapture log;
    EXPECT_FALSE(zorva::io::load_object_file("numbers.dat", numbers, read_numbers));
    EXPECT_EQ(numbers, std::vector<std::int32_t>{7});
    EXPECT_NE(log.text().find("Failed to load numbers.dat"), std::string::npos);
    EXPECT_FALSE(zorva::io::load_object_file("missing.dat", numbers, read_numbers));
    EXPECT_EQ(numbers, std::vector<std::int32_t>{7});

    m_box.write_file(at_("numbers.dat"),
                     Bytes().text("zorva::io::Stream").u32(2).u32(2).u32(1).u32(2).str());
    EXPECT_TRUE(zorva::io::load_object_file("numbers.dat", numbers, read_numbers));
    // The result is {1, 2} and not {7, 1, 2}: the reader filled a fresh vector, which then
    // replaced the old one.
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2}));
}

} // namespace
