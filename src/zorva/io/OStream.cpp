/*
 * Stores raw bytes, counted strings and the stream header through the stream's buffer, and turns a
 * short transfer into failure state. The string writers pass begin_value_ first, so a stream
 * already in error stores nothing, and then call write, which does not look at the state itself.
 * Positions come from the buffer's put side and are -1 once the stream has failed or has no
 * buffer.
 */
#include "zorva/io/OStream.h"

#include "platform/core/codepage.h"

namespace zorva::io {

namespace {

// The largest length a u32 field holds; 0xFFFFFFFF itself means "no string".
constexpr std::size_t k_max_string = 0xFFFFFFFEu;

} // namespace

OStream::OStream(std::streambuf* buffer, Registry* registry) : Stream(buffer, nullptr, registry) {}

OStream::OStream(std::streambuf* buffer, StreamBufEx* extended, Registry* registry)
    : Stream(buffer, extended, registry) {}

OStream::~OStream() = default;

bool OStream::write(const void* source, std::size_t n) {
    // Succeeds even without a buffer, so an empty string is stored as its length alone.
    if (n == 0)
        return true;
    // Stays 0 when there is no buffer, which makes that case a short write like the others.
    std::size_t taken = 0;
    if (rdbuf())
        taken = static_cast<std::size_t>(
            rdbuf()->sputn(static_cast<const char*>(source), static_cast<std::streamsize>(n)));
    if (taken < n) {
        setstate(k_end_of_data | k_failure);
        return false;
    }
    return true;
}

bool OStream::begin_value_() {
    if (!good())
        return false;
    if (!rdbuf()) {
        setstate(k_no_buffer | k_failure);
        return false;
    }
    return true;
}

// A text too long for its u32 length fails the stream rather than being stored cut.
bool OStream::write_string(const char* data, std::size_t length) {
    if (!begin_value_())
        return false;
    if (length > k_max_string) {
        setstate(k_failure);
        return false;
    }
    std::uint32_t stored = static_cast<std::uint32_t>(length);
    return write(&stored, sizeof stored) && write(data, length);
}

bool OStream::write_wstring(const std::wstring& text) {
    if (!begin_value_())
        return false;
    std::u16string units = win::wide_to_utf16(text);
    if (units.size() > k_max_string) {
        setstate(k_failure);
        return false;
    }
    // The stored count is in 16-bit units, not bytes: three units give a count of 3 and 6 bytes.
    std::string bytes(units.size() * 2, '\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The low byte goes first: the unit 0x20AC becomes AC 20.
        bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    std::uint32_t count = static_cast<std::uint32_t>(units.size());
    return write(&count, sizeof count) && write(bytes.data(), bytes.size());
}

std::streamoff OStream::tellp() {
    if (!rdbuf() || fail())
        return -1;
    return rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
}

std::streamoff OStream::seekp(std::streamoff position) {
    if (!rdbuf() || fail() || position < 0)
        return -1;
    return rdbuf()->pubseekpos(position, std::ios_base::out);
}

void OStream::write_header() {
    std::streamoff start = tellp();
    // Without a known start the framed flag goes off before the flags are stored, so the header
    // does not carry it.
    if (start < 0)
        flags(flags() & ~k_flag_framed);
    if (good())
        write(k_header_text, k_header_text_size);
    *this << flags();
    std::streamoff end = tellp();
    m_header_length = start >= 0 && end >= start ? static_cast<std::uint32_t>(end - start) : 0;
}

} // namespace zorva::io
