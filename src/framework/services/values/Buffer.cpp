/*
 * Packs values into a byte vector at bit positions, lowest bit first, and unpacks them the same
 * way. Writes advance m_write_pos and raise m_size_bits, while reads advance m_read_pos alone.
 * Wider values, strings and byte runs go through write_byte and read_byte, low byte first, so they
 * also work at unaligned positions. set_data replaces the bytes and the size but neither position,
 * so reading from the start may need seek_front.
 */
#include "framework/services/values/Buffer.h"

#include <algorithm>

namespace Lumo {

namespace {
constexpr int k_max_string = 32767;
}

Buffer::Buffer() = default;

Buffer::~Buffer() = default;

void Buffer::clear() {
    m_data.clear();
    m_size_bits = 0;
    m_read_pos = 0;
    m_write_pos = 0;
}

void Buffer::seek_front() {
    m_read_pos = 0;
}

void Buffer::set_data(const std::uint8_t* bytes, int count) {
    // A null pointer or a negative count leaves the buffer empty; with a null pointer the zero
    // count also keeps the range below empty.
    count = bytes ? std::max(count, 0) : 0;
    m_data.assign(bytes, bytes + count);
    m_size_bits = count * 8;
}

void Buffer::write_byte(std::uint8_t value) {
    int used = m_write_pos % 8;
    if (used == 0) {
        m_data.push_back(value);
    } else {
        // A write position left unaligned over data replaced by set_data has no last byte.
        if (m_data.empty())
            m_data.push_back(0);
        // With 3 bits used, the low 5 bits of value fill the last byte and the high 3 open a new
        // one.
        m_data.back() |= static_cast<std::uint8_t>(value << used);
        m_data.push_back(static_cast<std::uint8_t>(value >> (8 - used)));
    }
    m_write_pos += 8;
    // set_data may have set a size beyond the write position, and max keeps it from shrinking.
    m_size_bits = std::max(m_size_bits, m_write_pos);
}

void Buffer::write_bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        if (m_write_pos % 8 == 0)
            m_data.push_back(0);
        std::size_t index = static_cast<std::size_t>(m_write_pos / 8);
        // After set_data the data can be shorter than the write position calls for; the gap is
        // filled with zeros.
        if (index >= m_data.size())
            m_data.resize(index + 1, 0);
        // Bits from the 32nd on are written as 0, because shifting a 32-bit value that far is
        // undefined.
        if (i < 32 && ((value >> i) & 1u))
            m_data[index] |= static_cast<std::uint8_t>(1u << (m_write_pos % 8));
        ++m_write_pos;
    }
    m_size_bits = std::max(m_size_bits, m_write_pos);
}

void Buffer::write_bool(bool value) {
    write_byte(value ? 1 : 0);
}

void Buffer::write_short(std::uint16_t value) {
    write_byte(static_cast<std::uint8_t>(value));
    write_byte(static_cast<std::uint8_t>(value >> 8));
}

void Buffer::write_long(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        write_byte(static_cast<std::uint8_t>(value >> shift));
}

void Buffer::write_string(const std::string& text) {
    int length = static_cast<int>(std::min<std::size_t>(text.size(), k_max_string));
    write_short(static_cast<std::uint16_t>(length));
    write_bytes(reinterpret_cast<const std::uint8_t*>(text.data()), length);
}

void Buffer::write_bytes(const std::uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i)
        write_byte(bytes[i]);
}

std::uint8_t Buffer::read_byte() {
    // set_read_pos takes any number, so a negative position is caught before it becomes an index.
    if (m_read_pos < 0)
        return 0;
    std::size_t index = static_cast<std::size_t>(m_read_pos / 8);
    // (m_read_pos + 7) / 8 is the last byte the read touches: position 8 gives 1, position 9 gives
    // 2. Passing this test therefore guarantees that the byte at index + 1 exists for an unaligned
    // read.
    if (static_cast<std::size_t>((m_read_pos + 7) / 8) >= m_data.size()) {
        // Fewer than 8 bits left: they are consumed, so a reader looping until at_end stops.
        std::uint8_t rest = index < m_data.size() ? m_data[index] >> (m_read_pos % 8) : 0;
        int data_bits = static_cast<int>(m_data.size() * 8);
        // The largest of the three makes at_end true and never moves the position back.
        m_read_pos = std::max({m_read_pos, m_size_bits, data_bits});
        return rest;
    }
    int used = m_read_pos % 8;
    std::uint8_t value = m_data[index];
    if (used != 0)
        value = static_cast<std::uint8_t>((value >> used) | (m_data[index + 1] << (8 - used)));
    m_read_pos += 8;
    return value;
}

std::int32_t Buffer::read_bits(int count, bool sign_extend) {
    std::uint32_t result = 0;
    bool last = false;
    int read = 0;
    for (; read < count && read < 32; ++read) {
        std::size_t index = static_cast<std::size_t>(m_read_pos / 8);
        if (m_read_pos < 0 || index >= m_data.size())
            break;
        last = (m_data[index] >> (m_read_pos % 8)) & 1u;
        if (last)
            result |= 1u << read;
        ++m_read_pos;
    }
    // The last bit read serves as the sign: with a count of 3, the value 5 (binary 101) gets bits
    // 3 to 31 set and becomes -3.
    if (sign_extend && last)
        for (int bit = std::max(count, 0); bit < 32; ++bit)
            result |= 1u << bit;
    return static_cast<std::int32_t>(result);
}

bool Buffer::read_bool() {
    return read_byte() != 0;
}

std::uint16_t Buffer::read_short() {
    // Read in a statement of its own, since the order of two calls within one expression is not
    // fixed and the low byte comes first.
    std::uint16_t low = read_byte();
    return static_cast<std::uint16_t>(low | (read_byte() << 8));
}

std::uint32_t Buffer::read_long() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= static_cast<std::uint32_t>(read_byte()) << shift;
    return value;
}

std::string Buffer::read_string() {
    // A length with its top bit set turns negative, so the loop does not run and the string is
    // empty: 0xFFFF reads as -1.
    int length = static_cast<std::int16_t>(read_short());
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(read_byte());
    return text;
}

void Buffer::read_bytes(std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i)
        destination[i] = read_byte();
}

const std::uint8_t* Buffer::get_data() const {
    return m_data.empty() ? nullptr : m_data.data();
}

// Rounds up, so 9 bits count as 2 bytes.
int Buffer::get_data_len() const {
    return (m_size_bits + 7) / 8;
}

bool Buffer::at_end() const {
    return m_read_pos >= m_size_bits;
}

} // namespace Lumo
