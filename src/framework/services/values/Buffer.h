// A growable byte array with independent bit-granular write and read positions, least
// significant bit first. Demo recordings are written and read through it, and whole files are
// read into it; the value encodings are the demo file format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class Buffer {
public:
    Buffer();
    virtual ~Buffer();

    void clear();
    void seek_front();
    // The bit index of the next read, and a return to one taken before (a reader that finds a
    // record is not its own puts it back).
    int get_read_pos() const { return m_read_pos; }
    void set_read_pos(int bit_index) { m_read_pos = bit_index; }
    // The data becomes a copy of the bytes; the positions stay where they are.
    void set_data(const std::uint8_t* bytes, int count);

    void write_byte(std::uint8_t value);
    void write_bits(std::uint32_t value, int count);
    void write_bool(bool value);
    void write_short(std::uint16_t value);
    void write_long(std::uint32_t value);
    // A 16-bit length, then the bytes; at most 32767 bytes are written, as the reader reads the
    // length as signed.
    void write_string(const std::string& text);
    void write_bytes(const std::uint8_t* bytes, int count);

    // Past the end, bytes read as 0 and bit reads stop; callers test at_end. A byte read with
    // fewer than 8 bits left takes those bits and reaches the end.
    std::uint8_t read_byte();
    std::int32_t read_bits(int count, bool sign_extend);
    bool read_bool();
    std::uint16_t read_short();
    std::uint32_t read_long();
    std::string read_string();
    void read_bytes(std::uint8_t* destination, int count);

    // Null when empty.
    const std::uint8_t* get_data() const;
    // In bytes, a partly written last byte included.
    int get_data_len() const;
    bool at_end() const;

private:
    std::vector<std::uint8_t> m_data;
    int m_size_bits = 0; // the highest write position reached
    int m_read_pos = 0;  // bit index of the next bit to read
    int m_write_pos = 0; // bit index of the next bit to write
};

} // namespace Lumo
