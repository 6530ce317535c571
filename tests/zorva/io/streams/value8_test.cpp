/*
 * Checks that an eight-byte value, here a point of two floats, is written as its stored bytes and
 * read back whole. The same byte string serves as expected output and, cut short, as damaged
 * input. A read that can't be completed must leave the target alone, and a failed stream must take
 * no output.
 */
#include "zorva/io/stream_bytes.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/value8.h"
#include "zorva/math/Point2.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::io::Stream;
using zorva::testing::Bytes;
using PointF = zorva::math::Point2<float>;

// 1.5f and -2.0f as IEEE words.
const std::string k_point_bytes = Bytes().u32(0x3FC00000).u32(0xC0000000).str();

TEST(Value8Test, APairOfFloatsGoesOutAsStoredAndComesBack) {
    MemBuf buffer;
    OStream out(&buffer);
    zorva::io::write_value8(out, PointF(1.5f, -2.0f));
    EXPECT_EQ(zorva::testing::contents(buffer), k_point_bytes);

    IStream in(&buffer);
    PointF read(7, 7);
    zorva::io::read_value8(in, read);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(read, PointF(1.5f, -2.0f));
}

TEST(Value8Test, AShortOrFailedStreamLeavesTheValueAndWritesNothing) {
    // An empty buffer and one that is a single byte short. With seven bytes the first float is
    // complete, yet neither coordinate may change.
    for (std::size_t size : {std::size_t(0), std::size_t(7)}) {
        MemBuf buffer;
        zorva::testing::fill(buffer, k_point_bytes.substr(0, size));
        IStream in(&buffer);
        in.exceptions(0);
        PointF read(7, 7);
        zorva::io::read_value8(in, read);
        EXPECT_TRUE(in.fail()) << size;
        EXPECT_EQ(read, PointF(7, 7)) << size;
        // Once failed, nothing more is taken.
        zorva::io::read_value8(in, read);
        EXPECT_EQ(read, PointF(7, 7)) << size;
    }
    MemBuf buffer;
    OStream out(&buffer);
    // The mask must be emptied before the failure bit is set, or setstate would raise.
    out.exceptions(0);
    out.setstate(Stream::k_failure);
    zorva::io::write_value8(out, PointF(1.5f, -2.0f));
    EXPECT_EQ(zorva::testing::contents(buffer), "");
}

} // namespace
