/*
 * Runs the binary streams over in-memory buffers: bytes are put in with fill or written through an
 * OStream, read back through an IStream, and then values, state bits and raw contents are
 * compared. A stream holds a state and an exception mask, and setting a state bit that the mask
 * also holds raises zorva::io::Failure. Tests that look at the state afterwards therefore either
 * catch the exception or first set the mask to k_quiet. State belongs to the stream and position
 * to the buffer, so a new stream over a used buffer starts good but continues where the buffer
 * stands.
 */
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/errors/Exception.h"
#include "zorva/factory/Registry1.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/StreamBufEx.h"
#include "zorva/io/streams/read_value4.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::io::read_value4;
using zorva::io::Stream;
using zorva::testing::Bytes;

constexpr std::uint32_t k_quiet = 0; // exception mask that raises nothing

using zorva::testing::contents;
using zorva::testing::failure_text;
using zorva::testing::fill;

// A buffer with a name of its own, as file buffers opened on a path have.
class NamedBuf : public zorva::io::StreamBufEx {
public:
    const char* name() const override { return "named buffer"; }
};

// A stream whose own name is the last fallback of failure texts.
class NamedIStream : public IStream {
public:
    // Stream can be initialised from here because it is a virtual base: the most derived class
    // constructs it, and whatever IStream would pass to it is not used.
    explicit NamedIStream(std::streambuf* buffer) : Stream(buffer, nullptr, nullptr) {
        set_name_("stream name");
    }
};

// Passes one buffer as both the plain streambuf and the StreamBufEx, which makes the buffer's own
// name() available to failure texts.
class ExtendedIStream : public IStream {
public:
    explicit ExtendedIStream(zorva::io::StreamBufEx* buffer) : Stream(buffer, buffer, nullptr) {}
};

// Construction without a buffer does not raise, although the default mask 13 holds the no-buffer
// bit. The first operation does, and it adds the failure bit while the target value stays as it
// was.
TEST(Stream, NullBufferHasStateOneAndRaisesOnFirstOperation) {
    IStream in(nullptr);
    // Must exist before the failing read, since raising also logs the source place that is
    // searched for below.
    zorva::testing::LogCapture log;
    EXPECT_EQ(in.rdstate(), Stream::k_no_buffer);
    EXPECT_EQ(in.exceptions(), 13u);
    EXPECT_EQ(in.flags(), 2u);
    int value = 5;
    EXPECT_EQ(failure_text([&] { in >> value; }), "i/o error");
    EXPECT_EQ(value, 5);
    EXPECT_EQ(in.rdstate(), Stream::k_no_buffer | Stream::k_failure);
    EXPECT_NE(log.text().find("..\\src\\zorva\\stream(75) : zorva::io::Stream::throw_failure_"),
              std::string::npos);

    OStream out(nullptr);
    EXPECT_EQ(out.rdstate(), Stream::k_no_buffer);
    EXPECT_THROW(out.write("x", 1), zorva::io::Failure);
    // A failed block write ends at 7, so it sets the end-of-data bit too, where the failed read
    // above left no-buffer and failure alone.
    EXPECT_EQ(out.rdstate(), 7u);
    EXPECT_EQ(out.tellp(), -1);
}

TEST(Stream, GoodStreamLosingItsBufferSetsNoBufferAndFailure) {
    MemBuf buffer;
    OStream out(&buffer);
    // Taking the buffer away does not raise by itself; the next insertion finds it missing and
    // sets both bits.
    out.rdbuf(nullptr);
    EXPECT_THROW(out << 1, zorva::io::Failure);
    EXPECT_EQ(out.rdstate(), Stream::k_no_buffer | Stream::k_failure);
}

// An int needs four bytes and "abc" has three, so the extraction fails. read_some accepts a short
// count and fails only when it gets no byte at all.
TEST(Stream, ShortReadFailsButReadSomeOnlyEndsTheData) {
    MemBuf buffer;
    fill(buffer, "abc");
    IStream in(&buffer);
    std::int32_t value = 0;
    EXPECT_EQ(failure_text([&] { in >> value; }), "i/o error ('zorva::io::MemBuf')");
    EXPECT_EQ(in.rdstate(), Stream::k_end_of_data | Stream::k_failure);

    // Rewinds the shared buffer, because the failed read may have moved its position. The second
    // stream then starts with a clean state of its own.
    buffer.pubseekpos(0, std::ios_base::in);
    IStream some(&buffer);
    char bytes[8] = {};
    // Eight bytes are asked for and three arrive. End of data is set without an exception, as the
    // default mask does not hold that bit.
    EXPECT_EQ(some.read_some(bytes, sizeof bytes), 3u);
    // The array was zero-filled and only three bytes were stored, so the text is terminated.
    EXPECT_EQ(std::string(bytes), "abc");
    EXPECT_EQ(some.rdstate(), Stream::k_end_of_data);
    // Nothing more at all: a failure too.
    EXPECT_THROW(some.read_some(bytes, 1), zorva::io::Failure);
    EXPECT_EQ(some.rdstate(), Stream::k_end_of_data | Stream::k_failure);
}

// The refusal depends on the state and not on the data: six bytes are waiting, yet the count is 0,
// the array stays zero and the failure bit is added.
TEST(Stream, CheckedReadSomeRefusesAStreamThatIsNotGood) {
    MemBuf buffer;
    fill(buffer, "abcdef");
    IStream in(&buffer);
    in.exceptions(k_quiet);
    in.setstate(Stream::k_end_of_data);
    char bytes[4] = {};
    EXPECT_EQ(in.checked_read_some(bytes, 2), 0u);
    EXPECT_EQ(in.rdstate(), Stream::k_end_of_data | Stream::k_failure);
    EXPECT_EQ(bytes[0], 0);
}

TEST(Stream, FailureNameFallsBackFromBufferNameToTypeToStreamName) {
    NamedBuf named;
    ExtendedIStream extended(&named);
    EXPECT_EQ(failure_text([&] { extended.setstate(Stream::k_failure); }),
              "i/o error ('named buffer')");

    MemBuf memory;
    IStream plain(&memory);
    EXPECT_EQ(failure_text([&] { plain.setstate(Stream::k_failure); }),
              "i/o error ('zorva::io::MemBuf')");

    NamedIStream bare(nullptr);
    EXPECT_EQ(failure_text([&] { bare.setstate(Stream::k_failure); }), "i/o error ('stream name')");

    // A detail with a name of its own keeps it, and the buffer's is not added.
    zorva::TextualErrorInfo cause("cause");
    // The text of the linked cause replaces "i/o error", and the detail's own name goes into the
    // brackets.
    zorva::ErrorInfo detail("some path", &cause);
    // A fresh stream over the same buffer, since plain already has its failure bit set.
    IStream again(&memory);
    EXPECT_EQ(failure_text([&] { again.setstate(Stream::k_failure, &detail); }),
              "cause ('some path')");
}

TEST(Stream, OnlyMaskedBitsRaise) {
    MemBuf buffer;
    IStream in(&buffer);
    EXPECT_NO_THROW(in.setstate(Stream::k_end_of_data));
    EXPECT_EQ(in.rdstate(), Stream::k_end_of_data);
    // Changing the mask checks the state already present, so this raises although no new bit is
    // set.
    EXPECT_THROW(in.exceptions(Stream::k_end_of_data), zorva::io::Failure);
    IStream no_buffer(nullptr);
    // Without buffer the no-buffer bit stays in the mask, and raises at once.
    EXPECT_THROW(no_buffer.exceptions(k_quiet), zorva::io::Failure);
    EXPECT_EQ(no_buffer.exceptions(), Stream::k_no_buffer);
}

// Data is available, but an end-of-data bit set by hand stops the transfer. The two directions
// differ in the state they leave: a refused read adds the failure bit, a refused write leaves the
// state alone.
TEST(Stream, NotGoodStreamsTransferNothing) {
    MemBuf buffer;
    fill(buffer, Bytes().u32(9).u32(10).str());
    IStream in(&buffer);
    in.exceptions(k_quiet);
    in.setstate(Stream::k_end_of_data);
    std::int32_t value = 3;
    in >> value;
    EXPECT_EQ(value, 3);
    EXPECT_EQ(in.rdstate(), Stream::k_end_of_data | Stream::k_failure);
    EXPECT_EQ(in.tellg(), -1);

    MemBuf target;
    OStream out(&target);
    out.exceptions(k_quiet);
    out.setstate(Stream::k_end_of_data);
    out << 5;
    EXPECT_EQ(out.write_string("abc"), false);
    EXPECT_EQ(target.data_size(), 0u);
    EXPECT_EQ(out.rdstate(), Stream::k_end_of_data);
}

// A stored flag byte other than 0 and 1 reads as true, never as a bool that is neither.
TEST(Stream, FlagBytesAndEightByteValues) {
    MemBuf buffer;
    // The explicit length 2 keeps the zero byte, at which a plain literal would end. The two words
    // after it are 1.0f and 2.0f.
    fill(buffer, std::string("\x02\x00", 2) + Bytes().u32(0x3F800000).u32(0x40000000).str());
    IStream in(&buffer);
    in.exceptions(k_quiet);
    bool set = false;
    bool clear = true;
    in >> set >> clear;
    EXPECT_TRUE(set);
    EXPECT_FALSE(clear);
    // Two floats make the eight bytes that read_raw8 fills in one go.
    struct Pair {
        float x = 0;
        float y = 0;
    } pair;
    in.read_raw8(pair);
    EXPECT_EQ(pair.x, 1.0f);
    EXPECT_EQ(pair.y, 2.0f);
    EXPECT_TRUE(in.good());
    // The two flag bytes and the pair have used up the buffer, so the next read finds nothing and
    // must leave these members alone.
    Pair untouched{5, 6};
    in.read_raw8(untouched);
    EXPECT_EQ(untouched.x, 5.0f);
    EXPECT_TRUE(in.fail());
    // Drops the failure bit, so that the next read meets end of data alone and has to add the
    // failure itself.
    in.clear();
    in.setstate(Stream::k_end_of_data);
    in.read_raw8(untouched);
    EXPECT_EQ(in.rdstate(), Stream::k_end_of_data | Stream::k_failure);
}

TEST(Stream, FourByteValuesReadRawAndOnlyFailOnAFailedStream) {
    MemBuf buffer;
    // 0x40400000 is 3.0f. The two letters after it are too few for a second four-byte value.
    fill(buffer, Bytes().u32(0x40400000).str() + "ab");
    IStream in(&buffer);
    in.exceptions(k_quiet);
    float value = 0;
    read_value4(in, value);
    EXPECT_EQ(value, 3.0f);
    EXPECT_TRUE(in.good());
    std::int32_t untouched = 7;
    read_value4(in, untouched);
    EXPECT_TRUE(in.fail());
    // Reading again from the failed stream changes neither the value nor the state.
    read_value4(in, untouched);
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(in.rdstate(), Stream::k_end_of_data | Stream::k_failure);

    MemBuf empty;
    IStream raising(&empty);
    // With the failure bit alone in the mask, setting end of data passes quietly. The read then
    // adds the failure bit, and that raises.
    raising.exceptions(Stream::k_failure);
    raising.setstate(Stream::k_end_of_data);
    EXPECT_THROW(read_value4(raising, untouched), zorva::io::Failure);
    EXPECT_EQ(untouched, 7);
}

// An output stream put straight into a state and an exception mask, as setting them through the
// public calls would already raise.
class PresetOStream : public OStream {
public:
    PresetOStream(std::streambuf* buffer, std::uint32_t state, std::uint32_t mask)
        : Stream(buffer, nullptr, nullptr) {
        set_state_(state);
        set_exceptions_(mask);
    }
};

// A 4-byte write: a stream with any state bit but object-lost is left alone whatever its mask;
// one without a buffer gets 5 and raises when its mask holds either bit.
TEST(Stream, AFourByteWriteLeavesAFailedStreamAloneAndFailsOneWithoutBuffer) {
    struct Case {
        bool buffer;
        std::uint32_t state;
        std::uint32_t mask;
        bool written;
        std::uint32_t state_after;
        bool raises;
    };
    // The rows with mask 0xFFFFFFFF show that a bit already present does not raise on a write. In
    // the rows without a buffer the state becomes 5, which is no-buffer and failure: a mask of
    // either bit meets it and raises, while the end-of-data bit is not part of 5 and stays quiet.
    const Case cases[] = {
        {true, 0, Stream::k_default_exceptions, true, 0, false},
        {true, Stream::k_object_lost, Stream::k_default_exceptions, true, Stream::k_object_lost,
         false},
        {true, Stream::k_end_of_data, 0xFFFFFFFF, false, Stream::k_end_of_data, false},
        {true, Stream::k_failure, 0xFFFFFFFF, false, Stream::k_failure, false},
        {true, Stream::k_no_buffer | Stream::k_object_lost, 0xFFFFFFFF, false,
         Stream::k_no_buffer | Stream::k_object_lost, false},
        {false, 0, 0, false, 5, false},
        {false, 0, Stream::k_no_buffer, false, 5, true},
        {false, 0, Stream::k_failure, false, 5, true},
        {false, 0, Stream::k_end_of_data, false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", mask " + std::to_string(c.mask) +
                     (c.buffer ? "" : ", no buffer"));
        MemBuf target;
        PresetOStream out(c.buffer ? &target : nullptr, c.state, c.mask);
        const std::int32_t value = 0x01020304;
        if (c.raises)
            EXPECT_THROW(out << value, zorva::io::Failure);
        else
            EXPECT_NO_THROW(out << value);
        EXPECT_EQ(contents(target), c.written ? Bytes().u32(0x01020304).str() : "");
        EXPECT_EQ(out.rdstate(), c.state_after);
    }
}

TEST(Stream, ObjectLostAloneKeepsTheStreamWorking) {
    MemBuf buffer;
    OStream out(&buffer);
    // The mask leaves out object-lost, so setting that bit below does not raise. The mask 5 given
    // to the reader holds the same two bits.
    out.exceptions(Stream::k_no_buffer | Stream::k_failure);
    out.setstate(Stream::k_object_lost);
    EXPECT_TRUE(out.good());
    out << 41 << 42;
    IStream in(&buffer);
    in.exceptions(5);
    in.setstate(Stream::k_object_lost);
    std::int32_t first = 0, second = 0;
    in >> first >> second;
    EXPECT_EQ(first, 41);
    EXPECT_EQ(second, 42);
    EXPECT_EQ(in.rdstate(), Stream::k_object_lost);
}

// An exception from the buffer reaches the caller with its own type instead of becoming a Failure,
// even though the bits set on the way are in the default mask.
TEST(Stream, BufferExceptionPassesWithNoBufferAndFailure) {
    class Throwing : public std::streambuf {
    protected:
        // A streambuf without a get area asks here for its first byte, so the read throws before
        // anything is stored.
        int_type underflow() override { throw std::runtime_error("disk gone"); }
    } throwing;
    IStream in(&throwing);
    std::int32_t value = 0;
    EXPECT_THROW(in >> value, std::runtime_error);
    EXPECT_EQ(in.rdstate(), Stream::k_no_buffer | Stream::k_failure);
}

TEST(Stream, PlainValuesAreTheirLittleEndianBytes) {
    MemBuf buffer;
    OStream out(&buffer);
    // A bool and a char take one byte each, the integers and the float four, the double eight.
    // 0.25 is 0x3FD0000000000000, so its zero low word comes first in the expected bytes.
    out << true << 'c' << std::int32_t(-2) << std::uint32_t(0x01020304u) << 1.5f << 0.25;
    // The literal is split because "\x01c" would be read as a single hexadecimal escape. The
    // length 2 covers both characters.
    std::string expected =
        std::string("\x01"
                    "c",
                    2) +
        Bytes().u32(0xFFFFFFFEu).u32(0x01020304u).u32(0x3FC00000u).u32(0).u32(0x3FD00000u).str();
    EXPECT_EQ(contents(buffer), expected);

    IStream in(&buffer);
    bool flag = false;
    char ch = 0;
    std::int32_t negative = 0;
    std::uint32_t word = 0;
    float single = 0;
    double twice = 0;
    in >> flag >> ch >> negative >> word >> single >> twice;
    EXPECT_TRUE(in.good());
    EXPECT_TRUE(flag);
    EXPECT_EQ(ch, 'c');
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(single, 1.5f);
    EXPECT_EQ(twice, 0.25);
}

TEST(Stream, StringsRoundTripAndKeepTheirLayout) {
    MemBuf buffer;
    OStream out(&buffer);
    out.write_string("abc");
    out.write_string(std::string());
    // The wide length counts 16-bit units, not characters or bytes. U+1F600 becomes the pair D83D
    // DE00, so three characters give a length of 4 followed by eight bytes.
    out.write_wstring(L"A\u0436\U0001F600");
    std::string expected =
        Bytes().name("abc").u32(0).u32(4).text(std::string("A\0\x36\x04\x3D\xD8\x00\xDE", 8)).str();
    EXPECT_EQ(contents(buffer), expected);

    IStream in(&buffer);
    // Both strings start non-empty to show that a read replaces the old content, also when the
    // stored string is empty.
    std::string narrow = "old";
    std::string empty = "old";
    std::wstring wide;
    EXPECT_TRUE(in.read_string(narrow));
    EXPECT_TRUE(in.read_string(empty));
    EXPECT_TRUE(in.read_wstring(wide));
    EXPECT_EQ(narrow, "abc");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(wide, L"A\u0436\U0001F600");
}

// The length 0xFFFFFFFF stands for an empty string in both widths. Had either read taken anything
// beyond its four length bytes, the 'x' would be gone.
TEST(Stream, LengthAllOnesReadsAsEmptyAndConsumesOnlyTheLength) {
    MemBuf buffer;
    fill(buffer, Bytes().u32(0xFFFFFFFFu).u32(0xFFFFFFFFu).text("x").str());
    IStream in(&buffer);
    std::string narrow = "old";
    std::wstring wide = L"old";
    EXPECT_TRUE(in.read_string(narrow));
    EXPECT_TRUE(in.read_wstring(wide));
    EXPECT_EQ(narrow, "");
    EXPECT_EQ(wide, L"");
    char rest = 0;
    in >> rest;
    EXPECT_EQ(rest, 'x');
}

// A damaged length asks for gigabytes: the read fails at the end of the data instead, and no
// block of that size is ever asked for.
TEST(Stream, DamagedStringLengthFailsTheStream) {
    struct Case {
        std::uint32_t length;
        bool wide;
    };
    // The wide length counts two-byte units, so doubling 0xFFFFFFFE does not fit in 32 bits. 70000
    // is a moderate length that still exceeds the six bytes present.
    for (Case c : {Case{0xFFFFFFF0u, false}, Case{0xFFFFFFFEu, true}, Case{70000, false}}) {
        MemBuf buffer;
        fill(buffer, Bytes().u32(c.length).text("abcdef").str());
        IStream in(&buffer);
        in.exceptions(k_quiet);
        std::string narrow;
        std::wstring wide;
        bool read = c.wide ? in.read_wstring(wide) : in.read_string(narrow);
        EXPECT_FALSE(read) << c.length;
        // The bytes that were there are not handed over: a failed read leaves the string empty.
        EXPECT_TRUE(narrow.empty());
        EXPECT_TRUE(wide.empty());
        EXPECT_EQ(in.rdstate(), Stream::k_end_of_data | Stream::k_failure);
    }
    MemBuf buffer;
    fill(buffer, Bytes().u32(0xFFFFFFF0u).text("abc").str());
    IStream in(&buffer);
    std::string narrow;
    EXPECT_THROW(in.read_string(narrow), zorva::io::Failure);
    EXPECT_TRUE(narrow.empty());
}

// The header is the 17 characters of the name and a four-byte flag word, 21 bytes in all.
TEST(Stream, HeaderIsWrittenAndRecognised) {
    MemBuf buffer;
    OStream out(&buffer);
    out.write_header();
    out << 7;
    EXPECT_EQ(out.header_length(), 21u);
    EXPECT_EQ(contents(buffer), Bytes().text("zorva::io::Stream").u32(2).u32(7).str());

    IStream in(&buffer);
    // Clears the default flags, so the 2 checked after reading must have come from the header.
    in.flags(0);
    in.read_header();
    EXPECT_EQ(in.header_length(), 21u);
    EXPECT_EQ(in.flags(), 2u);
    EXPECT_EQ(in.registry(), nullptr);
    // An offset from the beginning counts from the end of the header, while the returned position
    // counts from the start of the buffer. Offset 0 therefore gives 21.
    EXPECT_EQ(in.seekg(0, std::ios_base::beg), 21);
    std::int32_t value = 0;
    in >> value;
    EXPECT_EQ(value, 7);
    // The value ended at 25, and four bytes back is 21 again.
    EXPECT_EQ(in.seekg(-4, std::ios_base::cur), 21);
    EXPECT_EQ(in.tellg(), 21);
}

// Bit 0 of the result comes from the stream's own flags and the higher bits from the file. File 5
// with own 6 gives 4: bit 2 from the file, bit 0 clear as in 6.
TEST(Stream, HeaderFlagsMerge) {
    struct Row {
        std::uint32_t file;
        std::uint32_t own;
        std::uint32_t merged;
    };
    const Row rows[] = {
        {2, 2, 2}, {0, 2, 0}, {2, 0, 2}, {7, 0, 6}, {0, 3, 1}, {2, 1, 3}, {5, 6, 4},
    };
    for (const Row& row : rows) {
        MemBuf buffer;
        fill(buffer, Bytes().text("zorva::io::Stream").u32(row.file).str());
        IStream in(&buffer);
        in.flags(row.own);
        in.read_header();
        EXPECT_EQ(in.flags(), row.merged) << row.file << " " << row.own;
    }
}

// Input that does not match the header is not an error. The stream gets flags 0 and a Registry1,
// and the position returns to 0 so that the bytes tried as a header can be read as data.
TEST(Stream, InputWithoutHeaderIsLegacy) {
    const std::string inputs[] = {
        "",
        "x",
        "zorvA",
        "zorva::io::Strea",
        "zorva::io::StreaX....",
        Bytes().u32(7).text("class A").str(),
    };
    for (const std::string& input : inputs) {
        MemBuf buffer;
        fill(buffer, input);
        IStream in(&buffer);
        in.read_header();
        EXPECT_EQ(in.rdstate(), 0u) << input;
        EXPECT_EQ(in.flags(), 0u) << input;
        EXPECT_EQ(in.header_length(), 0u);
        EXPECT_NE(dynamic_cast<zorva::io::Registry1*>(in.registry()), nullptr);
        EXPECT_EQ(in.tellg(), 0) << input;
    }
}

// Exactly the first four characters and then the end is a failure, unlike the longer partial names
// above. A complete name also fails when its flag word is cut short, here to one byte.
TEST(Stream, HeaderStartWithNothingMoreFails) {
    MemBuf four;
    fill(four, "zorv");
    IStream in(&four);
    EXPECT_THROW(in.read_header(), zorva::io::Failure);
    EXPECT_TRUE(in.fail());

    MemBuf short_flags;
    fill(short_flags, "zorva::io::Stream\x02");
    IStream flags(&short_flags);
    EXPECT_THROW(flags.read_header(), zorva::io::Failure);
    // The mask is still the default after the failed header.
    EXPECT_EQ(flags.exceptions(), 13u);
}

// The sink does not override seeking, and the streambuf default reports failure. write_header then
// clears the stream's flags from 2 to 0 and writes that 0 into the header.
TEST(Stream, UnpositionableOutputIsWrittenUnframed) {
    class Sink : public std::streambuf {
    public:
        std::string written;

    protected:
        // With no put area, the characters arrive here one at a time.
        int_type overflow(int_type ch) override {
            written += static_cast<char>(ch);
            return ch;
        }
    } sink;
    OStream out(&sink);
    out.write_header();
    EXPECT_EQ(out.flags(), 0u);
    EXPECT_EQ(sink.written, Bytes().text("zorva::io::Stream").u32(0).str());
}

TEST(Stream, PositionsWithoutBufferOrAfterFailureAreInvalid) {
    IStream none(nullptr);
    EXPECT_EQ(none.tellg(), -1);
    EXPECT_EQ(none.seekg(0), -1);
    MemBuf buffer;
    fill(buffer, "abcdef");
    IStream in(&buffer);
    EXPECT_EQ(in.seekg(4), 4);
    EXPECT_EQ(in.bytes_left(), 2);
    EXPECT_EQ(in.tellg(), 4);
    // A target before the start gives -1 without raising, even under the default mask.
    EXPECT_EQ(in.seekg(-1), -1);
    in.exceptions(k_quiet);
    in.setstate(Stream::k_failure);
    EXPECT_EQ(in.seekg(0), -1);
    EXPECT_EQ(in.bytes_left(), -1);
}

} // namespace
