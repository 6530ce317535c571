/*
 * Reads plain values, strings, object records and raw records from a stream buffer and reports
 * trouble through state bits. For a record the registry reads the header and tells a
 * back-reference from a new record; a new object is made by its factory and entered under its key
 * before its body is read, so bodies can nest and refer back. m_read_records tells object records
 * from raw ones, while m_read_counts and m_counts_records together tie a counts block to its
 * object until release_counts_. Where the input has a header, read_header comes first, since it
 * settles flags, registry and header length.
 */
#include "zorva/io/streams/IStream.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/factory/Allocator.h"
#include "zorva/factory/Registry1.h"
#include "zorva/log/LogChannel.h"
#include "zorva/refs/PtrRefs.h"

#include "platform/core/codepage.h"

#include <algorithm>
#include <cstring>

namespace zorva::io {

namespace {

// Strings are read in slices of this size, so that memory follows the data actually present.
constexpr std::size_t k_string_slice = 64 * 1024;
constexpr std::uint32_t k_no_string = 0xFFFFFFFFu;
// A frame length of this value switches off the length check after a body and makes skip_object
// fail.
constexpr std::uint32_t k_unknown_length = 0xFFFFFFFFu;

LogChannel g_io_errors("zorva.io", 1, 0);
LogChannel g_io_warnings("zorva.io", 2, 0);

} // namespace

IStream::IStream(std::streambuf* buffer, Registry* registry) : Stream(buffer, nullptr, registry) {}

IStream::IStream(DirectBuf& buffer, Registry* registry) : Stream(&buffer, nullptr, registry) {
    set_direct_(&buffer);
}

IStream::IStream(std::streambuf* buffer, StreamBufEx* extended, Registry* registry)
    : Stream(buffer, extended, registry) {}

IStream::~IStream() {
    drop_legacy_registry_();
    release_counts_();
}

void IStream::release_counts_() {
    m_kept_objects.clear();
    // Moved out first, so that whatever a release sets off meets empty tables and not an entry
    // whose reference is already given back. A moved-from map has unspecified content, hence the
    // clear that follows.
    auto held = std::move(m_read_counts);
    m_read_counts.clear();
    m_counts_records.clear();
    for (auto& [record, entry] : held)
        entry.counts->release();
}

void IStream::drop_legacy_registry_() {
    // The stream's pointer goes before the registry it points to, or it would dangle. A different
    // registry set in the meantime stays.
    if (m_legacy_registry && registry() == m_legacy_registry.get())
        set_registry_(nullptr, false);
    m_legacy_registry.reset();
}

void IStream::reset_input_() {
    m_header_length = 0;
    drop_legacy_registry_();
    m_read_records.clear();
    release_counts_();
    drop_boost_registry_();
    m_last_key = 0;
    m_last_factory = nullptr;
    m_last_object = nullptr;
    m_last_made = nullptr;
}

std::size_t IStream::get_bytes_(void* destination, std::size_t n) {
    if (!rdbuf() || n == 0)
        return 0;
    try {
        return static_cast<std::size_t>(
            rdbuf()->sgetn(static_cast<char*>(destination), static_cast<std::streamsize>(n)));
    } catch (...) {
        set_state_(rdstate() | k_no_buffer | k_failure);
        throw;
    }
}

// Does not look at the state first; begin_value_ does that for values. With 8 bytes asked and 5
// left, the 5 are already in the destination when the failure is set.
bool IStream::read(void* destination, std::size_t n) {
    if (n == 0)
        return true;
    if (get_bytes_(destination, n) < n) {
        setstate(k_end_of_data | k_failure);
        return false;
    }
    return true;
}

std::size_t IStream::read_some(void* destination, std::size_t n) {
    std::size_t count = get_bytes_(destination, n);
    // With 10 bytes asked and 4 left, this call answers 4 and sets only end of data; the next one
    // gets 0 and sets failure as well.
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

void IStream::read_value_(void* destination, std::size_t n) {
    if (begin_value_())
        read(destination, n);
}

bool IStream::begin_value_() {
    // End of data alone is enough to refuse, so a value read after a short read_some fails even
    // though that call did not.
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
            // A length of 150000 comes as 65536, 65536 and 18928 bytes. A damaged length fails at
            // the first slice the data cannot fill, and the text is left empty rather than half
            // read.
            std::size_t slice = std::min(n, k_string_slice);
            std::size_t at = text.size();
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
    // The marker counts as a successful read, so a caller cannot tell it from a stored string of
    // length 0.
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
    // The count is widened before it is doubled: with a 64-bit size_t, 0x80000000 units ask for
    // 0x100000000 bytes instead of wrapping to 0.
    if (!read_bytes_into_(bytes, std::size_t(count) * 2))
        return false;
    std::u16string units(count, u'\0');
    // Low byte first: the bytes E9 00 give 0x00E9. Without the casts to unsigned char, a signed E9
    // would spread its sign into the high byte and give 0xFFE9.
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

// Counts from the start of the buffer, header included. With a 24-byte header at the buffer's
// start, seekg(24) reaches the same byte as seekg(0, beg).
std::streamoff IStream::seekg(std::streamoff position) {
    if (!rdbuf() || fail() || position < 0)
        return -1;
    return rdbuf()->pubseekpos(position, std::ios_base::in);
}

std::streamoff IStream::seekg(std::streamoff offset, std::ios_base::seekdir direction) {
    if (!rdbuf() || fail())
        return -1;
    if (direction == std::ios_base::beg)
        offset += m_header_length;
    return rdbuf()->pubseekoff(offset, direction, std::ios_base::in);
}

void IStream::step_back(std::streamoff n) {
    if (!rdbuf() || !good())
        return;
    seekg(-n, std::ios_base::cur);
}

std::streamoff IStream::bytes_left() {
    std::streamoff here = tellg();
    if (here < 0)
        return -1;
    std::streamoff end = rdbuf()->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // Back by a seek from the start: the archive's buffer has no absolute seek.
    std::streamoff back = rdbuf()->pubseekoff(here, std::ios_base::beg, std::ios_base::in);
    // The read position is lost if the way back failed, so the stream must not go on reading. The
    // return goes straight to the buffer because seekg from the beginning would add the header
    // length.
    if (back != here) {
        setstate(k_failure);
        return -1;
    }
    // A buffer that cannot seek to its end answered -1 above, which is below here and so comes out
    // as -1.
    return end < here ? -1 : end - here;
}

void IStream::read_header() {
    std::streamoff start = rdbuf() ? tellg() : -1;
    // Frame checks and skips compare positions, so a stream that cannot tell its position does
    // without frames.
    if (start < 0)
        flags(flags() & ~k_flag_framed);
    drop_legacy_registry_();

    // The trial read of the first four bytes leaves no trace when they are missing.
    char head[k_header_text_size];
    std::uint32_t saved_state = rdstate();
    std::uint32_t saved_mask = exceptions();
    bool have_four = false;
    // A short input sets end of data and failure, which this mask does not let raise; an input of
    // under four bytes can therefore still be taken as a legacy one.
    set_exceptions_(k_no_buffer);
    try {
        have_four = read(head, 4);
    } catch (...) {
        set_exceptions_(saved_mask);
        throw;
    }
    set_state_(saved_state);
    set_exceptions_(saved_mask);

    if (have_four && std::memcmp(head, k_header_text, 4) == 0) {
        std::size_t rest = read_some(head + 4, k_header_text_size - 4);
        if (rest == k_header_text_size - 4 &&
            std::memcmp(head + 4, k_header_text + 4, k_header_text_size - 4) == 0) {
            std::uint32_t file_flags = 0;
            if (!read(&file_flags, sizeof file_flags))
                return;
            // Whether there are frames is decided by the file, not by the flags set on this
            // stream; k_flag_local is never taken from the file. The other flags of both sides are
            // joined.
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
    m_legacy_registry = std::make_unique<Registry1>();
    set_registry_(m_legacy_registry.get(), false);
    flags(flags() & ~k_flag_framed);
    // Goes back over the bytes the header trial consumed, as they are legacy data. Without a known
    // start that is impossible, and the stream fails.
    if (start < 0 || rdbuf()->pubseekpos(start, std::ios_base::in) != start) {
        TextualErrorInfo detail("Failed to open legacy stream.");
        setstate(k_failure, &detail);
    }
}

} // namespace zorva::io

namespace zorva::io {

Object* IStream::read_object_into(AbstractFactory* factory) {
    bool fresh = false;
    return read_record_(factory, fresh);
}

Object* IStream::read_record_(AbstractFactory* factory, bool& fresh) {
    fresh = false;
    Registry& registry = ensure_registry();
    ObjectHolder holder;
    holder.factory = factory;
    std::uint32_t key = Registry::k_null_key;
    // False means there is no body to read: a null key, a failed header, or a back-reference whose
    // object the registry has put into the holder.
    if (!registry.read_object_header(*this, holder, key)) {
        if (key == Registry::k_null_key || fail() || !check_back_reference_(key, false))
            return nullptr;
        // The kind check has found an object record under this key, so the stored pointer is not
        // that of a raw block.
        return static_cast<Object*>(holder.object);
    }
    if (fail())
        return nullptr;
    if (!holder.factory) {
        skip_object();
        // The key is kept with a null object, and its record counts as an object record, so later
        // references to the skipped object answer null instead of failing the stream.
        registry.remember_object(nullptr, key);
        if (key != Registry::k_unshared_key)
            m_read_records[key] = ReadRecord{};
        g_io_warnings.message("Object skipped.") << std::endl;
        setstate(k_object_lost);
        return nullptr;
    }
    Object* object = read_object_body_(holder.factory, key);
    fresh = object != nullptr;
    // Set only after the body, because records read inside it have set these fields for their own
    // objects; now they describe the outer one.
    m_last_key = key;
    m_last_factory = holder.factory;
    m_last_object = object;
    m_last_made = m_made_;
    return object;
}

Object* IStream::read_object_body_(AbstractFactory* factory, std::uint32_t key) {
    bool framed = (flags() & k_flag_framed) != 0;
    std::uint32_t length = 0;
    std::streamoff start = -1;
    if (framed) {
        *this >> length;
        if (fail())
            return nullptr;
        // Taken after the length word, so that only the body is measured: with length 20 and start
        // 104, the body must end at 124.
        start = tellg();
    }
    // The factory's own pointer is kept beside the Object pointer, as the two may differ in
    // address and destroy must get the one create_obj answered.
    void* made = factory->create_obj();
    m_made_ = made;
    Object* object = made ? factory->to_object(made) : nullptr;
    if (!object) {
        // A factory of a class that cannot read itself has nothing to fill.
        factory->destroy(made);
        TextualErrorInfo detail("Object: factory makes no serialisable object.");
        setstate(k_failure, &detail);
        return nullptr;
    }
    // Remembered before its body is read, so that references to it inside resolve.
    Registry& registry = ensure_registry();
    registry.remember_object(object, key);
    if (key != Registry::k_unshared_key)
        m_read_records[key] = ReadRecord{false, factory};
    try {
        object->read(*this);
        std::streamoff end = framed ? tellg() : -1;
        if (framed && length != k_unknown_length && start >= 0 && end >= 0 &&
            end - start != std::streamoff(length)) {
            std::string text = "Object: " + factory->name() + " - " +
                               (end - start > std::streamoff(length) ? "loaded more than must"
                                                                     : "loaded less than must");
            log_error.message(text) << std::endl;
            // The object is still answered and stays under its key unless setstate raises, in
            // which case the handler below destroys it.
            setstate(k_no_buffer | k_failure);
        }
    } catch (...) {
        // The key is forgotten before the object is destroyed, so no later reference can find a
        // dead object.
        registry.forget_object(key);
        m_read_records.erase(key);
        factory->destroy(made);
        throw;
    }
    // The objects read inside made their own storage since.
    m_made_ = made;
    return object;
}

void IStream::destroy_last_made_(const Object* object) {
    ensure_registry().forget_object(m_last_key);
    m_read_records.erase(m_last_key);
    // Destroyed only on a match, because m_last_factory and m_last_made belong to that one object.
    // Clearing the pointers afterwards keeps a second call from destroying it twice.
    if (object == m_last_object) {
        m_last_factory->destroy(m_last_made);
        m_last_object = nullptr;
        m_last_made = nullptr;
    }
}

void IStream::reject_object_(Object* object, bool fresh) {
    // Comes before setstate, so that an exception raised there cannot leave the object behind
    // without an owner.
    if (fresh)
        destroy_last_made_(object);
    TextualErrorInfo detail("Object of an unexpected class.");
    setstate(k_failure, &detail);
}

void IStream::discard_unowned(const Object* object, bool fresh) {
    if (fresh && object && object == m_last_object && !m_counts_records.count(object))
        destroy_last_made_(object);
}

bool IStream::check_back_reference_(std::uint32_t key, bool raw) {
    // A key without a record fails too. If key 7 was read by load_object, reading a reference to 7
    // as an object is refused, and the other way round.
    auto record = m_read_records.find(key);
    if (record != m_read_records.end() && record->second.raw == raw)
        return true;
    TextualErrorInfo detail("Reference to a record of another kind.");
    setstate(k_failure, &detail);
    return false;
}

void* IStream::load_object(AbstractFactory* factory, std::size_t capacity) {
    Registry& registry = ensure_registry();
    ObjectHolder holder;
    holder.factory = factory;
    std::uint32_t key = Registry::k_null_key;
    if (!registry.read_object_header(*this, holder, key)) {
        if (key == Registry::k_null_key || fail() || !check_back_reference_(key, true))
            return nullptr;
        return holder.object;
    }
    if (fail())
        return nullptr;
    std::uint32_t size = 0;
    *this >> size;
    if (fail())
        return nullptr;
    // A factory's block is only as large as its caller says; raw memory only as large as the
    // data that can still fill it.
    std::streamoff left = holder.factory ? 0 : bytes_left();
    // A size equal to the limit passes: with a capacity of 16, a stored size of 16 is read and 17
    // is refused. Without a factory, an unknown rest of the data refuses even size 0.
    if (holder.factory ? size > capacity : left < 0 || std::streamoff(size) > left) {
        TextualErrorInfo detail("Raw record larger than its block.");
        setstate(k_failure, &detail);
        return nullptr;
    }
    void* block = holder.factory ? holder.factory->create_obj() : Allocator::allocate(size);
    // A block must go back to whichever side made it, the factory or the Allocator.
    auto discard = [&] {
        if (holder.factory)
            holder.factory->destroy(block);
        else
            Allocator::deallocate(block);
    };
    bool complete = false;
    try {
        complete = block && read(block, size);
    } catch (...) {
        discard();
        throw;
    }
    if (!complete) {
        discard();
        return nullptr;
    }
    // Entered only once it is filled, unlike an object: raw bytes are copied without reading
    // nested records, so nothing inside needs the key, and a failed read has nothing to forget.
    registry.remember_object(block, key);
    if (key != Registry::k_unshared_key)
        m_read_records[key] = ReadRecord{true, holder.factory};
    return block;
}

bool IStream::skip_object() {
    std::uint32_t length = 0;
    *this >> length;
    if (fail())
        return false;
    const char* problem = nullptr;
    if (!(flags() & k_flag_framed)) {
        problem = "Failed to skip object.";
    } else if (length == k_unknown_length) {
        problem = "Data length is not available for skipping.";
    } else {
        std::streamoff here = tellg();
        std::streamoff left = bytes_left();
        // The length is compared before seeking, since some buffers, files among them, seek past
        // their end without complaint. A length of 100 with 60 bytes left is refused here.
        if (here < 0 || left < std::streamoff(length) ||
            rdbuf()->pubseekoff(length, std::ios_base::cur, std::ios_base::in) !=
                here + std::streamoff(length))
            problem = "Seek failed while skipping data.";
    }
    if (!problem)
        return true;
    g_io_errors.message(problem) << std::endl;
    setstate(k_failure);
    return false;
}

} // namespace zorva::io

namespace zorva::io {

bool IStream::counts_refused_(const char* text) {
    TextualErrorInfo detail(text);
    setstate(k_failure, &detail);
    return false;
}

PtrRefs* IStream::take_counts(void* record, const Object* object, PtrRefs* created,
                              bool for_shared) {
    // The record is the address of a use count. If it is that of created, the block is new;
    // otherwise it must be one that m_read_counts already knows.
    bool fresh = created && record && record == created->use_count_address();
    // A skipped object leaves its handle empty; an object without counts would have no owner.
    if (!object) {
        // A fresh block that is refused is destroyed here, so the caller must not touch it after a
        // null answer.
        if (fresh)
            created->destroy();
        return nullptr;
    }
    if (!record) {
        counts_refused_("Object without its counts.");
        return nullptr;
    }
    if (fresh) {
        if (m_counts_records.count(object)) {
            created->destroy();
            counts_refused_("Object read with two counts blocks.");
            return nullptr;
        }
        // Writers store 0; whatever a damaged file says instead must not become a count.
        created->set_use_count(0);
        // The stream's own reference, given back by release_counts_. It keeps the block alive even
        // when the handles read so far are gone.
        created->add_ref();
        m_read_counts[record] = ReadCounts{created, object, !for_shared, for_shared};
        m_counts_records[object] = record;
        return created;
    }
    auto found = m_read_counts.find(record);
    // Sharing another object's block would let the handles of one object decide the life of the
    // other.
    if (found == m_read_counts.end() || found->second.object != object) {
        counts_refused_("Counts record of another object.");
        return nullptr;
    }
    ReadCounts& entry = found->second;
    // The first reading fixes the kind. An object first read for a handle is refused for a shared
    // pointer, since two independent owners would each destroy it.
    if (for_shared ? entry.handles : entry.shared) {
        counts_refused_("Object read both as a handle and as a shared pointer.");
        return nullptr;
    }
    return entry.counts;
}

PtrRefs* IStream::handle_counts(const Object* object) const {
    auto record = m_counts_records.find(object);
    // Looks up the record by object, then the block by record; both tables are filled together.
    if (record == m_counts_records.end())
        return nullptr;
    auto found = m_read_counts.find(record->second);
    if (found == m_read_counts.end() || !found->second.handles)
        return nullptr;
    return found->second.counts;
}

bool IStream::remember_handle_counts(const Object* object, PtrRefs* counts) {
    if (!object || !counts)
        return true;
    // Refused before add_ref, so a failed call leaves the block's count unchanged.
    if (m_counts_records.count(object))
        return counts_refused_("Object read with two counts blocks.");
    // The same key take_counts looks up, so a later counts record naming this address finds the
    // block.
    void* record = counts->use_count_address();
    counts->add_ref();
    m_read_counts[record] = ReadCounts{counts, object, true, false};
    m_counts_records[object] = record;
    return true;
}

} // namespace zorva::io
