#include "framework/graphics/imagefiles/gif_file.h"

#include "framework/graphics/imagefiles/reading.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ImageLib {

namespace {

constexpr int k_max_codes = 4096;
constexpr int k_none = -1;

// Entries of 2^(n+1) colours as opaque pixels; a short read leaves the rest black.
std::vector<std::uint32_t> read_colour_table_(PakFileHandle* file, int size_bits) {
    const int count = 1 << ((size_bits & 7) + 1);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 3);
    pak_fread(bytes.data(), 1, bytes.size(), file);
    std::vector<std::uint32_t> table(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        table[i] = 0xFF000000u | std::uint32_t{bytes[i * 3]} << 16 |
                   std::uint32_t{bytes[i * 3 + 1]} << 8 | bytes[i * 3 + 2];
    return table;
}

void skip_blocks_(PakFileHandle* file) {
    std::uint8_t buffer[256];
    while (gif_read_block(file, buffer) > 0) {
    }
}

// The variable-width LZW decoder, least significant bit first, codes up to 12 bits.
class LzwDecoder {
public:
    LzwDecoder(PakFileHandle* file, int min_code_size) : m_file(file) {
        // A minimum code size past 11 could never add a table entry; clamp it so every table
        // index stays in range.
        m_min_size = min_code_size < 1 ? 1 : (min_code_size > 11 ? 11 : min_code_size);
        m_clear = 1 << m_min_size;
        m_end = m_clear + 1;
        reset_();
        for (int c = 0; c < m_clear; ++c) {
            m_prefix[c] = 0;
            m_suffix[c] = static_cast<std::uint8_t>(c);
        }
    }

    // The next colour index, or -1 when the data have ended or are broken.
    int next_index() {
        if (m_stack_size == 0 && !produce_())
            return -1;
        return m_stack[--m_stack_size];
    }
    // A code that names no string yet: the image is not what the file meant.
    bool broken() const { return m_broken; }

private:
    void reset_() {
        m_width = m_min_size + 1;
        m_mask = (1 << m_width) - 1;
        m_next = m_clear + 2;
        m_old = k_none;
    }

    void push_(std::uint8_t value) {
        if (m_stack_size < static_cast<int>(sizeof m_stack))
            m_stack[m_stack_size++] = value;
    }

    bool produce_() {
        for (;;) {
            while (m_bit_count < m_width) {
                if (m_block_pos >= m_block_size) {
                    m_block_size = gif_read_block(m_file, m_block);
                    m_block_pos = 0;
                    if (m_block_size <= 0)
                        return false;
                }
                m_bits |= std::uint32_t{m_block[m_block_pos++]} << m_bit_count;
                m_bit_count += 8;
            }
            int code = static_cast<int>(m_bits & static_cast<std::uint32_t>(m_mask));
            m_bits >>= m_width;
            m_bit_count -= m_width;
            if (code == m_end)
                return false;
            if (code == m_clear) {
                reset_();
                continue;
            }
            // Only the next free code may be used before it is defined, and only after a
            // string it can extend; anything else would make an entry its own prefix.
            if (code > m_next || (m_old == k_none && code >= m_clear)) {
                m_broken = true;
                return false;
            }
            if (m_old == k_none) {
                push_(m_suffix[code]);
                m_old = code;
                m_first = static_cast<std::uint8_t>(code);
                return true;
            }
            const int incode = code;
            if (code >= m_next) {
                push_(m_first);
                code = m_old;
            }
            for (int steps = 0; code >= m_clear; ++steps) {
                if (steps >= k_max_codes) {
                    m_broken = true;
                    return false;
                }
                push_(m_suffix[code]);
                code = m_prefix[code];
            }
            m_first = m_suffix[code];
            if (m_next >= k_max_codes)
                return false;
            push_(m_first);
            m_prefix[m_next] = static_cast<std::uint16_t>(m_old);
            m_suffix[m_next] = m_first;
            ++m_next;
            if ((m_next & m_mask) == 0 && m_next < k_max_codes) {
                ++m_width;
                m_mask += m_next;
            }
            m_old = incode;
            return true;
        }
    }

    PakFileHandle* m_file;
    int m_min_size = 0;
    int m_clear = 0;
    int m_end = 0;
    int m_next = 0;
    int m_width = 0; // bits per code now
    int m_mask = 0;
    int m_old = k_none;       // the previous code
    std::uint8_t m_first = 0; // first byte of the previous string
    std::uint16_t m_prefix[k_max_codes] = {};
    std::uint8_t m_suffix[k_max_codes] = {};
    std::uint8_t m_stack[k_max_codes + 1] = {};
    int m_stack_size = 0;
    std::uint8_t m_block[256] = {};
    int m_block_size = 0;
    int m_block_pos = 0;
    std::uint32_t m_bits = 0; // bits read and not yet used, lowest first
    int m_bit_count = 0;
    bool m_broken = false; // an undefined code or an endless string was met
};

constexpr int k_pass_start[4] = {0, 4, 2, 1};
constexpr int k_pass_step[4] = {8, 8, 4, 2};

// The row stored after this one: the next, or the next of the interlace pass.
int next_row_(int row, int& pass, int height, bool interlaced) {
    if (!interlaced)
        return row + 1;
    row += k_pass_step[pass];
    while (row >= height && pass < 3) {
        ++pass;
        row = k_pass_start[pass];
    }
    return row;
}

// Data that end early leave the rest of the image 0: the rows not reached in storage order,
// and the current row from column x on.
void clear_unreached_(std::uint32_t* bits, int width, int height, bool interlaced, int done_rows,
                      int x) {
    int pass = 0;
    int row = 0;
    for (int k = 0; k < height; ++k) {
        if (k >= done_rows) {
            std::uint32_t* out = bits + std::size_t(row) * width;
            std::fill(out + (k == done_rows ? x : 0), out + width, 0u);
        }
        row = next_row_(row, pass, height, interlaced);
    }
}

} // namespace

int gif_read_block(PakFileHandle* file, std::uint8_t* buffer) {
    std::uint8_t length = 0;
    if (!read_u8(file, length))
        return 0;
    return static_cast<int>(pak_fread(buffer, 1, length, file));
}

std::unique_ptr<Image> read_gif(const std::string& path) {
    PakFilePtr file(pak_fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    char signature[6];
    if (pak_fread(signature, 1, 6, file.get()) != 6 ||
        (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0))
        return nullptr;
    std::uint16_t screen_width = 0, screen_height = 0;
    std::uint8_t screen_flags = 0, background = 0, aspect = 0;
    if (!read_u16(file.get(), screen_width) || !read_u16(file.get(), screen_height) ||
        !read_u8(file.get(), screen_flags) || !read_u8(file.get(), background) ||
        !read_u8(file.get(), aspect))
        return nullptr;
    std::vector<std::uint32_t> table;
    if (screen_flags & 0x80)
        table = read_colour_table_(file.get(), screen_flags);

    int transparent = k_none;
    for (;;) {
        std::uint8_t kind = 0;
        if (!read_u8(file.get(), kind) || kind == 0x3B)
            return nullptr;
        if (kind == 0x2C)
            break;
        if (kind != 0x21)
            continue;
        std::uint8_t label = 0;
        if (!read_u8(file.get(), label))
            return nullptr;
        if (label != 0xF9) {
            skip_blocks_(file.get());
            continue;
        }
        std::uint8_t block[256];
        const int length = gif_read_block(file.get(), block);
        if (length >= 4 && (block[0] & 1))
            transparent = block[3];
        skip_blocks_(file.get());
    }

    std::uint16_t left = 0, top = 0, width = 0, height = 0;
    std::uint8_t flags = 0;
    if (!read_u16(file.get(), left) || !read_u16(file.get(), top) || !read_u16(file.get(), width) ||
        !read_u16(file.get(), height) || !read_u8(file.get(), flags))
        return nullptr;
    if (flags & 0x80)
        table = read_colour_table_(file.get(), flags);
    if (width == 0 || height == 0)
        return nullptr;
    // A code of at least 2 bits yields at most a whole table's string: a file shorter than
    // that allows could never fill the image, and nothing that large is made for it.
    const std::int64_t left_bytes = bytes_left(file.get());
    if (left_bytes < 0 || left_bytes * 4 * k_max_codes < std::int64_t{width} * height)
        return nullptr;
    auto image = Image::create_unfilled(width, height);
    if (!image)
        return nullptr;
    // Pixels the data do not reach stay 0.
    std::uint32_t* const bits = image->m_bits.get();
    const std::size_t pixel_count = std::size_t(width) * height;
    std::uint8_t min_code_size = 0;
    if (!read_u8(file.get(), min_code_size)) {
        std::fill(bits, bits + pixel_count, 0u);
        return image;
    }
    LzwDecoder decoder(file.get(), min_code_size);
    const bool interlaced = (flags & 0x40) != 0;
    int pass = 0;
    int row = 0;
    for (int done_rows = 0; done_rows < height; ++done_rows) {
        std::uint32_t* out = bits + std::size_t(row) * width;
        for (int x = 0; x < width; ++x) {
            const int index = decoder.next_index();
            if (index < 0) {
                if (decoder.broken())
                    return nullptr;
                clear_unreached_(bits, width, height, interlaced, done_rows, x);
                return image;
            }
            if (index == transparent)
                out[x] = 0;
            else
                out[x] =
                    std::size_t(index) < table.size() ? table[std::size_t(index)] : 0xFF000000u;
        }
        row = next_row_(row, pass, height, interlaced);
    }
    return image;
}

} // namespace ImageLib
