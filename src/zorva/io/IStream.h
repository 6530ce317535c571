// The reading object stream over any stream buffer: raw bytes, plain values, strings, positions
// and the header of file streams. Loaders read their data through it in the order they saved it;
// zorva::io::IFStream reads files, a bare IStream over a zorva::io::MemBuf reads the editor's
// undo snapshots (no header).
#pragma once

#include "zorva/io/PlainValue.h"
#include "zorva/io/Stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zorva::io {

class Registry1;

class IStream : public virtual Stream {
public:
    // Neither buffer nor registry is owned; no header is read.
    explicit IStream(std::streambuf* buffer = nullptr, Registry* registry = nullptr);
    ~IStream() override;

    // Exactly n bytes; fewer set end of data and failure. True when all n arrived.
    bool read(void* destination, std::size_t n);
    // Up to n bytes: fewer set end of data, none at all failure too. Answers the count.
    std::size_t read_some(void* destination, std::size_t n);
    // As read_some on a good stream; otherwise sets failure and answers 0.
    std::size_t checked_read_some(void* destination, std::size_t n);

    // A plain value as its raw bytes; a stream that is not good gets the failure bit and leaves
    // the value as it was.
    template <PlainValue T>
    IStream& operator>>(T& value) {
        if (begin_value_())
            read(&value, sizeof value);
        return *this;
    }
    // u32 byte count and the bytes. True when a string was read; the string is empty otherwise.
    bool read_string(std::string& text);
    // u32 count of UTF-16 units and the units.
    bool read_wstring(std::wstring& text);

    // Positions answer -1 without buffer or after a failure.
    std::streamoff tellg();
    std::streamoff seekg(std::streamoff position);
    // From the beginning, offset 0 is the first byte after the header.
    std::streamoff seekg(std::streamoff offset, std::ios_base::seekdir direction);
    // Bytes from the read position to the end of the data; -1 when the buffer cannot tell.
    std::streamoff bytes_left();

    // Recognises the header of a file stream and takes its flags; an input without one is read
    // as a legacy stream from where it started.
    void read_header();
    // Bytes the header occupies; 0 when there is none.
    std::uint32_t header_length() const { return m_header_length; }

protected:
    IStream(std::streambuf* buffer, StreamBufEx* extended, Registry* registry);

    // Forgets the header and the legacy registry of an earlier input.
    void reset_input_();

private:
    // The check before every value: true when the value may be read.
    bool begin_value_();
    // Bytes from the buffer, with the state bits of an exception that the buffer raises.
    std::size_t get_bytes_(void* destination, std::size_t n);
    void drop_legacy_registry_();
    // n bytes appended to text, in slices, so that a damaged length cannot claim more memory
    // than the data holds.
    bool read_bytes_into_(std::string& text, std::size_t n);

    std::unique_ptr<Registry1> m_legacy_registry; // while reading a legacy input
    std::uint32_t m_header_length = 0;
};

} // namespace zorva::io
