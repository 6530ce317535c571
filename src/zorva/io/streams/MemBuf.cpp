#include "zorva/io/streams/MemBuf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zorva::io {

MemBuf::~MemBuf() {
    std::free(m_block);
}

std::size_t MemBuf::data_size() const {
    return write_offset_();
}

std::size_t MemBuf::read_offset_() const {
    return gptr() ? static_cast<std::size_t>(gptr() - m_block) : 0;
}

std::size_t MemBuf::write_offset_() const {
    return pptr() ? static_cast<std::size_t>(pptr() - m_block) : 0;
}

void MemBuf::clamp_get_area_() {
    if (!m_block)
        return;
    char* end = std::max(gptr(), std::min(egptr(), pptr()));
    setg(m_block, gptr(), end);
}

MemBuf::int_type MemBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::eof();
    if (pptr() && pptr() < epptr()) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
        return ch;
    }
    std::size_t write_at = write_offset_();
    std::size_t read_at = read_offset_();
    std::size_t capacity = std::max(m_capacity * 2, k_min_capacity);
    char* block = m_capacity <= std::numeric_limits<std::size_t>::max() / 2
                      ? static_cast<char*>(std::realloc(m_block, capacity))
                      : nullptr;
    if (!block) {
        std::free(m_block);
        m_block = nullptr;
        m_capacity = 0;
        setg(nullptr, nullptr, nullptr);
        setp(nullptr, nullptr);
        return traits_type::eof();
    }
    // Bytes never written read as zeros, also after a seek past the data.
    std::memset(block + m_capacity, 0, capacity - m_capacity);
    m_block = block;
    m_capacity = capacity;
    block[write_at] = traits_type::to_char_type(ch);
    setg(block, block + read_at, block + std::max(write_at + 1, read_at));
    setp(block + write_at + 1, block + capacity);
    return ch;
}

MemBuf::int_type MemBuf::underflow() {
    if (!m_block)
        return traits_type::eof();
    std::size_t read_at = read_offset_();
    std::size_t end = write_offset_();
    if (read_at >= end)
        return traits_type::eof();
    setg(m_block, m_block + read_at, m_block + end);
    return traits_type::to_int_type(*gptr());
}

MemBuf::int_type MemBuf::pbackfail(int_type) {
    return traits_type::eof();
}

std::streamsize MemBuf::showmanyc() {
    return 0;
}

int MemBuf::sync() {
    return 0;
}

void MemBuf::imbue(const std::locale&) {}

// Positions lie inside the block: one beyond it is refused, so no read or write ever leaves the
// block.
MemBuf::pos_type MemBuf::seekpos(pos_type position, std::ios_base::openmode which) {
    off_type offset = position;
    bool in = (which & std::ios_base::in) != 0;
    bool out = (which & std::ios_base::out) != 0;
    if (offset < 0 || static_cast<std::size_t>(offset) > m_capacity || (!in && !out))
        return pos_type(off_type(-1));
    if (!m_block)
        return pos_type(offset);
    char* target = m_block + offset;
    if (out)
        setp(target, m_block + m_capacity);
    if (in)
        setg(m_block, target, std::max(target, egptr()));
    clamp_get_area_();
    return pos_type(offset);
}

// From the end means from the end of the data, the write position, not of the block.
MemBuf::pos_type MemBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                 std::ios_base::openmode which) {
    off_type base = 0;
    if (direction == std::ios_base::beg) {
        base = 0;
    } else if (direction == std::ios_base::cur) {
        if (which & std::ios_base::in) {
            base = static_cast<off_type>(read_offset_());
            which = std::ios_base::in;
        } else if (which & std::ios_base::out) {
            base = static_cast<off_type>(write_offset_());
            which = std::ios_base::out;
        } else {
            return pos_type(off_type(-1));
        }
    } else if (direction == std::ios_base::end) {
        base = static_cast<off_type>(write_offset_());
    } else {
        return pos_type(off_type(-1));
    }
    if ((offset > 0 && base > std::numeric_limits<off_type>::max() - offset))
        return pos_type(off_type(-1));
    return seekpos(pos_type(base + offset), which);
}

} // namespace zorva::io
