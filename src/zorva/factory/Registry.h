// The class registry of one object stream: which objects were written already (a second
// occurrence becomes a back-reference), which were read under which object key, and which
// class names were spelled out under which class id. The stream's record operations call it.
#pragma once

#include <cstdint>
#include <string>

namespace zorva {
class AbstractFactory;
}

namespace zorva::io {

class IStream;
class OStream;

// What a record header read gives: the object (remembered, for a back-reference) and its
// factory. The caller fills the factory when it knows it; the registry fills what is missing.
struct ObjectHolder {
    void* object = nullptr;
    AbstractFactory* factory = nullptr;
};

class Registry {
public:
    // Object keys with a meaning of their own.
    static constexpr std::uint32_t k_null_key = 0;
    static constexpr std::uint32_t k_unshared_key = 1; // written by value, never remembered

    Registry() = default;
    virtual ~Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    virtual void clear() {
        clear_objects();
        clear_factories();
    }
    // Forgets every read object key and every written object.
    virtual void clear_objects() = 0;
    // Forgets the class id table and the class name ids.
    virtual void clear_factories() = 0;

    // Writes the key and, for an object new to the stream, its class identity. True when the
    // caller must write the record's content.
    virtual bool write_object_header(OStream& stream, const void* object,
                                     const std::string& class_name, bool by_value) = 0;
    // Reads the key and, for an object new to the stream, its class identity. True when the
    // caller must read the record's content; a back-reference puts its object into the holder.
    virtual bool read_object_header(IStream& stream, ObjectHolder& holder, std::uint32_t& key) = 0;
    virtual void remember_object(void* object, std::uint32_t key) = 0;
    virtual void forget_object(std::uint32_t key) = 0;
    // Reads past a record header; true when a record's content follows or it was known.
    virtual bool skip_object_header(IStream& stream) = 0;
};

} // namespace zorva::io
