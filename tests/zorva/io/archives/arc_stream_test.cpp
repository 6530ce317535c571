/*
 * Checks how IArcStream opens files by path: what a missing path raises, and how the start of the
 * file decides between the framed format and the legacy one without a header. The same stream can
 * be opened again after a failure, and objects are then read through factories registered by name.
 */
#include "zorva/io/object_types.h"
#include "zorva/io/stream_bytes.h"

#include "zorva/errors/Exception.h"
#include "zorva/factory/Factory.h"
#include "zorva/io/archives/IArcStream.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zorva::io::IArcStream;
using zorva::io::Stream;
using zorva::testing::Bytes;

class ArcStreamTest : public ::testing::Test {
protected:
    std::string at_(const char* name) const { return m_box.current_folder() + "/" + name; }

    win::testing::Sandbox m_box;
};

TEST_F(ArcStreamTest, MissingPathRaisesNamingItThenAnotherOpenWorks) {
    IArcStream in;
    EXPECT_EQ(in.rdstate(), Stream::k_no_buffer);
    std::string text;
    try {
        in.open("saves\\missing.dat", 1, 13);
    } catch (const zorva::io::Failure& failure) {
        text = failure.what();
    }
    // Only the end is compared, as the words before the path aren't fixed here.
    const std::string ending = " ('saves\\missing.dat')";
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_EQ(in.rdbuf(), nullptr);
    EXPECT_TRUE(in.rdstate() & Stream::k_no_buffer);

    // Without the no-buffer bit in the mask it raises all the same: nothing can be read.
    IArcStream quiet;
    EXPECT_THROW(quiet.open("missing.dat", 1, 0), zorva::io::Failure);

    zorva::Factory<zorva::testing::Example, 3> examples;
    // The object starts with key 2 and class id 0, then the name; its frame of 11 bytes is the
    // number 7, the length 3 and the letters abc, 4 + 4 + 3.
    m_box.write_file(at_("profiles.dat"), Bytes()
                                              .text("zorva::io::Stream")
                                              .u32(2)
                                              .u32(2)
                                              .u32(0)
                                              .name("class zorva::io::Example")
                                              .u32(11)
                                              .u32(7)
                                              .name("abc")
                                              .str());
    EXPECT_TRUE(in.open("profiles.dat", 0, 13));
    EXPECT_EQ(in.rdstate(), 0u);
    // The 17 characters of the stream name and one 4-byte number.
    EXPECT_EQ(in.header_length(), 21u);
    std::unique_ptr<zorva::testing::Example> example(in.read_object<zorva::testing::Example>());
    ASSERT_TRUE(example);
    EXPECT_EQ(example->text, "abc");
}

TEST_F(ArcStreamTest, FileOfAnotherFormatIsReadAsLegacy) {
    m_box.write_file(at_("other.txt"), "plain text");
    IArcStream in("other.txt", 1, 13);
    EXPECT_TRUE(in.good());
    // Without the stream name there is no header to skip, so reading starts at the first letter.
    EXPECT_EQ(in.header_length(), 0u);
    EXPECT_EQ(in.flags() & Stream::k_flag_framed, 0u);
    char first[5] = {};
    EXPECT_TRUE(in.read(first, 5));
    EXPECT_EQ(std::string(first, 5), "plain");
}

} // namespace
