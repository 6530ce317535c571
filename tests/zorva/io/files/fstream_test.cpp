/*
 * Compares the bytes that file streams leave on disk, and the state bits they end in, with layouts
 * built by hand. Relative names given to the streams and full paths from at_ reach the same files,
 * because the sandbox supplies the current folder. A written file starts with a 17-byte text and a
 * u32, so values begin at byte 21 unless the no-header flag was set before opening. Output is
 * closed, by scope or by call, before its bytes are compared.
 */
#include "zorva/io/stream_bytes.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/errors/Exception.h"
#include "zorva/factory/Registry2.h"
#include "zorva/io/files/FStream.h"

#include "platform/core/last_error.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorva::io::IFStream;
using zorva::io::OFStream;
using zorva::io::Stream;
using zorva::testing::Bytes;

class FStreamTest : public ::testing::Test {
protected:
    std::string at_(const char* name) const { return m_box.current_folder() + "/" + name; }

    win::testing::Sandbox m_box;
};

TEST_F(FStreamTest, SaveAndLoadInTheCallingOrder) {
    {
        // The inner scope destroys the stream, so the file is closed before its bytes are read
        // back.
        OFStream out;
        EXPECT_TRUE(out.open_creating_directories("saves\\sub\\data.dat", 0x12, 13));
        out << char(3);
        out.write_string("profile");
        out << std::int32_t(42);
    }
    EXPECT_EQ(m_box.read_file(at_("saves/sub/data.dat")),
              Bytes().text("zorva::io::Stream").u32(2).text("\x03").name("profile").u32(42).str());

    IFStream in;
    EXPECT_TRUE(in.open("saves\\sub\\data.dat", 1, 13));
    EXPECT_EQ(in.header_length(), 21u);
    char version = 0;
    std::string name;
    std::int32_t value = 0;
    in >> version;
    in.read_string(name);
    in >> value;
    EXPECT_TRUE(in.good());
    EXPECT_EQ(version, 3);
    EXPECT_EQ(name, "profile");
    EXPECT_EQ(value, 42);
    // Seeking to the beginning lands after the header, but positions still count from the file's
    // start: 21 here, 22 after the one-byte version.
    EXPECT_EQ(in.seekg(0, std::ios_base::beg), 21);
    in >> version;
    EXPECT_EQ(version, 3);
    EXPECT_EQ(in.tellg(), 22);
}

TEST_F(FStreamTest, MissingFileRaisesWithTheSystemTextAndThePath) {
    IFStream in;
    std::string text;
    try {
        in.open("missing.dat", 1, 13);
    } catch (const zorva::io::Failure& failure) {
        text = failure.what();
    }
    char system_text[512];
    zorva::SystemErrorInfo(win::ERROR_FILE_NOT_FOUND).text(system_text, sizeof system_text);
    // An empty system text would make the comparison below pass without proving that the message
    // holds one.
    ASSERT_NE(system_text[0], 0);
    EXPECT_EQ(text, std::string(system_text) + " ('missing.dat')");
    EXPECT_EQ(in.rdstate(), Stream::k_failure);
    EXPECT_FALSE(in.is_open());

    // With 0 as the last argument the same failure no longer raises; only the result and the state
    // show it.
    IFStream quiet;
    EXPECT_FALSE(quiet.open("missing.dat", 1, 0));
    EXPECT_TRUE(quiet.fail());
}

TEST_F(FStreamTest, ReadingPastTheEndReportsIoErrorWithoutName) {
    m_box.write_file(at_("short.dat"), Bytes().text("zorva::io::Stream").u32(2).text("ab").str());
    IFStream in("short.dat", 1, 13);
    std::int32_t value = 0;
    try {
        in >> value;
        FAIL() << "no failure";
    } catch (const zorva::io::Failure& failure) {
        EXPECT_STREQ(failure.what(), "i/o error");
    }
    // Two bytes remain for a four-byte value, so both bits are set.
    EXPECT_EQ(in.rdstate(), Stream::k_end_of_data | Stream::k_failure);
}

TEST_F(FStreamTest, NoHeaderFlagSkipsTheHeader) {
    OFStream out;
    // The flag must be set before open, which would otherwise write the header.
    out.flags(out.flags() | Stream::k_flag_no_header);
    EXPECT_TRUE(out.open("plain.dat", 0x12, 13));
    out << std::int32_t(5);
    out.close();
    EXPECT_EQ(m_box.read_file(at_("plain.dat")), Bytes().u32(5).str());
    // Read back with a header check, it is a legacy input.
    IFStream in("plain.dat", 1, 13);
    EXPECT_EQ(in.header_length(), 0u);
    EXPECT_EQ(in.flags(), 0u);
    std::int32_t value = 0;
    in >> value;
    EXPECT_EQ(value, 5);
}

TEST_F(FStreamTest, ReopeningStartsWithAFreshRegistry) {
    m_box.write_file(at_("a.dat"), Bytes().text("zorva::io::Stream").u32(2).str());
    IFStream in("a.dat", 1, 13);
    zorva::io::Registry& first = in.ensure_registry();
    EXPECT_EQ(&in.ensure_registry(), &first);
    EXPECT_TRUE(in.open("a.dat", 1, 13));
    // Opening again, without a close, drops the registry; ensure_registry has to be called for a
    // new one.
    EXPECT_EQ(in.registry(), nullptr);
}

TEST_F(FStreamTest, CreatingDirectoriesFailsQuietly) {
    m_box.write_file(at_("blocker"), "a file where a folder should be");
    OFStream out;
    // The parent folder cannot be made, so the state stays 0 and nothing raises, despite the 13.
    EXPECT_FALSE(out.open_creating_directories("blocker/sub/data.dat", 0x12, 13));
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(out.rdstate(), 0u);
}

} // namespace
