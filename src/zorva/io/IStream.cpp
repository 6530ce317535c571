/*
 * Reads raw bytes, counted strings and the file header from a stream buffer. Values pass
 * begin_value_ and then read, which turns a short count from get_bytes_ into state bits; the
 * position calls go straight to the buffer. read_header belongs before the first value, because it
 * settles the flags and whether class identities are read through a Registry1.
 */
#include "zorva/io/IStream.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/factory/Registry1.h"

#include "platform/core/codepage.h"

#include <algorithm>
#include <cstring>

namespace zorva::io {

namespace {

// Strings are read in slices of this size, so that memory follows the data actually present.
constexpr std::size_t k_string_slice = 64 * 1024;
// No characters follow a count of this value; the string readers answer true with an empty text,
// as they do for a count of 0.
constexpr std::uint32_t k_no_string = 0xFFFFFFFFu;

} // namespace

IStream::IStream(std::streambuf* buffer, Registry* registry) : Stream(buffer, nullptr, registry) {}

IStream::IStream(std::streambuf* buffer, StreamBufEx* extended, Registry* registry)
    : Stream(buffer, extended, registry) {}

IStream::~IStream() {
    drop_legacy_registry_();
}

void IStream::drop_legacy_registry_() {
    // The stream lets go of the registry before it is destroyed, so it never points at a dead one.
    // A different registry set in the meantime stays in place.
    if (m_legacy_registry && registry() == m_legacy_registry.get())
        set_registry_(nullptr, false);
    m_legacy_registry.reset();
}

void IStream::reset_input_() {
    m_header_length = 0;
    drop_legacy_registry_();
}

std::size_t IStream::get_bytes_(void* destination, std::size_t n) {
    if (!rdbuf() || n == 0)
        return 0;
    try {
        return static_cast<std::size_t>(
            rdbuf()->sgetn(static_cast<char*>(destination), static_cast<std::streamsize>(n)));
    } catch (...) {
        // The state is recorded first, then the buffer's own exception travels on to the caller.
        set_state_(rdstate() | k_no_buffer | k_failure);
        throw;
    }
}

bool IStream::read(void* destination, std::size_t n) {
    if (n == 0)
        return true;
    // After a short read, the bytes that did arrive stay in the destination.
    if (get_bytes_(destination, n) < n) {
        setstate(k_end_of_data | k_failure);
        return false;
    }
    return true;
}

std::size_t IStream::read_some(void* destination, std::size_t n) {
    std::size_t count = get_bytes_(destination, n);
    // Of 10 bytes wanted, 4 arriving set only end of data, while 0 arriving set failure too. A
    // request for 0 bytes changes no state.
    if (count < n)
        setstate(count == 0 ? k_end_of_data | k_failure : k_end_of_data);
    return count;
}

std::size_t IStream::checked_read_some(void* destination, std::size_t n) {
    if (!good()) {
        setstate(k_failure);
        return 0;
    }
    return read_some(destination, n);
}

bool IStream::begin_value_() {
    if (!good()) {
        setstate(k_failure);
        return false;
    }
    if (!rdbuf()) {
        setstate(k_no_buffer | k_failure);
        return false;
    }
    return true;
}

bool IStream::read_bytes_into_(std::string& text, std::size_t n) {
    try {
        while (n > 0) {
            std::size_t slice = std::min(n, k_string_slice);
            std::size_t at = text.size();
            // A claimed length of 1,000,000 over 100 bytes of data grows the text to 65,536 bytes
            // before the short read clears it.
            text.resize(at + slice);
            if (!read(text.data() + at, slice)) {
                text.clear();
                return false;
            }
            n -= slice;
        }
    } catch (...) {
        text.clear();
        throw;
    }
    return true;
}

bool IStream::read_string(std::string& text) {
    text.clear();
    std::uint32_t length = 0;
    if (!begin_value_() || !read(&length, sizeof length))
        return false;
    if (length == k_no_string)
        return true;
    return read_bytes_into_(text, length);
}

bool IStream::read_wstring(std::wstring& text) {
    text.clear();
    std::uint32_t count = 0;
    if (!begin_value_() || !read(&count, sizeof count))
        return false;
    if (count == k_no_string)
        return true;
    std::string bytes;
    // The count is widened before doubling, so where size_t has 64 bits a count of 0x80000000 does
    // not wrap to 0.
    if (!read_bytes_into_(bytes, std::size_t(count) * 2))
        return false;
    std::u16string units(count, u'\0');
    // Units are stored low byte first: bytes 0x41 0x04 give 0x0441. The unsigned char casts keep
    // bytes from 0x80 up from spreading their sign into the other half.
    for (std::size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    text = win::utf16_to_wide(units);
    return true;
}

std::streamoff IStream::tellg() {
    if (!rdbuf() || fail())
        return -1;
    return rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
}

std::streamoff IStream::seekg(std::streamoff position) {
    if (!rdbuf() || fail() || position < 0)
        return -1;
    return rdbuf()->pubseekpos(position, std::ios_base::in);
}

std::streamoff IStream::seekg(std::streamoff offset, std::ios_base::seekdir direction) {
    if (!rdbuf() || fail())
        return -1;
    // Only offsets from the beginning are shifted: with a 20-byte header, offset 5 lands on
    // position 25. The one-argument seekg takes the position unshifted, as tellg answers it.
    if (direction == std::ios_base::beg)
        offset += m_header_length;
    return rdbuf()->pubseekoff(offset, direction, std::ios_base::in);
}

std::streamoff IStream::bytes_left() {
    std::streamoff here = tellg();
    if (here < 0)
        return -1;
    // The size is found by moving to the end and back. If the way back fails, the read position is
    // lost, so the stream is failed.
    std::streamoff end = rdbuf()->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    std::streamoff back = rdbuf()->pubseekpos(here, std::ios_base::in);
    if (back != here) {
        setstate(k_failure);
        return -1;
    }
    return end < here ? -1 : end - here;
}

void IStream::read_header() {
    std::streamoff start = rdbuf() ? tellg() : -1;
    if (start < 0)
        flags(flags() & ~k_flag_framed);
    drop_legacy_registry_();

    // The trial read of the first four bytes leaves no trace when they are missing.
    char head[k_header_text_size];
    std::uint32_t saved_state = rdstate();
    std::uint32_t saved_mask = exceptions();
    bool have_four = false;
    // During the trial only k_no_buffer stays in the exception mask, so that an input shorter than
    // four bytes is just an answer of false.
    set_exceptions_(k_no_buffer);
    try {
        have_four = read(head, 4);
    } catch (...) {
        set_exceptions_(saved_mask);
        throw;
    }
    // The state goes back before the mask, so the caller's mask never meets the bits of a failed
    // trial.
    set_state_(saved_state);
    set_exceptions_(saved_mask);

    if (have_four && std::memcmp(head, k_header_text, 4) == 0) {
        std::size_t rest = read_some(head + 4, k_header_text_size - 4);
        if (rest == k_header_text_size - 4 &&
            std::memcmp(head + 4, k_header_text + 4, k_header_text_size - 4) == 0) {
            std::uint32_t file_flags = 0;
            if (!read(&file_flags, sizeof file_flags))
                return;
            // The file alone decides on framing and the stream alone on k_flag_local; other flags
            // hold when either side sets them. Framing is dropped again when the buffer cannot
            // tell its position.
            std::uint32_t merged = (file_flags & ~k_flag_local) | (flags() & ~k_flag_framed);
            if (start < 0)
                merged &= ~k_flag_framed;
            flags(merged);
            std::streamoff end = tellg();
            m_header_length =
                start >= 0 && end >= start ? static_cast<std::uint32_t>(end - start) : 0;
            return;
        }
    }

    // A legacy input: no header, no frames, class identities in the old form.
    set_state_(rdbuf() ? 0 : k_no_buffer);
    // The stream keeps this registry alive itself, until the next read_header, reset_input_ or its
    // destructor drops it.
    m_legacy_registry = std::make_unique<Registry1>();
    set_registry_(m_legacy_registry.get(), false);
    flags(flags() & ~k_flag_framed);
    // The bytes tried as a header are data here, so reading must restart at the first of them.
    // Without a known start that is impossible and the stream fails.
    if (start < 0 || rdbuf()->pubseekpos(start, std::ios_base::in) != start) {
        TextualErrorInfo detail("Failed to open legacy stream.");
        setstate(k_failure, &detail);
    }
}

} // namespace zorva::io
