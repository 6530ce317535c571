/*
 * Keeps written and readable bytes in one heap block, with the put and get areas as two windows on
 * it. The put area runs from the last seek or growth target to the block's end, so the write
 * position is the distance of pptr() from m_block, and the get area starts at m_block. Writing
 * moves only pptr(); the readable end catches up when underflow, xsgetn or overflow sets the get
 * area anew. Growth may move the block, so positions are carried across it as offsets.
 */
#include "zorva/io/streams/MemBuf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zorva::io {

namespace {

// Object streams move one small value at a time: the usual widths are copied inline.
void copy_bytes_(char* to, const char* from, std::size_t n) {
    switch (n) {
    case 1:
        *to = *from;
        return;
    case 4:
        std::memcpy(to, from, 4);
        return;
    case 8:
        std::memcpy(to, from, 8);
        return;
    default:
        std::memcpy(to, from, n);
    }
}

} // namespace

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

// A write position moved back shortens what can be read. With 100 bytes written, the read position
// at 10 and the write position now at 40, the get area ends at 40; a read position already past 40
// gets an empty area instead of a reversed one.
void MemBuf::clamp_get_area_() {
    if (!m_block)
        return;
    char* end = std::max(gptr(), std::min(egptr(), pptr()));
    setg(m_block, gptr(), end);
}

void MemBuf::note_written_() {
    m_high_water = std::max(m_high_water, write_offset_());
}

bool MemBuf::reserve(std::size_t bytes) {
    return bytes <= m_capacity || grow_(bytes);
}

bool MemBuf::grow_(std::size_t needed) {
    // Must come before the block and the put area change, because the high-water mark is worked
    // out from both.
    note_written_();
    const std::size_t write_at = write_offset_();
    const std::size_t read_at = read_offset_();
    std::size_t capacity = std::max(m_capacity, k_min_capacity / 2);
    bool fits = true;
    // Doubles at least once, even from the starting half: an empty buffer asked for 1 byte gets
    // 4096, and one of 4096 asked for 10000 goes through 8192 to 16384. A doubling that would wrap
    // clears fits and ends as a failed allocation.
    do {
        fits = capacity <= std::numeric_limits<std::size_t>::max() / 2;
        capacity *= 2;
    } while (fits && capacity < needed);
    char* block = fits ? static_cast<char*>(std::realloc(m_block, capacity)) : nullptr;
    if (!block) {
        // A failed realloc leaves the old block allocated, so it is freed here; the data written
        // so far is lost and both positions return to 0.
        std::free(m_block);
        m_block = nullptr;
        m_capacity = 0;
        m_high_water = 0;
        setg(nullptr, nullptr, nullptr);
        setp(nullptr, nullptr);
        return false;
    }
    // The new bytes are not zeroed: nothing reads them before they are written, or zeroed by
    // the seek that lays them open.
    m_block = block;
    m_capacity = capacity;
    setg(block, block + read_at, block + std::max(write_at, read_at));
    setp(block + write_at, block + capacity);
    return true;
}

MemBuf::int_type MemBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::eof();
    // grow_ also makes the first block, as the put pointers are null until then.
    if (!(pptr() && pptr() < epptr()) && !grow_(write_offset_() + 1))
        return traits_type::eof();
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    setg(m_block, gptr(), std::max(gptr(), pptr()));
    return ch;
}

// One copy instead of the base class's byte-wise path: snapshots are written a value at a time.
std::streamsize MemBuf::xsputn(const char* source, std::streamsize n) {
    if (n <= 0)
        return 0;
    // Unlike overflow, this leaves the get area alone; the new bytes become readable when
    // underflow or xsgetn next compares the offsets.
    std::size_t count = static_cast<std::size_t>(n);
    const std::size_t room = pptr() ? static_cast<std::size_t>(epptr() - pptr()) : 0;
    if (room < count) {
        const std::size_t write_at = write_offset_();
        // The sum is checked before it can wrap to a small size. A refused sum leaves the data as
        // it was, while a failed grow_ empties the buffer.
        if (count > std::numeric_limits<std::size_t>::max() - write_at || !grow_(write_at + count))
            return 0;
    }
    copy_bytes_(pptr(), source, count);
    // pbump takes an int, so a larger advance goes in steps: 5000000000 bytes are two steps of
    // 2147483647 and a last one of 705032706.
    for (; count > static_cast<std::size_t>(std::numeric_limits<int>::max());
         count -= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        pbump(std::numeric_limits<int>::max());
    pbump(static_cast<int>(count));
    return n;
}

MemBuf::int_type MemBuf::underflow() {
    if (!m_block)
        return traits_type::eof();
    std::size_t read_at = read_offset_();
    std::size_t end = write_offset_();
    // The read position may lie beyond the write position after a seek; reading then gives end of
    // data until writing has passed it.
    if (read_at >= end)
        return traits_type::eof();
    setg(m_block, m_block + read_at, m_block + end);
    // to_int_type keeps a byte 0xFF apart from eof.
    return traits_type::to_int_type(*gptr());
}

std::streamsize MemBuf::xsgetn(char* destination, std::streamsize n) {
    if (n <= 0 || !m_block)
        return 0;
    const std::size_t read_at = read_offset_();
    const std::size_t end = write_offset_();
    if (read_at >= end)
        return 0;
    // A short read is no error here: with 10 bytes written and 6 read, a request for 8 takes 4.
    const std::size_t take = std::min(static_cast<std::size_t>(n), end - read_at);
    copy_bytes_(destination, m_block + read_at, take);
    setg(m_block, m_block + read_at + take, m_block + end);
    return static_cast<std::streamsize>(take);
}

// Reached when there is no byte before the read position or a different one is put back; stepping
// back over bytes already read stays within the get area and needs no call.
MemBuf::int_type MemBuf::pbackfail(int_type) {
    return traits_type::eof();
}

// Zero means unknown, not end of data: bytes written since the get area was last set are found by
// underflow.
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
    // An offset equal to the capacity is allowed, and the next write there grows the block.
    // Without a block the capacity is 0, so only position 0 passes.
    if (offset < 0 || static_cast<std::size_t>(offset) > m_capacity || (!in && !out))
        return pos_type(off_type(-1));
    if (!m_block)
        return pos_type(offset);
    char* target = m_block + offset;
    // Records the old write position before setp replaces it. After 100 bytes, a seek to 20 and
    // then to 150 zeroes only bytes 100 to 149; going back to 20 and again to 100 zeroes nothing
    // and keeps the data.
    note_written_();
    if (out && static_cast<std::size_t>(offset) > m_high_water) {
        // Bytes never written read as zeros, also after a seek past the data.
        std::memset(m_block + m_high_water, 0, static_cast<std::size_t>(offset) - m_high_water);
        m_high_water = static_cast<std::size_t>(offset);
    }
    if (out)
        setp(target, m_block + m_capacity);
    if (in)
        setg(m_block, target, std::max(target, egptr()));
    // Runs after both areas are placed, since it compares their new pointers.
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
        // When both directions are asked for, only the read position is the base and only it
        // moves.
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
    // Only a positive offset can overflow, as base is never negative; a sum below zero is refused
    // by seekpos.
    if ((offset > 0 && base > std::numeric_limits<off_type>::max() - offset))
        return pos_type(off_type(-1));
    return seekpos(pos_type(base + offset), which);
}

} // namespace zorva::io
