#include "zorva/io/streams/MemBuf.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Shows the areas that the buffer keeps to itself.
class MemBufProbe : public zorva::io::MemBuf {
public:
    std::ptrdiff_t get_available() const { return egptr() - gptr(); }
    std::ptrdiff_t put_available() const { return epptr() - pptr(); }
};

std::string read_all_of_membuf(std::streambuf& buffer) {
    std::string text;
    for (int ch = buffer.sbumpc(); ch != std::char_traits<char>::eof(); ch = buffer.sbumpc())
        text += static_cast<char>(ch);
    return text;
}

std::string pattern(std::size_t n) {
    std::string text(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

TEST(MemBuf, FirstByteAllocatesOneBlockOf4096) {
    MemBufProbe buffer;
    EXPECT_EQ(buffer.capacity(), 0u);
    EXPECT_EQ(buffer.sputc('x'), 'x');
    EXPECT_EQ(buffer.capacity(), 4096u);
    EXPECT_EQ(buffer.get_available(), 1);
    EXPECT_EQ(buffer.put_available(), 4095);
    EXPECT_EQ(buffer.sbumpc(), 'x');
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
}

TEST(MemBuf, ReadsBackExactlyWhatWasWritten) {
    for (std::size_t n : {1u, 4095u, 4096u, 4097u, 8193u, 20000u}) {
        zorva::io::MemBuf buffer;
        std::string data = pattern(n);
        ASSERT_EQ(buffer.sputn(data.data(), static_cast<std::streamsize>(n)),
                  static_cast<std::streamsize>(n));
        EXPECT_GE(buffer.capacity(), n);
        EXPECT_EQ(buffer.pubseekpos(0, std::ios_base::in), 0);
        EXPECT_EQ(read_all_of_membuf(buffer), data) << n;
    }
}

TEST(MemBuf, BlockDoublesFrom4096) {
    zorva::io::MemBuf buffer;
    std::string data = pattern(4097);
    buffer.sputn(data.data(), 4096);
    EXPECT_EQ(buffer.capacity(), 4096u);
    buffer.sputc('!');
    EXPECT_EQ(buffer.capacity(), 8192u);
}

TEST(MemBuf, ReadingStopsAtTheWritePosition) {
    zorva::io::MemBuf buffer;
    buffer.sputn("0123456789", 10);
    // The write position moved back: the data ends there.
    EXPECT_EQ(buffer.pubseekpos(3, std::ios_base::out), 3);
    EXPECT_EQ(buffer.pubseekpos(0, std::ios_base::in), 0);
    EXPECT_EQ(read_all_of_membuf(buffer), "012");
    // Reading from above the write position finds nothing.
    EXPECT_EQ(buffer.pubseekpos(8, std::ios_base::in), 8);
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
    EXPECT_EQ(buffer.pubseekpos(3, std::ios_base::in), 3);
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
}

TEST(MemBuf, SeekFromTheEndCountsFromTheData) {
    zorva::io::MemBuf buffer;
    buffer.sputn("0123456789", 10);
    EXPECT_EQ(buffer.pubseekoff(-4, std::ios_base::end, std::ios_base::in), 6);
    EXPECT_EQ(read_all_of_membuf(buffer), "6789");
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in), 10);
}

TEST(MemBuf, RelativeSeeksMoveOneSide) {
    zorva::io::MemBuf buffer;
    buffer.sputn("0123456789", 10);
    buffer.pubseekpos(2, std::ios_base::in);
    EXPECT_EQ(buffer.pubseekoff(3, std::ios_base::cur, std::ios_base::in | std::ios_base::out), 5);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::out), 10);
    EXPECT_EQ(buffer.pubseekoff(-10, std::ios_base::cur, std::ios_base::out), 0);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in), 5);
    buffer.sputn("AB", 2);
    buffer.pubseekpos(0, std::ios_base::in);
    EXPECT_EQ(read_all_of_membuf(buffer), "AB");
}

TEST(MemBuf, SeeksOutsideTheBlockAreRefused) {
    zorva::io::MemBuf empty;
    EXPECT_EQ(empty.pubseekpos(1, std::ios_base::in), -1);
    EXPECT_EQ(empty.pubseekpos(0, std::ios_base::in), 0);
    EXPECT_EQ(empty.sgetc(), std::char_traits<char>::eof());

    zorva::io::MemBuf buffer;
    buffer.sputn("0123456789", 10);
    const std::streamoff outside[] = {-1, 4097, 1 << 20};
    for (std::streamoff position : outside) {
        EXPECT_EQ(buffer.pubseekpos(position, std::ios_base::in | std::ios_base::out), -1);
        EXPECT_EQ(buffer.pubseekoff(position, std::ios_base::beg, std::ios_base::out), -1);
    }
    EXPECT_EQ(buffer.pubseekoff(1, std::ios_base::end, std::ios_base::in), 11);
    EXPECT_EQ(buffer.pubseekoff(-11, std::ios_base::end, std::ios_base::in), -1);
    // Nothing moved: writing and reading go on where they were.
    buffer.sputn("AB", 2);
    buffer.pubseekpos(0, std::ios_base::in);
    EXPECT_EQ(read_all_of_membuf(buffer), "0123456789AB");
}

TEST(MemBuf, WritingAtTheBlockEndGrowsAndGapsReadAsZeros) {
    zorva::io::MemBuf buffer;
    buffer.sputc('a');
    ASSERT_EQ(buffer.pubseekpos(4096, std::ios_base::out), 4096);
    EXPECT_EQ(buffer.sputc('z'), 'z');
    EXPECT_EQ(buffer.capacity(), 8192u);
    buffer.pubseekpos(0, std::ios_base::in);
    std::string data = read_all_of_membuf(buffer);
    ASSERT_EQ(data.size(), 4097u);
    EXPECT_EQ(data.front(), 'a');
    EXPECT_EQ(data.back(), 'z');
    EXPECT_EQ(data.find_first_not_of('\0', 1), 4096u);
}

// The block is not zeroed as it grows; what was never written still reads as zeros once a seek
// lays it open, and bytes written before stay as they were.
TEST(MemBuf, AReservedBlocksGapsReadAsZerosToo) {
    zorva::io::MemBuf buffer;
    ASSERT_TRUE(buffer.reserve(10000));
    EXPECT_EQ(buffer.capacity(), 16384u);
    EXPECT_EQ(buffer.data_size(), 0u);
    buffer.sputn("abcdef", 6);
    ASSERT_EQ(buffer.pubseekpos(2, std::ios_base::out), 2);
    ASSERT_EQ(buffer.pubseekpos(5000, std::ios_base::out), 5000);
    buffer.sputn("z", 1);
    EXPECT_TRUE(buffer.reserve(100)) << "already large enough";
    EXPECT_EQ(buffer.capacity(), 16384u);
    buffer.pubseekpos(0, std::ios_base::in);
    const std::string data = read_all_of_membuf(buffer);
    ASSERT_EQ(data.size(), 5001u);
    EXPECT_EQ(data.substr(0, 6), "abcdef");
    EXPECT_EQ(data.find_first_not_of('\0', 6), 5000u);
    // Growing past the reserve keeps every byte.
    const std::string more = pattern(20000);
    buffer.sputn(more.data(), static_cast<std::streamsize>(more.size()));
    buffer.pubseekpos(0, std::ios_base::in);
    EXPECT_EQ(read_all_of_membuf(buffer), data + more);
    EXPECT_EQ(buffer.capacity(), 32768u);
}

TEST(MemBuf, NoPutbackNoCountNoEndOfFileWrite) {
    zorva::io::MemBuf buffer;
    buffer.sputn("ab", 2);
    EXPECT_EQ(buffer.sungetc(), std::char_traits<char>::eof());
    EXPECT_EQ(buffer.sbumpc(), 'a');
    EXPECT_EQ(buffer.sputbackc('x'), std::char_traits<char>::eof());
    EXPECT_EQ(buffer.pubsync(), 0);
    EXPECT_EQ(buffer.sbumpc(), 'b');
    EXPECT_EQ(buffer.in_avail(), 0);
}

} // namespace

// The object streams over the buffer as a direct one copy the values into its areas themselves;
// what they write and read is what the buffer's own calls write and read, across the block's
// end too.
TEST(MemBuf, DirectStreamsWriteAndReadWhatTheBuffersOwnCallsDo) {
    zorva::io::MemBuf direct;
    zorva::io::MemBuf plain;
    {
        zorva::io::OStream fast(direct);
        zorva::io::OStream slow(&plain);
        ASSERT_EQ(fast.direct_buf(), &direct);
        ASSERT_EQ(slow.direct_buf(), nullptr);
        // One byte first, so that a four-byte value straddles the 4096-byte block's end.
        fast << std::uint8_t{7};
        slow << std::uint8_t{7};
        for (std::int32_t i = 0; i < 1000; ++i) {
            fast << i << static_cast<float>(i) * 0.5f << (i % 3 == 0);
            slow << i << static_cast<float>(i) * 0.5f << (i % 3 == 0);
        }
        EXPECT_TRUE(fast.good());
    }
    ASSERT_EQ(direct.data_size(), plain.data_size());
    EXPECT_EQ(std::string(direct.block(), direct.data_size()),
              std::string(plain.block(), plain.data_size()));

    direct.pubseekpos(0, std::ios_base::in);
    zorva::io::IStream in(direct);
    std::uint8_t first = 0;
    in >> first;
    EXPECT_EQ(first, 7);
    for (std::int32_t i = 0; i < 1000; ++i) {
        std::int32_t n = -1;
        float half = -1;
        bool third = false;
        in >> n >> half >> third;
        ASSERT_TRUE(in.good()) << i;
        EXPECT_EQ(n, i);
        EXPECT_EQ(half, static_cast<float>(i) * 0.5f);
        EXPECT_EQ(third, i % 3 == 0);
    }
    // Past the data: the failure bits, the value as it was.
    in.exceptions(0);
    std::int32_t after = 42;
    in >> after;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(after, 42);
}

// A stream that failed writes nothing more, even where the buffer's area has room; one given
// another buffer no longer copies into the first.
TEST(MemBuf, AFailedOrRedirectedDirectStreamLeavesTheBufferAlone) {
    zorva::io::MemBuf buffer;
    zorva::io::OStream out(buffer);
    out.exceptions(0);
    out << std::int32_t{1};
    out.setstate(zorva::io::Stream::k_failure);
    out << std::int32_t{2};
    EXPECT_EQ(buffer.data_size(), 4u);

    zorva::io::MemBuf other;
    out.clear();
    out.rdbuf(&other);
    EXPECT_EQ(out.direct_buf(), nullptr);
    out << std::int32_t{3};
    EXPECT_EQ(buffer.data_size(), 4u);
    EXPECT_EQ(other.data_size(), 4u);
}

// A row of values goes as one block where the area holds it and value by value where it does
// not (across the block's end): the same bytes as the chain of single values either way, read
// back with the chain's rules (any byte but 0 a true bool; past the data, the failure and the
// values left as they were).
TEST(MemBuf, ARowOfValuesWritesAndReadsWhatTheChainDoes) {
    zorva::io::MemBuf rows;
    zorva::io::MemBuf chain;
    {
        zorva::io::OStream fast(rows);
        zorva::io::OStream slow(&chain);
        for (std::int32_t i = 0; i < 400; ++i) {
            const float half = static_cast<float>(i) * 0.5f;
            const bool odd = i % 2 != 0;
            fast.write_values(std::uint8_t{9}, i, half, odd, -i);
            slow << std::uint8_t{9} << i << half << odd << -i;
        }
        EXPECT_TRUE(fast.good());
    }
    ASSERT_EQ(rows.data_size(), chain.data_size());
    ASSERT_GT(rows.data_size(), 4096u) << "some row straddles the block's end";
    EXPECT_EQ(std::string(rows.block(), rows.data_size()),
              std::string(chain.block(), chain.data_size()));

    rows.pubseekpos(0, std::ios_base::in);
    zorva::io::IStream in(rows);
    for (std::int32_t i = 0; i < 400; ++i) {
        std::uint8_t nine = 0;
        std::int32_t n = -1, minus = 1;
        float half = -1;
        bool odd = false;
        in.read_values(nine, n, half, odd, minus);
        ASSERT_TRUE(in.good()) << i;
        EXPECT_EQ(nine, 9);
        EXPECT_EQ(n, i);
        EXPECT_EQ(half, static_cast<float>(i) * 0.5f);
        EXPECT_EQ(odd, i % 2 != 0);
        EXPECT_EQ(minus, -i);
    }
    in.exceptions(0);
    std::int32_t a = 42, b = 43;
    in.read_values(a, b);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(a, 42);
    EXPECT_EQ(b, 43);

    // A stored 2 reads as true and as nothing else.
    zorva::io::MemBuf two;
    two.sputc(2);
    two.sputc(0);
    zorva::io::IStream bools(two);
    bool first = false, second = true;
    bools.read_values(first, second);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    unsigned char raw = 0;
    std::memcpy(&raw, &first, 1);
    EXPECT_EQ(raw, 1);

    // A failed stream writes no row.
    zorva::io::MemBuf failed;
    zorva::io::OStream out(failed);
    out.exceptions(0);
    out.setstate(zorva::io::Stream::k_failure);
    out.write_values(std::int32_t{1}, 2.0f);
    EXPECT_EQ(failed.data_size(), 0u);
}
