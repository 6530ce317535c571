/*
 * Turns values, strings and object records into bytes on the stream's buffer. Values that do not
 * go straight into a direct buffer's put area pass begin_value_ and then write, which reports a
 * short write through the state bits. A record starts with the header the registry writes, and on
 * a framed stream the body follows a length that is filled in afterwards by seeking back. Blocks
 * of written handles stay referenced in m_held until the output is reset or the stream destroyed.
 */
#include "zorva/io/streams/OStream.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/factory/Registry.h"
#include "zorva/refs/PtrRefs.h"

#include "platform/core/codepage.h"

namespace zorva::io {

namespace {

// The largest length a u32 field holds; 0xFFFFFFFF itself means "no string".
constexpr std::size_t k_max_string = 0xFFFFFFFEu;
// A frame's length before it is known; stays when the writer cannot go back to it.
constexpr std::uint32_t k_length_not_yet_written = 0xFFFFFFFFu;

} // namespace

// Stream is a virtual base, so a class derived from this one initialises it itself and the Stream
// initialisers here are then skipped.
OStream::OStream(std::streambuf* buffer, Registry* registry) : Stream(buffer, nullptr, registry) {}

OStream::OStream(DirectBuf& buffer, Registry* registry) : Stream(&buffer, nullptr, registry) {
    set_direct_(&buffer);
}

OStream::OStream(std::streambuf* buffer, StreamBufEx* extended, Registry* registry)
    : Stream(buffer, extended, registry) {}

OStream::~OStream() {
    release_held_();
}

void OStream::reset_output_() {
    m_header_length = 0;
    release_held_();
    drop_boost_registry_();
}

void OStream::release_held_() {
    // The map is emptied before any release, so whatever a release sets off finds no entry that
    // could be released twice.
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& [object, counts] : held)
        counts->release();
}

bool OStream::hold_handle(const Object* object, PtrRefs* counts) {
    if (!object || !counts)
        return true;
    // One reference per object, however often its handle is written.
    auto [entry, inserted] = m_held.try_emplace(object, counts);
    if (inserted) {
        counts->add_ref();
        return true;
    }
    if (entry->second == counts)
        return true;
    TextualErrorInfo detail("Object written with two counts blocks.");
    // Under the default exception mask this raises, so the false below is reached only when
    // failures are masked out.
    setstate(k_failure, &detail);
    return false;
}

bool OStream::write(const void* source, std::size_t n) {
    // Zero bytes succeed even without a buffer, which lets an empty string end after its length.
    if (n == 0)
        return true;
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

void OStream::write_value_(const void* source, std::size_t n) {
    if (begin_value_())
        write(source, n);
}

bool OStream::begin_value_() {
    if (!good())
        return false;
    // The state can still be good here, because replacing the buffer with null sets no bit.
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
    // "abc" takes 7 bytes: the length 3 in four bytes, then the text without a terminator.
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
    // Units are stored low byte first, so 0x20AC becomes AC 20. The count is in units, not bytes:
    // a character outside the basic plane counts 2 and takes 4 bytes.
    std::string bytes(units.size() * 2, '\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    std::uint32_t count = static_cast<std::uint32_t>(units.size());
    return write(&count, sizeof count) && write(bytes.data(), bytes.size());
}

bool OStream::write_object(const Object* object, const std::string& class_name, bool by_value) {
    // There is nothing to write by value without an object: it goes as a null key.
    if (!object)
        by_value = false;
    // False means no body follows, which is no failure in itself; the state decides the answer.
    if (!ensure_registry().write_object_header(*this, object, class_name, by_value))
        return good();
    if (!(flags() & k_flag_framed)) {
        object->write(*this);
        return good();
    }
    // The position of the length field, kept in a local so that records written inside the body
    // can patch their own lengths.
    std::streamoff start = tellp();
    *this << k_length_not_yet_written;
    object->write(*this);
    std::streamoff end = tellp();
    // Without usable positions the body stays in the stream behind its placeholder. The lost bit
    // does not count against good(), though the default mask raises on it.
    if (start < 0 || end < 0 || seekp(start) != start) {
        setstate(k_object_lost);
        return good();
    }
    // The 4 bytes of the length field are not part of the body: start 100 and end 124 give 20.
    std::streamoff body = end - start - 4;
    if (body < 0 || body >= std::streamoff(k_length_not_yet_written)) {
        // Too long for its frame: the placeholder stays, the stream moves on.
        seekp(end);
        setstate(k_object_lost);
        return good();
    }
    *this << static_cast<std::uint32_t>(body);
    // Writing must resume behind the body, or the next value would overwrite it; in a MemBuf the
    // data would also end right after the length.
    if (seekp(end) != end)
        setstate(k_failure);
    return good();
}

bool OStream::write_field(const void* data, std::size_t size, const std::string& type_name,
                          bool by_value) {
    if (!data)
        by_value = false;
    if (!ensure_registry().write_object_header(*this, data, type_name, by_value))
        return good();
    if (!good())
        return false;
    // The size is known beforehand, so it is written directly and needs no seek back, framed or
    // not.
    if (size > k_max_string) {
        setstate(k_failure);
        return false;
    }
    *this << static_cast<std::uint32_t>(size);
    return good() && write(data, size);
}

std::streamoff OStream::tellp() {
    if (!rdbuf() || fail())
        return -1;
    // A seek by 0 for output only, so a buffer with separate positions reports the write position.
    return rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
}

std::streamoff OStream::seekp(std::streamoff position) {
    if (!rdbuf() || fail() || position < 0)
        return -1;
    return rdbuf()->pubseekpos(position, std::ios_base::out);
}

void OStream::write_header() {
    std::streamoff start = tellp();
    // The framed bit is dropped before the flags word goes out, so the header matches the records
    // that follow.
    if (start < 0)
        flags(flags() & ~k_flag_framed);
    if (good())
        write(k_header_text, k_header_text_size);
    *this << flags();
    std::streamoff end = tellp();
    // Normally 17 bytes of text and 4 of flags, 21 in all; 0 when either position is unknown.
    m_header_length = start >= 0 && end >= start ? static_cast<std::uint32_t>(end - start) : 0;
}

} // namespace zorva::io
