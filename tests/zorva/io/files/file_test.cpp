/*
 * Runs zorva::File and the file functions on real files in a Sandbox folder: what each open mode
 * allows, where writes land, how seeks and text reads behave, and what gets logged. Modes are sums
 * of bits: 1 reads, 2 writes, 4 starts at the end, 8 sends writes there, 16 empties the file and
 * 32 reads bytes unchanged. The fixture makes and inspects files through the Sandbox rather than
 * through File, so the checks don't lean on the code they check.
 */
#include "zorva/io/files/File.h"
#include "zorva/io/files/file_functions.h"

#include "zorva/log_capture.h"

#include "platform/core/last_error.h"
#include "platform/fs/files.h"
#include "platform/sys/kernel_object.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using win::testing::Sandbox;

class FileTest : public ::testing::Test {
protected:
    std::string at_(const char* name) const { return m_box.current_folder() + "/" + name; }
    void put_(const char* name, const std::string& content) const {
        m_box.write_file(at_(name), content);
    }
    std::string content_(const char* name) const { return m_box.read_file(at_(name)); }
    // chunk must not exceed the 100 bytes of buffer. A read of 0 ends the loop, so this stops at
    // the end of the text.
    static std::string read_all_(zorva::File& file, std::uint32_t chunk = 100) {
        std::string text;
        char buffer[100];
        while (std::uint32_t got = file.read(buffer, chunk))
            text.append(buffer, got);
        return text;
    }

    Sandbox m_box;
};

TEST_F(FileTest, ModeTableOnExistingAndMissingFiles) {
    // Accepted modes with bit 2 create a missing file, and 16 empties an existing one. 0, 9 (1 +
    // 8) and 26 (2 + 8 + 16) are refused, and the content stays, although 26 holds bit 16.
    struct Row {
        std::uint32_t mode;
        bool opens_existing;
        const char* content_after;
        bool creates_missing;
    } rows[] = {
        {1, true, "abc", false},      {2, true, "abc", true},   {10, true, "abc", true},
        {18, true, "", true},         {3, true, "abc", true},   {19, true, "", true},
        {1 | 32, true, "abc", false}, {0, false, "abc", false}, {9, false, "abc", false},
        {26, false, "abc", false},
    };
    for (const Row& row : rows) {
        put_("existing.txt", "abc");
        zorva::File existing;
        EXPECT_EQ(existing.open("existing.txt", row.mode), row.opens_existing) << row.mode;
        EXPECT_EQ(existing.mode(), row.opens_existing ? row.mode : 0u);
        existing.close();
        EXPECT_EQ(content_("existing.txt"), row.content_after) << row.mode;
        EXPECT_EQ(existing.mode(), 0u);

        zorva::File missing;
        EXPECT_EQ(missing.open("missing.txt", row.mode), row.creates_missing) << row.mode;
        missing.close();
        EXPECT_EQ(m_box.exists(at_("missing.txt")), row.creates_missing) << row.mode;
        // A file made by this row would otherwise be there for the next one.
        zorva::delete_file("missing.txt");
    }
}

TEST_F(FileTest, EndBitAppendAndPlainWrites) {
    put_("f.txt", "abc");
    {
        zorva::File file;
        ASSERT_TRUE(file.open("f.txt", 2 | 4));
        EXPECT_EQ(file.write("d", 1), 1u);
    }
    EXPECT_EQ(content_("f.txt"), "abcd");
    {
        zorva::File file;
        // Bit 2 alone starts at 0 and overwrites in place, so just the first letter changes.
        ASSERT_TRUE(file.open("f.txt", 2));
        EXPECT_EQ(file.write("X", 1), 1u);
    }
    EXPECT_EQ(content_("f.txt"), "Xbcd");
    {
        zorva::File file;
        ASSERT_TRUE(file.open("f.txt", 10));
        EXPECT_EQ(file.seek(0, 0), 0);
        EXPECT_EQ(file.write("ef", 2), 2u);
        // In mode 10 the seek is answered, but g still lands after ef, not at 1.
        EXPECT_EQ(file.seek(1, 0), 1);
        EXPECT_EQ(file.write("g", 1), 1u);
        EXPECT_EQ(file.size(), 7u);
    }
    EXPECT_EQ(content_("f.txt"), "Xbcdefg");
    zorva::File closed;
    EXPECT_FALSE(closed.close());
    EXPECT_FALSE(closed.flush());
}

TEST_F(FileTest, SeekRules) {
    put_("digits.txt", "0123456789");
    zorva::File file;
    ASSERT_TRUE(file.open("digits.txt", 1 | 32));
    // The rows share one position, so their order matters. At 7, -11 from the end and the unknown
    // origin 3 give -1 and move nothing, which is why -6 then arrives at 1. Going past the end, to
    // 14, is allowed.
    struct Row {
        std::int32_t distance;
        int origin;
        std::int32_t answer;
    } rows[] = {{-1, 0, -1}, {3, 0, 3},  {2, 1, 5},    {-3, 2, 7},  {-11, 2, -1},
                {0, 3, -1},  {-6, 1, 1}, {-20, 1, -1}, {-10, 2, 0}, {4, 2, 14}};
    for (const Row& row : rows)
        EXPECT_EQ(file.seek(row.distance, row.origin), row.answer)
            << row.distance << " from " << row.origin;
}

TEST_F(FileTest, TextModeReads) {
    struct Row {
        std::string content;
        std::uint32_t chunk;
        std::string text;
    } rows[] = {
        {"a\r\nb\r\n", 100, "a\nb\n"},
        {"a\rb\r", 100, "a\rb\r"},
        {"ab\r\ncd", 3, "ab\ncd"}, // the CR ends the first read, the LF starts the next
        {"ab\rcd", 3, "ab\rcd"},
        {std::string("abc\x1A"
                     "def",
                     7),
         100, "abc"},
    };
    for (const Row& row : rows) {
        put_("t.txt", row.content);
        zorva::File file;
        ASSERT_TRUE(file.open("t.txt", 1));
        EXPECT_EQ(read_all_(file, row.chunk), row.text) << row.content;
    }

    // The literals are split after \x1A because d, e and f are hex digits and would join the
    // escape.
    put_("z.txt", std::string("abc\x1A"
                              "def",
                              7));
    zorva::File file;
    ASSERT_TRUE(file.open("z.txt", 1));
    char buffer[16];
    EXPECT_EQ(file.read(buffer, sizeof buffer), 3u);
    // 0x1A ended the text: further reads stay at 0 and don't get to def.
    EXPECT_EQ(file.read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.read(buffer, sizeof buffer), 0u);

    // Bit 32 passes line ends, a lone CR and 0x1A through as they are.
    std::string raw("a\r\nb\r\x1A"
                    "c",
                    7);
    put_("b.bin", raw);
    zorva::File binary;
    ASSERT_TRUE(binary.open("b.bin", 1 | 32));
    EXPECT_EQ(read_all_(binary), raw);
}

TEST_F(FileTest, FailuresAndOpensAreLogged) {
    zorva::testing::LogCapture log;
    zorva::File file;
    EXPECT_FALSE(file.open("missing.txt", 1));
    EXPECT_EQ(file.error_detail().code(), win::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(file.open("nowhere/new.txt", 18));
    EXPECT_EQ(file.error_detail().code(), win::ERROR_PATH_NOT_FOUND);
    ASSERT_TRUE(file.open("new.txt", 18));
    EXPECT_FALSE(file.open("new.txt", 18)); // already open
    // The whole log is compared, so the refused second open of new.txt must add no line. A missing
    // file opened for reading is a warning, a missing folder in mode 18 an error.
    EXPECT_EQ(log.text(),
              "[zorva.io] warning: 'missing.txt' open failed: The system cannot find the file "
              "specified.\n"
              "[zorva.io] error: 'nowhere/new.txt' open failed: The system cannot find the path "
              "specified.\n"
              "[zorva.io] 'new.txt' file opened.\n");
}

TEST_F(FileTest, AttachedHandlesStayOpen) {
    put_("shared.txt", "abc");
    win::HANDLE handle = win::CreateFileA("shared.txt", win::GENERIC_READ, 0, nullptr,
                                          win::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, win::INVALID_HANDLE_VALUE);
    {
        zorva::File file;
        EXPECT_FALSE(file.attach(win::INVALID_HANDLE_VALUE, 1));
        ASSERT_TRUE(file.attach(handle, 1 | 32));
        char c;
        EXPECT_EQ(file.read(&c, 1), 1u);
        EXPECT_TRUE(file.close());
    }
    char rest[4];
    win::DWORD got = 0;
    // The handle was only attached, so closing File left it open. They share one position: File
    // took the a, and two bytes are left.
    EXPECT_TRUE(win::ReadFile(handle, rest, sizeof rest, &got, nullptr));
    EXPECT_EQ(got, 2u);
    EXPECT_TRUE(win::CloseHandle(handle));
}

TEST_F(FileTest, CopyMoveDeleteAndExists) {
    put_("from.txt", "new");
    put_("to.txt", "old");
    // The last argument allows overwriting: 0 refuses when the target exists, the reverse of
    // bFailIfExists in CopyFileA.
    EXPECT_FALSE(zorva::copy_file_to("from.txt", "to.txt", 0));
    EXPECT_EQ(content_("to.txt"), "old");
    EXPECT_TRUE(zorva::copy_file_to("from.txt", "to.txt", 1));
    EXPECT_EQ(content_("to.txt"), "new");
    // Missing target folders are created on the way, for the move below too, and both slashes may
    // be mixed.
    EXPECT_TRUE(zorva::copy_file_to("from.txt", "copies\\deep/copy.txt", 0));
    EXPECT_EQ(content_("copies/deep/copy.txt"), "new");

    EXPECT_TRUE(zorva::move_file_to("from.txt", "moved/here\\from.txt"));
    EXPECT_FALSE(zorva::file_exists("from.txt"));
    EXPECT_EQ(content_("moved/here/from.txt"), "new");
    // Folders count as existing as well.
    EXPECT_TRUE(zorva::file_exists("moved"));
    EXPECT_TRUE(zorva::delete_file("to.txt"));
    EXPECT_FALSE(zorva::delete_file("to.txt"));
}

TEST_F(FileTest, WindowsPathsOpenTheIntendedFiles) {
    put_("saves/profiles.dat", "profiles");
    put_("data/levels/one.lvl", "level one");
    zorva::File saves;
    ASSERT_TRUE(saves.open("saves\\profiles.dat", 1 | 32));
    EXPECT_EQ(read_all_(saves), "profiles");
    zorva::File level;
    // The name on disk is all lower case: neither case nor the kind of slash may matter. The new
    // file below has to go into the existing folder too, not into a second one called Data.
    ASSERT_TRUE(level.open("Data/Levels\\ONE.lvl", 1 | 32));
    EXPECT_EQ(read_all_(level), "level one");
    zorva::File written;
    ASSERT_TRUE(written.open("Data\\Levels\\two.lvl", 18));
    written.close();
    EXPECT_TRUE(m_box.exists(at_("data/levels/two.lvl")));
}

} // namespace
