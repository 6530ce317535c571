// A stream buffer over one growing heap block that it owns: the level editor's undo snapshots
// are object streams written into one and read back from it. The data ends at the write
// position; reading stops there.
#pragma once

#include "zorva/io/streams/DirectBuf.h"

#include <cstddef>

namespace zorva::io {

class MemBuf : public DirectBuf {
public:
    static constexpr std::size_t k_min_capacity = 4096;

    MemBuf() = default;
    ~MemBuf() override;
    MemBuf(const MemBuf&) = delete;
    MemBuf& operator=(const MemBuf&) = delete;

    // The allocated block; empty until the first write.
    const char* block() const { return m_block; }
    std::size_t capacity() const { return m_capacity; }
    // Bytes from the block's start to the write position.
    std::size_t data_size() const;
    // A block of at least that many bytes before writing, so that a writer who knows the size
    // spares the growing. False when memory ran out (the buffer is then empty).
    bool reserve(std::size_t bytes);

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* source, std::streamsize n) override;
    int_type underflow() override;
    std::streamsize xsgetn(char* destination, std::streamsize n) override;
    int_type pbackfail(int_type ch) override;
    std::streamsize showmanyc() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    int sync() override;
    void imbue(const std::locale& locale) override;

private:
    std::size_t read_offset_() const;
    std::size_t write_offset_() const;
    // Keeps the readable range from passing the write position.
    void clamp_get_area_();
    // Makes the block hold at least needed bytes, doubling from k_min_capacity; on failure the
    // block is freed and the buffer empty.
    bool grow_(std::size_t needed);
    // Every byte below the write position has been written or zeroed.
    void note_written_();

    char* m_block = nullptr;    // the owned heap block; null before the first write
    std::size_t m_capacity = 0; // the block's size in bytes
    // Bytes below this offset were written or zeroed; the rest of the block is whatever the heap
    // gave, and is zeroed only when a seek lays it open.
    std::size_t m_high_water = 0;
};

} // namespace zorva::io
