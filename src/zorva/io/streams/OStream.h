// The writing object stream over any stream buffer: raw bytes, plain values, strings, positions
// and the header of file streams. Savers write their data through it in a fixed order;
// zorva::io::OFStream writes files, a bare OStream over a zorva::io::MemBuf writes the editor's
// undo snapshots (no header).
#pragma once

#include "zorva/factory/class_names.h"
#include "zorva/io/streams/DirectBuf.h"
#include "zorva/io/streams/Object.h"
#include "zorva/io/streams/PlainValue.h"
#include "zorva/io/streams/Stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

namespace zorva {
class PtrRefs;
}

namespace zorva::io {

class OStream : public virtual Stream {
public:
    // Neither buffer nor registry is owned; no header is written.
    explicit OStream(std::streambuf* buffer = nullptr, Registry* registry = nullptr);
    // Over a direct buffer, whose put area takes the plain values without a call.
    explicit OStream(DirectBuf& buffer, Registry* registry = nullptr);
    ~OStream() override;

    // All n bytes; fewer taken set end of data and failure. True when all were taken.
    bool write(const void* source, std::size_t n);

    // A plain value as its raw bytes; a stream that is not good writes nothing.
    // Inlined whole: savers write many values in a row, and the call would cost more than the
    // copy.
    template <PlainValue T>
    [[gnu::always_inline]] OStream& operator<<(const T& value) {
        if (DirectBuf* direct = direct_buf();
            !(direct && good() && direct->put_direct(&value, sizeof value)))
            write_value_(&value, sizeof value);
        return *this;
    }
    // Plain values in a row, the bytes and failure rules of a chain of <<: over a direct buffer
    // with room for them all they go in as one block, with one check for the row.
    template <PlainValue... T>
    [[gnu::always_inline]] OStream& write_values(const T&... values) {
        constexpr std::size_t n = (sizeof(T) + ...);
        if (DirectBuf* direct = direct_buf(); direct && good()) {
            if (char* at = direct->take_put(n)) {
                ((std::memcpy(at, &values, sizeof values), at += sizeof values), ...);
                return *this;
            }
        }
        return (*this << ... << values);
    }
    // u32 byte count and the bytes.
    bool write_string(const char* data, std::size_t length);
    bool write_string(const std::string& text) { return write_string(text.data(), text.size()); }
    // u32 count of UTF-16 units and the units.
    bool write_wstring(const std::wstring& text);

    // An object record: the key, for an object new to the stream its class identity under the
    // class name and, on a framed stream, its body behind a back-patched length. A null object
    // is its key 0 alone; one written before, its key alone. By value: key 1, never remembered.
    // True when the stream is still good.
    bool write_object(const Object* object, const std::string& class_name, bool by_value = false);
    // As above under the stream name of the object's dynamic class.
    template <class T>
    bool write_object(const T* object) {
        return write_object(static_cast<const Object*>(object), runtime_class_name(object), false);
    }
    // A raw record: key, type identity, u32 size and a copy of the size bytes at data.
    bool write_field(const void* data, std::size_t size, const std::string& type_name,
                     bool by_value = false);

    // Before a handle is written: keeps its block, and so its object, alive while the stream
    // lives, so that no other object can take its address and key meanwhile. An object written
    // with two different blocks (a handle and a shared pointer, say) would come back with two
    // owners: that fails the stream and answers false.
    bool hold_handle(const Object* object, PtrRefs* counts);

    // Positions answer -1 without buffer or after a failure.
    std::streamoff tellp();
    std::streamoff seekp(std::streamoff position);

    // Writes the header of a file stream with the flags word; an output that cannot tell its
    // position is written unframed.
    void write_header();
    std::uint32_t header_length() const { return m_header_length; }

protected:
    OStream(std::streambuf* buffer, StreamBufEx* extended, Registry* registry);

    // Forgets the header and lets go of the objects of an earlier output.
    void reset_output_();

private:
    // The check before every value: true when the value may be written.
    bool begin_value_();
    // A plain value the buffer's own way, after the check.
    void write_value_(const void* source, std::size_t n);

    void release_held_();

    std::uint32_t m_header_length = 0; // bytes the header occupies; 0 when there is none
    std::unordered_map<const Object*, PtrRefs*> m_held; // blocks written, one reference each
};

} // namespace zorva::io
