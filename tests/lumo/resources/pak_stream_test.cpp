// The archive input stream: whole-block reads, relative seeks and the stream header, over a
// loose file and over a file of a registered archive alike.
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/archive/pak_writer.h"
#include "lumo/resources/PakIFStream.h"
#include "zorva/factory/Allocator.h"
#include "zorva/io/files/FStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using zorva::lumo::PakIFStream;

const std::string k_stream_header = std::string("zorva::io::Stream") + std::string("\x02\0\0\0", 4);
const std::string k_body = "0123456789ABCDEF";

class PakStreamTest : public lumo_test::LumoTest {
protected:
    void TearDown() override {
        m_archive.reset();
        LumoTest::TearDown();
    }
    // Registers an archive holding the files.
    void archive(const std::vector<Lumo::PakWriteEntry>& entries) {
        std::string error;
        ASSERT_TRUE(Lumo::pak_write_archive(native("test.pak"), entries, &error)) << error;
        m_archive = std::make_unique<PakInterface>();
        ASSERT_TRUE(m_archive->add_pak_file("test.pak"));
        ASSERT_EQ(GetPakPtr(), m_archive.get());
    }

    std::unique_ptr<PakInterface> m_archive;
};

TEST_F(PakStreamTest, BlocksAndSeeksReadTheSameFromDiskAndArchive) {
    for (bool in_archive : {false, true}) {
        SCOPED_TRACE(in_archive ? "archive" : "disk");
        if (in_archive)
            archive({{"gfx\\body.dat", k_stream_header + k_body}});
        else
            put("gfx/body.dat", k_stream_header + k_body);

        PakIFStream in("gfx/body.dat");
        ASSERT_TRUE(in.is_open());
        ASSERT_TRUE(in.good());
        EXPECT_EQ(in.header_length(), 21u);
        char block[10] = {};
        ASSERT_TRUE(in.read(block, 10));
        EXPECT_EQ(std::string(block, 10), "0123456789");
        // Ten more with six left: nothing counts as read, though the bytes may have come.
        EXPECT_EQ(in.rdbuf()->sgetn(block, 10), 0);

        // Back from the end, the last bytes of the file.
        EXPECT_EQ(in.rdbuf()->pubseekoff(-4, std::ios_base::end, std::ios_base::in), 33);
        char last[4] = {};
        EXPECT_EQ(in.rdbuf()->sgetn(last, 4), 4);
        EXPECT_EQ(std::string(last, 4), "CDEF");
        // From the start and from here, positions of the file, header included.
        EXPECT_EQ(in.rdbuf()->pubseekoff(21, std::ios_base::beg, std::ios_base::in), 21);
        EXPECT_EQ(in.rdbuf()->pubseekoff(3, std::ios_base::cur, std::ios_base::in), 24);
        EXPECT_EQ(in.rdbuf()->sgetn(last, 1), 1);
        EXPECT_EQ(last[0], '3');
        // No absolute seek, no single characters.
        EXPECT_EQ(in.rdbuf()->pubseekpos(21, std::ios_base::in), std::streampos(-1));
        EXPECT_EQ(in.rdbuf()->sgetc(), std::char_traits<char>::eof());

        // A read past the end fails the stream as a whole, and nothing is raised.
        std::uint32_t past = 0x11111111;
        in.rdbuf()->pubseekoff(-2, std::ios_base::end, std::ios_base::in);
        in >> past;
        EXPECT_TRUE(in.fail());
        in.close();
        EXPECT_FALSE(in.is_open());
    }
}

TEST_F(PakStreamTest, TheArchiveDecidesWhichOfTwoFilesOpensWithoutItTheDisk) {
    put("same.dat", k_stream_header + "disk");
    {
        PakIFStream in("same.dat");
        char word[4] = {};
        ASSERT_TRUE(in.read(word, 4));
        EXPECT_EQ(std::string(word, 4), "disk");
    }
    archive({{"same.dat", k_stream_header + "pack"}});
    PakIFStream in("same.dat");
    char word[4] = {};
    ASSERT_TRUE(in.read(word, 4));
    EXPECT_EQ(std::string(word, 4), "pack");
}

TEST_F(PakStreamTest, AMissingFileLeavesTheStreamClosedAndFailedWithoutRaising) {
    PakIFStream in("nowhere/missing.dat");
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.fail());
    std::int32_t value = 7;
    in >> value;
    EXPECT_EQ(value, 7);

    // Reopened on a file that is there, it starts afresh.
    put("there.dat", k_stream_header + k_body);
    EXPECT_TRUE(in.open("there.dat"));
    in >> value;
    EXPECT_TRUE(in.good());
    EXPECT_EQ(value, 0x33323130);
}

TEST_F(PakStreamTest, AFileWithoutTheHeaderCannotBeReadAndTheLogSaysWhy) {
    for (const std::string& bytes : {k_body, std::string()}) {
        SCOPED_TRACE(bytes);
        put("legacy.dat", bytes);
        zorva::testing::LogCapture log;
        PakIFStream in("legacy.dat");
        EXPECT_TRUE(in.is_open());
        EXPECT_TRUE(in.fail());
        EXPECT_NE(log.text().find("Failed to open legacy stream."), std::string::npos)
            << log.text();
        char byte = 'x';
        in >> byte;
        EXPECT_EQ(byte, 'x');
    }
    // A header cut short fails as well.
    put("cut.dat", "zorva::io::Str");
    PakIFStream in("cut.dat");
    EXPECT_TRUE(in.is_open());
    EXPECT_TRUE(in.fail());
}

TEST_F(PakStreamTest, StringsAndRawRecordsOfAFileStreamReadBack) {
    {
        zorva::io::OFStream out("records.dat", 0x12, 13);
        out.write_string("walls");
        const std::int32_t numbers[3] = {5, -6, 7};
        out.write_field(numbers, sizeof numbers, "int [3]");
        out << std::int32_t(99);
    }
    archive({{"records.dat", get("records.dat")}});
    PakIFStream in("records.dat");
    std::string name;
    EXPECT_TRUE(in.read_string(name));
    EXPECT_EQ(name, "walls");
    // A raw record's size is checked against what is left, which needs the relative seeks only.
    auto* numbers = static_cast<std::int32_t*>(in.load_object(nullptr));
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers[1], -6);
    std::int32_t last = 0;
    in >> last;
    EXPECT_EQ(last, 99);
    EXPECT_TRUE(in.good());
    zorva::Allocator::deallocate(numbers);
}

} // namespace
