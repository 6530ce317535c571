// Services that other parts of the framework and the platform bring, kept here in their
// smallest form until those parts are in the tree: the bit buffer, the data folder, the random
// seed, the archive file helpers, the clock, folder listing and the fatal exit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Lumo::standin {

// A growable byte array with independent bit-granular write and read positions; every value is
// stored least significant bit first, so bytes, shorts and longs are little-endian at any offset.
class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    void clear();
    void seek_front() { m_read_pos = 0; }
    void set_data(const std::uint8_t* bytes, int count);

    void write_byte(std::uint32_t value);
    void write_bits(std::uint32_t value, int count);
    void write_bool(bool value) { write_byte(value ? 1 : 0); }
    void write_short(std::uint16_t value);
    void write_long(std::uint32_t value);
    void write_string(const std::string& text);
    void write_bytes(const std::uint8_t* bytes, int count);

    std::uint8_t read_byte();
    std::int32_t read_bits(int count, bool sign_extend);
    bool read_bool() { return read_byte() != 0; }
    std::uint16_t read_short();
    std::uint32_t read_long();
    std::string read_string();
    void read_bytes(std::uint8_t* out, int count);

    const std::uint8_t* get_data() const { return m_data.empty() ? nullptr : m_data.data(); }
    int get_data_len() const { return (m_size_bits + 7) / 8; }
    bool at_end() const { return m_read_pos >= m_size_bits; }

private:
    std::vector<std::uint8_t> m_data;
    std::int32_t m_size_bits = 0; // highest write position reached
    std::int32_t m_read_pos = 0;  // bit index of the next bit to read
    std::int32_t m_write_pos = 0; // bit index of the next bit to write
};

// The writable-data folder prefix: empty, or ending in a separator.
std::string get_app_data_folder();
void set_app_data_folder(const std::string& folder);
void seed_random(std::uint32_t seed);
// Narrow and wide text, code page 1251 both ways.
std::string wstring_to_string(const std::wstring& text);
std::wstring string_to_wstring(const std::string& text);
// A decimal number; false when the text is not one.
bool string_to_int(const std::string& text, int* value);

// The archive file helpers, here over the C library alone.
using PakFile = std::FILE;
PakFile* pak_fopen(const char* path, const char* mode);
std::size_t pak_fread(void* out, std::size_t size, std::size_t count, PakFile* file);
int pak_fseek(PakFile* file, long offset, int origin);
long pak_ftell(PakFile* file);
int pak_fclose(PakFile* file);

// The system tick counter: milliseconds, wrapping at 2^32.
std::uint32_t tick_count();
// An id of the calling thread, never 0.
std::uint64_t current_thread_id();
// The running program's full path.
std::string module_file_name();
// Names of the files in a folder ("" for the current one) that begin with the prefix and end
// with the suffix, letters compared without case.
std::vector<std::string> list_files(const std::string& folder, const std::string& prefix,
                                    const std::string& suffix);
bool delete_file(const std::string& path);
// Ends the process at once with the code, after flushing the standard streams.
[[noreturn]] void fatal_exit(int code);

} // namespace Lumo::standin
