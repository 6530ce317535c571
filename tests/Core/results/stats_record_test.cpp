/*
 * Checks the stored form of statistics records and of maps from names to records. Free functions
 * write them to a stream and read them back, and the tests compare sizes, fields and whole byte
 * strings, partly against bytes put together by hand. Reading replaces what the target held
 * before, so the targets are often filled with other values first. For damaged maps the tests fix
 * which records survive and whether the stream still counts as good.
 */
#include "Core/results/results_fixture.h"

#include "Core/results/StatsRecord.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using core_test::bytes_of;
using zorva::game::core::read;
using zorva::game::core::read_map;
using zorva::game::core::StatsMap;
using zorva::game::core::StatsRecord;
using zorva::game::core::write;
using zorva::game::core::write_map;

// Sets two entries at distinct positions besides the single fields, so a skipped or swapped part
// shows when records are compared.
StatsRecord sample_record() {
    StatsRecord record;
    record.flag = 7;
    record.entries[3].text = "abc";
    record.entries[3].value = -9;
    record.entries[3].triple = {1, 2, 3};
    // As a float these bits are 1.5.
    record.entries[11].value = 0x3FC00000; // a float's bits, as the statistics screen keeps one
    record.count = 2;
    record.set_score(-5);
    record.set_game_time(1.5f);
    return record;
}

TEST(StatsRecordTest, StoredSizesAndRoundTrip) {
    struct Case {
        StatsRecord record;
        std::size_t size;
    };
    // Only text changes the size: "abc" adds 3 bytes to 266, and the other values of sample_record
    // add none, so both records take 269.
    StatsRecord short_text;
    short_text.entries[3].text = "abc";
    short_text.count = 2;
    short_text.score = -5;
    short_text.game_time = 1.5f;
    // 1 + 1 + 12 × (1 + 4 + 12 + 4) + 12.
    for (const Case& c :
         {Case{StatsRecord(), 266u}, Case{short_text, 269u}, Case{sample_record(), 269u}}) {
        zorva::io::MemBuf buffer;
        {
            zorva::io::OStream out(&buffer);
            write(out, c.record);
            ASSERT_TRUE(out.good());
        }
        EXPECT_EQ(buffer.data_size(), c.size);
        zorva::io::IStream in(&buffer);
        StatsRecord back;
        // A value the read must overwrite; if count were skipped, 99 would remain.
        back.count = 99;
        read(in, back);
        EXPECT_TRUE(in.good());
        // The read must end exactly at the record's last byte, because in a map the next key
        // follows directly.
        EXPECT_EQ(in.bytes_left(), 0);
        EXPECT_EQ(back, c.record);
    }
}

TEST(StatsRecordTest, HandMadeBytesReadIntoTheFields) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        out << std::uint8_t(9) << std::uint8_t(1); // a version that is not checked, the flag
        // The twelve entries are stored without a count before them, so a reader has to take
        // exactly twelve.
        for (int i = 0; i < 12; ++i) {
            // The order is a byte, the value, then the triple. For i = 7 that gives the value 7
            // and the triple 8, 0, -7.
            out << std::uint8_t(0) << std::int32_t(i) << std::int32_t(i + 1) << std::int32_t(0)
                << std::int32_t(-i);
            // Text in one entry only makes a read that slips by an entry visible.
            out.write_string(i == 5 ? "five" : "");
        }
        out << std::int32_t(4) << std::int32_t(300) << 2.25f;
    }
    zorva::io::IStream in(&buffer);
    StatsRecord record;
    read(in, record);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(record.flag, 1);
    EXPECT_EQ(record.entries[7].value, 7);
    EXPECT_EQ(record.entries[7].triple, (std::array<std::int32_t, 3>{8, 0, -7}));
    EXPECT_EQ(record.entries[5].text, "five");
    EXPECT_EQ(record.count, 4);
    EXPECT_EQ(record.score, 300);
    EXPECT_EQ(record.game_time, 2.25f);

    record.reset();
    EXPECT_EQ(record, StatsRecord());
}

TEST(StatsRecordTest, MapsReadAsStored) {
    const StatsRecord first = sample_record();
    StatsRecord second;
    second.count = 8;

    struct Case {
        const char* name;
        std::function<void(zorva::io::OStream&)> write;
        StatsMap expected;
        bool good;
    };
    const Case cases[] = {
        {"count 0", [](zorva::io::OStream& out) { out << std::int32_t(0); }, {}, true},
        {"a key twice keeps the later record",
         [&](zorva::io::OStream& out) {
             // The repeated key is no error, and the map ends with one record although the count
             // says 2.
             out << std::int32_t(2);
             out.write_string("k");
             write(out, first);
             out.write_string("k");
             write(out, second);
         },
         {{"k", second}},
         true},
        {"the marker -2 and the real count",
         [&](zorva::io::OStream& out) {
             // Only -2 announces a count after it; the -3 in the last case makes the stream fail,
             // and the 1 behind it is not used.
             out << std::int32_t(-2) << std::int32_t(1);
             out.write_string("a");
             write(out, first);
         },
         {{"a", first}},
         true},
        {"cut inside the second record",
         [&](zorva::io::OStream& out) {
             out << std::int32_t(2);
             out.write_string("a");
             write(out, first);
             out.write_string("b");
             // The record of "b" stops after two bytes, so "b" must not appear half filled, while
             // the complete "a" stays.
             out << std::uint8_t(0) << std::uint8_t(0);
         },
         {{"a", first}},
         false},
        {"a huge count with two records",
         [&](zorva::io::OStream& out) {
             // The count promises 2147483647 records, but the bytes end after two. Both are kept,
             // and the attempt at a third leaves the stream not good.
             out << std::int32_t(0x7FFFFFFF);
             out.write_string("a");
             write(out, first);
             out.write_string("b");
             write(out, second);
         },
         {{"a", first}, {"b", second}},
         false},
        {"a negative count",
         [](zorva::io::OStream& out) { out << std::int32_t(-3) << std::int32_t(1); },
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zorva::io::MemBuf buffer;
        {
            zorva::io::OStream out(&buffer);
            c.write(out);
        }
        zorva::io::IStream in(&buffer);
        // With exceptions off, a failed read is seen through good() at the end of the loop.
        in.exceptions(0);
        // The "old" record must vanish in each case, also when the read fails at the count.
        StatsMap map{{"old", second}};
        read_map(in, map);
        EXPECT_EQ(map, c.expected);
        EXPECT_EQ(in.good(), c.good);
    }
}

TEST(StatsRecordTest, AMapRoundTripIsByteExact) {
    // The keys are given out of order to show that the map writes them sorted.
    const StatsMap map{{"b", sample_record()}, {"a", StatsRecord()}};
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        write_map(out, map);
    }
    // The count, then "a" before "b".
    EXPECT_EQ(buffer.data_size(), 4u + (4 + 1 + 266) + (4 + 1 + 269));
    // Skips the 4-byte count and takes the first key: its length 1 in four bytes, then the letter.
    EXPECT_EQ(bytes_of(buffer).substr(4, 5), std::string("\x01\0\0\0a", 5));
    zorva::io::IStream in(&buffer);
    StatsMap back;
    read_map(in, back);
    EXPECT_EQ(back, map);
    // Writing the map that was read must give the same bytes, which also covers what comparing
    // records might miss.
    zorva::io::MemBuf again;
    {
        zorva::io::OStream out(&again);
        write_map(out, back);
    }
    EXPECT_EQ(bytes_of(again), bytes_of(buffer));
}

} // namespace
