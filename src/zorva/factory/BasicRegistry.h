// The tables shared by both forms of class registry; the forms differ only in how a class
// identity is spelled (zorva::io::Registry2 current, zorva::io::Registry1 legacy).
#pragma once

#include "zorva/factory/Registry.h"
#include "zorva/factory/fnv1_hash.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zorva::io {

class OStream;

class BasicRegistry : public Registry {
public:
    // Longest class name a reader accepts.
    static constexpr std::uint32_t k_max_name_length = 4096;

    void clear_objects() override;
    void clear_factories() override;

    bool write_object_header(OStream& stream, const void* object, const std::string& class_name,
                             bool by_value) override;
    bool read_object_header(IStream& stream, ObjectHolder& holder, std::uint32_t& key) override;
    void remember_object(void* object, std::uint32_t key) override;
    void forget_object(std::uint32_t key) override;
    bool skip_object_header(IStream& stream) override;

    // Writes the class identity of the name.
    virtual bool write_factory(OStream& stream, const std::string& class_name) = 0;
    // Reads a class identity; the factory for it, or null.
    virtual AbstractFactory* read_factory(IStream& stream, bool report_missing) = 0;

    int key_size() const { return m_key_size; }
    // Class ids run from 1 to this size.
    std::size_t class_count() const { return m_class_table.size(); }
    AbstractFactory* class_entry(std::uint32_t id) const;

protected:
    // Written only on a good stream; true when it went out.
    static bool write_u32_(OStream& stream, std::uint32_t value);
    // The name of length n that follows in the stream, looked up and given the next id.
    AbstractFactory* read_name_(IStream& stream, std::uint32_t n, bool report_missing);
    // An id outside the table: logged and the stream failed.
    void invalid_id_(IStream& stream, std::uint32_t id);
    // The id of a name written before; 0 when it is new.
    std::uint32_t written_id_(const std::string& class_name) const;
    void add_written_name_(const std::string& class_name);

private:
    int m_key_size = 4; // bytes a stream reserves to carry a key from header to body
    std::unordered_map<std::uint32_t, void*> m_read_objects;
    std::vector<AbstractFactory*> m_class_table; // index = class id - 1; null without factory
    // Keys of the objects written so far. A key is a per-stream counter, never an address, so
    // that it fits its 32 bits.
    std::unordered_map<const void*, std::uint32_t> m_written_objects;
    std::uint32_t m_next_key = 2;
    std::unordered_map<std::string, std::uint32_t, Fnv1Hash> m_class_ids; // for writing
};

} // namespace zorva::io
