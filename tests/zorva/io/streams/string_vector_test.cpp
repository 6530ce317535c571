/*
 * Checks lists of strings stored as a count followed by the strings, the stricter count used for
 * maps, and stepping a stream back to read a word again. Input is built byte by byte in a MemBuf,
 * so damaged counts can be tried as easily as good ones. Cases that expect failure set the
 * exception mask to 0 first, which lets them inspect the result and the state.
 */
#include "zorva/io/stream_bytes.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::io::Stream;
using zorva::testing::Bytes;

TEST(StringVectorTest, WritesTheCountAndEachStringAndReadsThemBack) {
    MemBuf buffer;
    OStream out(&buffer);
    EXPECT_TRUE(zorva::io::write_string_vector(out, {"a.png", "", "bc"}));
    EXPECT_EQ(zorva::testing::contents(buffer),
              Bytes().u32(3).name("a.png").name("").name("bc").str());
    IStream in(&buffer);
    // The old entry must disappear, as reading replaces the list instead of appending to it.
    std::vector<std::string> read{"old"};
    EXPECT_TRUE(zorva::io::read_string_vector(in, read));
    EXPECT_EQ(read, (std::vector<std::string>{"a.png", "", "bc"}));
}

TEST(StringVectorTest, CountsOfDamagedAndMarkedLists) {
    struct Case {
        const char* what;
        std::string bytes;
        // Strings read before a failure stay in the list, so a failed case can still expect
        // entries.
        std::vector<std::string> expected;
        bool failed;
    };
    for (const Case& c : {
             Case{"the marker -2 and the real count",
                  Bytes().u32(0xFFFFFFFE).u32(1).name("x").str(),
                  {"x"},
                  false},
             Case{"another negative count", Bytes().u32(0xFFFFFFFF).name("x").str(), {}, true},
             // A count far beyond the data returns at once with what was there.
             Case{"a huge count",
                  Bytes().u32(0x7FFFFFFF).name("x").name("y").str(),
                  {"x", "y"},
                  true},
             Case{"no count", "", {}, true},
         }) {
        SCOPED_TRACE(c.what);
        MemBuf buffer;
        zorva::testing::fill(buffer, c.bytes);
        IStream in(&buffer);
        in.exceptions(0);
        std::vector<std::string> read;
        EXPECT_EQ(zorva::io::read_string_vector(in, read), !c.failed);
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(in.fail(), c.failed);
    }
}

// The same start that a string list accepts, -2 and then the real count, is an error here. The
// count is set to 0, not left at 5.
TEST(StringVectorTest, MapCountsRefuseTheMarker) {
    MemBuf buffer;
    zorva::testing::fill(buffer, Bytes().u32(0xFFFFFFFE).u32(1).str());
    IStream in(&buffer);
    in.exceptions(0);
    std::int32_t count = 5;
    EXPECT_FALSE(zorva::io::read_map_count(in, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(in.fail());
}

TEST(StreamStepBackTest, ReadsAWordAgainUnlessTheStreamIsBad) {
    MemBuf buffer;
    zorva::testing::fill(buffer, Bytes().u32(7).u32(8).str());
    IStream in(&buffer);
    std::uint32_t word = 0;
    in >> word;
    // Four bytes are one word, so the next read gives 7 again.
    in.step_back(4);
    in >> word;
    EXPECT_EQ(word, 7u);
    in >> word;
    EXPECT_EQ(word, 8u);

    in.exceptions(0);
    in >> word; // past the end: the stream fails
    // Stops here if the stream has not failed, since the steps below show nothing on a good one.
    ASSERT_TRUE(in.fail());
    // If this moved the position, the read after clear would find the 7 and succeed. Its failure
    // shows that the position stayed at the end.
    in.step_back(8);
    in.clear();
    in >> word;
    EXPECT_TRUE(in.fail()); // nothing moved back

    IStream without_buffer;
    EXPECT_NO_THROW(without_buffer.step_back(4));
}

} // namespace
