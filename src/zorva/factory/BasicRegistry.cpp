/*
 * Writes and reads the headers that stand before objects in a stream, so that a shared object is
 * stored once and later references carry only its key. The class follows the key when the object
 * is new or unshared. Writer and reader number classes separately, from 1 in order of first
 * appearance, so both must meet the same names in the same order.
 */
#include "zorva/factory/BasicRegistry.h"

#include "zorva/factory/AbstractFactory.h"
#include "zorva/factory/RegistryErrors.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

namespace zorva::io {

namespace {

LogChannel g_io_errors("zorva.io", 1, 0);
LogChannel g_io_warnings("zorva.io", 2, 0);

bool read_u32_(IStream& stream, std::uint32_t& value) {
    stream >> value;
    return !stream.fail();
}

} // namespace

bool BasicRegistry::write_u32_(OStream& stream, std::uint32_t value) {
    if (!stream.good())
        return false;
    stream << value;
    return !stream.fail();
}

void BasicRegistry::clear_objects() {
    m_read_objects.clear();
    m_written_objects.clear();
}

void BasicRegistry::clear_factories() {
    m_class_table.clear();
    m_class_ids.clear();
}

// Null has two meanings: an id out of range, or a class whose name was read but has no factory.
AbstractFactory* BasicRegistry::class_entry(std::uint32_t id) const {
    return id >= 1 && id <= m_class_table.size() ? m_class_table[id - 1] : nullptr;
}

// True tells the caller to write the object's body. Null and already written objects need only
// their key, so they answer false, as a failed stream does. by_value is tested first: it writes
// k_unshared_key even for a known object and leaves no record.
bool BasicRegistry::write_object_header(OStream& stream, const void* object,
                                        const std::string& class_name, bool by_value) {
    auto written = object ? m_written_objects.find(object) : m_written_objects.end();
    bool known = written != m_written_objects.end();
    std::uint32_t key = by_value  ? k_unshared_key
                        : !object ? k_null_key
                        : known   ? written->second
                                  : m_next_key;
    if (stream.good())
        stream << key;
    if (stream.fail())
        return false;
    if (!by_value && (!object || known))
        return false;
    if (!write_factory(stream, class_name))
        return false;
    if (!by_value) {
        m_written_objects.emplace(object, m_next_key);
        // A counter that wraps past the top resumes at 2, so 0 and 1 are not handed out.
        if (++m_next_key < 2)
            m_next_key = 2;
    }
    return true;
}

// True means a body follows, though holder.factory may still be null. On false, a known object is
// in holder.object; a null or unreadable key leaves the holder as it was.
bool BasicRegistry::read_object_header(IStream& stream, ObjectHolder& holder, std::uint32_t& key) {
    key = k_null_key;
    std::uint32_t read_key = k_null_key;
    if (!read_u32_(stream, read_key) || read_key == k_null_key)
        return false;
    key = read_key;
    if (read_key != k_unshared_key) {
        auto known = m_read_objects.find(read_key);
        if (known != m_read_objects.end()) {
            holder.object = known->second;
            return false;
        }
    }
    AbstractFactory* factory = read_factory(stream, holder.factory == nullptr);
    if (!holder.factory)
        holder.factory = factory;
    return true;
}

void BasicRegistry::remember_object(void* object, std::uint32_t key) {
    if (key != k_unshared_key)
        m_read_objects[key] = object;
}

void BasicRegistry::forget_object(std::uint32_t key) {
    if (key != k_unshared_key)
        m_read_objects.erase(key);
}

bool BasicRegistry::skip_object_header(IStream& stream) {
    std::uint32_t key = k_null_key;
    if (!read_u32_(stream, key) || key == k_null_key)
        return false;
    // A known key has no class after it, so reading one would eat into the data that follows.
    if (key != k_unshared_key && m_read_objects.count(key))
        return true;
    read_factory(stream, false);
    return true;
}

AbstractFactory* BasicRegistry::read_name_(IStream& stream, std::uint32_t n, bool report_missing) {
    if (n < 1 || n > k_max_name_length) {
        g_io_errors.message("Invalid factory name length (") << n << ")." << std::endl;
        InvalidFactoryNameLengthError detail(n);
        stream.setstate(Stream::k_failure, &detail);
        return nullptr;
    }
    std::string name(n, '\0');
    if (!stream.read(name.data(), n)) {
        g_io_errors.message("Reading factory name failed.") << std::endl;
        return nullptr;
    }
    AbstractFactory* factory = find_factory(name);
    // A missing factory is stored as null to keep the numbering: if the second of three names is
    // unknown, the third still gets id 3.
    m_class_table.push_back(factory);
    if (!factory && report_missing)
        g_io_warnings.message("`") << name << "' factory not found." << std::endl;
    return factory;
}

void BasicRegistry::invalid_id_(IStream& stream, std::uint32_t id) {
    std::uint32_t count = static_cast<std::uint32_t>(m_class_table.size());
    g_io_errors.message("Invalid factory id (")
        << id << ") while loading object. There are " << count << " factories loaded at the time."
        << std::endl;
    InvalidFactoryIdError detail(id, count);
    stream.setstate(Stream::k_failure, &detail);
}

std::uint32_t BasicRegistry::written_id_(const std::string& class_name) const {
    auto found = m_class_ids.find(class_name);
    return found != m_class_ids.end() ? found->second : 0;
}

void BasicRegistry::add_written_name_(const std::string& class_name) {
    // size() is taken before the insert, so ids start at 1 and 0 is left for written_id_ to mean
    // not yet written.
    m_class_ids.emplace(class_name, static_cast<std::uint32_t>(m_class_ids.size() + 1));
}

} // namespace zorva::io
