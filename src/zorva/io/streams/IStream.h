// The reading object stream over any stream buffer: raw bytes, plain values, strings, positions
// and the header of file streams. Loaders read their data through it in the order they saved it;
// zorva::io::IFStream reads files, a bare IStream over a zorva::io::MemBuf reads the editor's
// undo snapshots (no header).
#pragma once

#include "zorva/io/streams/DirectBuf.h"
#include "zorva/io/streams/Object.h"
#include "zorva/io/streams/PlainValue.h"
#include "zorva/io/streams/Stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace zorva {
class AbstractFactory;
class PtrRefs;
} // namespace zorva

namespace zorva::io {

class Registry1;

class IStream : public virtual Stream {
public:
    // Neither buffer nor registry is owned; no header is read.
    explicit IStream(std::streambuf* buffer = nullptr, Registry* registry = nullptr);
    // Over a direct buffer, whose get area gives the plain values without a call.
    explicit IStream(DirectBuf& buffer, Registry* registry = nullptr);
    ~IStream() override;

    // Exactly n bytes; fewer set end of data and failure. True when all n arrived.
    bool read(void* destination, std::size_t n);
    // Up to n bytes: fewer set end of data, none at all failure too. Answers the count.
    std::size_t read_some(void* destination, std::size_t n);
    // As read_some on a good stream; otherwise sets failure and answers 0.
    std::size_t checked_read_some(void* destination, std::size_t n);

    // A plain value as its raw bytes; a stream that is not good gets the failure bit and leaves
    // the value as it was. Inlined whole, as the writing side.
    template <PlainValue T>
    [[gnu::always_inline]] IStream& operator>>(T& value) {
        DirectBuf* direct = good() ? direct_buf() : nullptr;
        if constexpr (std::is_same_v<T, bool>) {
            // Any byte but 0 is true: a stored 2 must not become a bool that is neither.
            unsigned char byte = 0;
            if ((direct && direct->get_direct(&byte, 1)) || (begin_value_() && read(&byte, 1)))
                value = byte != 0;
        } else if (!(direct && direct->get_direct(&value, sizeof value))) {
            read_value_(&value, sizeof value);
        }
        return *this;
    }
    // Plain values in a row, with the rules of a chain of >>: out of a direct buffer that holds
    // them all they come as one block, with one check for the row.
    template <PlainValue... T>
    [[gnu::always_inline]] IStream& read_values(T&... values) {
        constexpr std::size_t n = (sizeof(T) + ...);
        if (DirectBuf* direct = good() ? direct_buf() : nullptr) {
            if (const char* at = direct->take_get(n)) {
                ((take_value_(at, values), at += sizeof values), ...);
                return *this;
            }
        }
        return (*this >> ... >> values);
    }
    // Eight raw bytes into a value of that size (a vector of two floats), with the failure
    // rules of operator>>.
    template <class T>
    requires(sizeof(T) == 8 && std::is_trivially_copyable_v<T>) IStream& read_raw8(T& value) {
        if (begin_value_())
            read(&value, sizeof value);
        return *this;
    }
    // u32 byte count and the bytes. True when a string was read; the string is empty otherwise.
    bool read_string(std::string& text);
    // u32 count of UTF-16 units and the units.
    bool read_wstring(std::wstring& text);

    // An object record. A new object is made by the factory given, else by the one registered
    // under the class name read, and read by its own read operation; it belongs to the caller. A
    // back-reference answers the object read earlier under its key (null when that was skipped);
    // key 0 answers null. An object of a class without factory is skipped and lost (bit 8).
    Object* read_object_into(AbstractFactory* factory);
    // As read_object_into without factory, for a T: an object of another class fails the
    // stream and answers null.
    template <class T>
    T* read_object() {
        bool fresh = false;
        return read_object<T>(fresh);
    }
    // The same; fresh tells whether the object was made by this read rather than found under
    // its key.
    template <class T>
    T* read_object(bool& fresh) {
        Object* object = read_record_(nullptr, fresh);
        if (!object)
            return nullptr;
        if (T* typed = dynamic_cast<T*>(object))
            return typed;
        reject_object_(object, fresh);
        fresh = false;
        return nullptr;
    }
    // An object this read made that nothing came to own (its pointer's counts record failed):
    // its key is forgotten and it is destroyed. One a counts block holds stays with that block.
    void discard_unowned(const Object* object, bool fresh);
    // A raw record: a block made by the factory (which must hold capacity bytes) or, without
    // one, raw memory from zorva::Allocator, filled with the stored bytes. A back-reference
    // answers the block read earlier. A size larger than the block or than the data left fails
    // the stream and answers null.
    void* load_object(AbstractFactory* factory, std::size_t capacity = 0);
    // Reads a framed body's length and seeks past it. True when it did.
    bool skip_object();

    // After a handle's counts record (zorva/io/streams/ref_streams.h): the block for the object,
    // either the fresh one just made (taken and held while the stream lives) or the one read
    // earlier under that record; null for a null or skipped object. A record that does not fit the
    // object, a second block for one object, or one object read both as a handle and as a shared
    // pointer fails the stream and answers null.
    PtrRefs* take_counts(void* record, const Object* object, PtrRefs* created, bool for_shared);

    // The block of a handle read from this stream for the object; null when it has none, or
    // when the object was read for a shared pointer.
    PtrRefs* handle_counts(const Object* object) const;
    // Records the block of a handle made by the reader for an object read without a counts
    // record (a controller list's entry), so that a later reference to the object shares it.
    // The stream holds one reference while it lives. False (and the stream failed) when the
    // object has a block already.
    bool remember_handle_counts(const Object* object, PtrRefs* counts);

    // Objects read only through weak pointers, kept alive while the stream lives.
    using KeptObjects = std::set<std::shared_ptr<Object>, std::owner_less<std::shared_ptr<Object>>>;
    KeptObjects& kept_objects() { return m_kept_objects; }

    // Positions answer -1 without buffer or after a failure.
    std::streamoff tellg();
    std::streamoff seekg(std::streamoff position);
    // From the beginning, offset 0 is the first byte after the header.
    std::streamoff seekg(std::streamoff offset, std::ios_base::seekdir direction);
    // Back by n bytes from the read position, to read again a word that turned out to be no
    // version word; nothing moves on a stream that is not good or has no buffer.
    void step_back(std::streamoff n);
    // Bytes from the read position to the end of the data; -1 when the buffer cannot tell.
    std::streamoff bytes_left();

    // Recognises the header of a file stream and takes its flags; an input without one is read
    // as a legacy stream from where it started.
    void read_header();
    // Bytes the header occupies; 0 when there is none.
    std::uint32_t header_length() const { return m_header_length; }

protected:
    IStream(std::streambuf* buffer, StreamBufEx* extended, Registry* registry);

    // Forgets the header, the legacy registry and the records of an earlier input.
    void reset_input_();

private:
    template <PlainValue T>
    [[gnu::always_inline]] static void take_value_(const char* at, T& value) {
        if constexpr (std::is_same_v<T, bool>)
            value = *at != 0; // any byte but 0 is true, as operator>> reads it
        else
            std::memcpy(&value, at, sizeof value);
    }

    // Objects and raw blocks remembered under their keys; a back-reference must name a record of
    // the kind it is read as.
    struct ReadRecord {
        bool raw = false;                   // a raw record, not an object record
        AbstractFactory* factory = nullptr; // made the object; null for a skipped one
    };

    // The object record under read_object_into; fresh when the object was made here.
    Object* read_record_(AbstractFactory* factory, bool& fresh);
    // Makes the object, remembers it and reads its body; the object goes when that raises.
    Object* read_object_body_(AbstractFactory* factory, std::uint32_t key);
    // An object of the wrong class: the stream fails; one made here is forgotten and destroyed.
    void reject_object_(Object* object, bool fresh);
    // The object the last record made is forgotten under its key and destroyed.
    void destroy_last_made_(const Object* object);
    // The kind check of a back-reference; false (and the stream failed) when it does not fit.
    bool check_back_reference_(std::uint32_t key, bool raw);

    // The check before every value: true when the value may be read.
    bool begin_value_();
    // A plain value the buffer's own way, after the check.
    void read_value_(void* destination, std::size_t n);
    // Bytes from the buffer, with the state bits of an exception that the buffer raises.
    std::size_t get_bytes_(void* destination, std::size_t n);
    void drop_legacy_registry_();
    // n bytes appended to text, in slices, so that a damaged length cannot claim more memory
    // than the data holds.
    bool read_bytes_into_(std::string& text, std::size_t n);

    std::unique_ptr<Registry1> m_legacy_registry; // while reading a legacy input
    std::uint32_t m_header_length = 0;
    std::unordered_map<std::uint32_t, ReadRecord> m_read_records; // by object key
    // A counts block read, held by the stream until it goes.
    struct ReadCounts {
        PtrRefs* counts = nullptr;
        const Object* object = nullptr;
        bool handles = false; // read for a handle
        bool shared = false;  // read for a shared pointer
    };
    bool counts_refused_(const char* text);
    void release_counts_();

    std::unordered_map<void*, ReadCounts> m_read_counts;       // by the counts record's block
    std::unordered_map<const Object*, void*> m_counts_records; // the record of each object
    KeptObjects m_kept_objects;
    std::uint32_t m_last_key = 0;              // of the last object made by a record
    AbstractFactory* m_last_factory = nullptr; // the factory that made it
    Object* m_last_object = nullptr;           // that object
    void* m_last_made = nullptr;               // the same as the factory answered it
    void* m_made_ = nullptr;                   // the last object a factory made here
};

} // namespace zorva::io
