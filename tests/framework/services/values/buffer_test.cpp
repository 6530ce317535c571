/*
 * Exercises a buffer that is written and read bit by bit, with values packed directly after one
 * another, whatever the byte boundary. Some tests compare the stored bytes with hand-worked ones,
 * others write a sequence and read it back in the same order with the same widths. Reading has its
 * own position, and reads that run past the end give what is left, or 0, so loops that wait for
 * at_end can finish.
 */
#include "framework/services/values/Buffer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// An empty buffer gives a null data pointer, which is turned into an empty vector here.
std::vector<std::uint8_t> bytes_of_(const Lumo::Buffer& buffer) {
    const std::uint8_t* data = buffer.get_data();
    return data ? std::vector<std::uint8_t>(data, data + buffer.get_data_len())
                : std::vector<std::uint8_t>();
}

// The 5 takes bits 0 to 2. The low five bits of FF fill the rest of the first byte, 0xF8 + 5 =
// 0xFD, and its top three bits land in the next one as 0x07. The 11 bits count as a length of 2
// bytes.
TEST(Buffer, BitsThenAByteShareBytesLeastSignificantFirst) {
    Lumo::Buffer buffer;
    buffer.write_bits(5, 3);
    buffer.write_byte(0xFF);
    EXPECT_EQ(bytes_of_(buffer), (std::vector<std::uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(buffer.get_data_len(), 2);
    EXPECT_EQ(buffer.read_bits(3, false), 5);
    EXPECT_EQ(buffer.read_byte(), 0xFF);
    EXPECT_TRUE(buffer.at_end());
}

// Numbers are stored low byte first. The bool fills a whole byte here, and a string is its length
// in two bytes followed by its characters without a final zero, so an empty string is just two
// zero bytes.
TEST(Buffer, HandMadeBytesOfEveryKind) {
    Lumo::Buffer buffer;
    buffer.write_short(0x1234);
    buffer.write_long(0xA1B2C3D4u);
    buffer.write_bool(true);
    buffer.write_string("hi");
    buffer.write_string("");
    EXPECT_EQ(bytes_of_(buffer),
              (std::vector<std::uint8_t>{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x01, 0x02, 0x00, 'h',
                                         'i', 0x00, 0x00}));
}

TEST(Buffer, SignExtensionAndReadsPastTheEnd) {
    Lumo::Buffer buffer;
    buffer.write_bits(0b1101, 4); // bits 1, 0, 1, 1 from bit 0
    // The top bit of the four is set, so the signed reading is 13 - 16 = -3. After seek_front the
    // same bits read unsigned give 13.
    EXPECT_EQ(buffer.read_bits(4, true), -3);
    buffer.seek_front();
    EXPECT_EQ(buffer.read_bits(4, false), 13);

    Lumo::Buffer two;
    const std::uint8_t data[] = {0xAB, 0xCD};
    two.set_data(data, 2);
    two.read_bits(9, false);
    // The two bytes form 0xCDAB with the low byte first. After 9 bits are taken, 0xCDAB >> 9 =
    // 0x66 is left, although 16 bits are asked for.
    EXPECT_EQ(two.read_bits(16, false), 0x66); // stops at the end: the 7 bits left
    EXPECT_TRUE(two.at_end());
    EXPECT_EQ(two.read_long(), 0u);
}

// A byte read with 1 to 7 bits left takes them and reaches the end; a reader that loops until
// at_end would otherwise never stop.
TEST(Buffer, ByteReadWithFewBitsLeftReachesTheEnd) {
    const std::uint8_t data[] = {0xAB, 0xCD};
    for (int left = 1; left < 8; ++left) {
        Lumo::Buffer buffer;
        buffer.set_data(data, 2);
        // This leaves the top bits of the second byte unread. With 3 left, the byte read must give
        // 0xCD >> 5 = 6.
        buffer.read_bits(16 - left, false);
        EXPECT_FALSE(buffer.at_end()) << left;
        EXPECT_EQ(buffer.read_byte(), 0xCD >> (8 - left)) << left;
        EXPECT_TRUE(buffer.at_end()) << left;
        EXPECT_EQ(buffer.read_byte(), 0) << left;
    }
    Lumo::Buffer written;
    written.write_bits(5, 3);
    EXPECT_EQ(written.read_byte(), 5);
    EXPECT_TRUE(written.at_end());
}

// Data handed over with set_data can be read from its first byte at once, with no rewind. Clearing
// gives back a null data pointer, not just a length of 0.
TEST(Buffer, SetDataKeepsPositionsAndClearEmpties) {
    Lumo::Buffer buffer;
    const std::uint8_t data[] = {1, 2, 3, 4};
    buffer.set_data(data, 4);
    EXPECT_EQ(buffer.get_data_len(), 4);
    EXPECT_FALSE(buffer.at_end());
    EXPECT_EQ(buffer.read_long(), 0x04030201u);
    buffer.clear();
    EXPECT_EQ(buffer.get_data(), nullptr);
    EXPECT_EQ(buffer.get_data_len(), 0);
    EXPECT_TRUE(buffer.at_end());
}

TEST(Buffer, EveryKindRoundTripsAtEveryBitOffset) {
    const std::uint8_t run[] = {0x00, 0x80, 0xFF, 0x7E};
    const std::string text = "caf\xE9 \xCF\xF0";
    for (int offset = 0; offset < 8; ++offset) {
        Lumo::Buffer buffer;
        // These leading bits shift everything after them, so each kind of value gets to cross a
        // byte boundary. At offset 0 no bits are written, and the matching read has to give 0.
        buffer.write_bits(0x5A, offset);
        // Five bits 10101 are 21 unsigned and 21 - 32 = -11 when read with sign extension.
        buffer.write_bits(0x15, 5);
        buffer.write_byte(0xC3);
        buffer.write_bool(true);
        buffer.write_bool(false);
        buffer.write_short(0xBEEF);
        buffer.write_long(0x80000001u);
        buffer.write_string(text);
        buffer.write_bytes(run, 4);
        // A full 32-bit width is the edge case for shifts and masks. The result type is signed, so
        // even the unsigned read gives -1.
        buffer.write_bits(0xFFFFFFFFu, 32);

        EXPECT_EQ(buffer.read_bits(offset, false),
                  static_cast<std::int32_t>(0x5A & ((1 << offset) - 1)));
        EXPECT_EQ(buffer.read_bits(5, true), -11) << offset;
        EXPECT_EQ(buffer.read_byte(), 0xC3) << offset;
        EXPECT_TRUE(buffer.read_bool());
        EXPECT_FALSE(buffer.read_bool());
        EXPECT_EQ(buffer.read_short(), 0xBEEF) << offset;
        EXPECT_EQ(buffer.read_long(), 0x80000001u) << offset;
        EXPECT_EQ(buffer.read_string(), text) << offset;
        std::uint8_t back[4] = {};
        buffer.read_bytes(back, 4);
        EXPECT_EQ(std::vector<std::uint8_t>(back, back + 4),
                  std::vector<std::uint8_t>(run, run + 4));
        EXPECT_EQ(buffer.read_bits(32, false), -1);
        EXPECT_TRUE(buffer.at_end()) << offset;
    }
}

// The length written must be the shortened one and the rest of the characters must be dropped. If
// the writer stored more than 32767 of them, the reader would not be at the end afterwards.
TEST(Buffer, OverlongStringIsCutToWhatTheReaderAccepts) {
    Lumo::Buffer buffer;
    std::string text(40000, 'q');
    buffer.write_string(text);
    EXPECT_EQ(buffer.read_string(), text.substr(0, 32767));
    EXPECT_TRUE(buffer.at_end());
}

} // namespace
