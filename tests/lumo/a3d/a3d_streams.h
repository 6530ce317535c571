// Object streams over memory for the a3d tests: byte fixtures in little-endian order, a record
// written and read back through the registered factories, and the text the main log gained.
#pragma once

#include "lumo/a3d/g/ControlledObj.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/Object.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace a3d_test {

// The bytes of a committed file of tests/fixtures/a3d; empty when it is missing.
inline std::string a3d_fixture(const std::string& name) {
    std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/a3d/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class Bytes {
public:
    Bytes& u8(std::uint8_t value) {
        m_bytes += static_cast<char>(value);
        return *this;
    }
    Bytes& u16(std::uint16_t value) { return raw_(&value, 2); }
    Bytes& u32(std::uint32_t value) { return raw_(&value, 4); }
    Bytes& i32(std::int32_t value) { return raw_(&value, 4); }
    Bytes& f32(float value) { return raw_(&value, 4); }
    Bytes& floats(std::initializer_list<float> values) {
        for (float value : values)
            f32(value);
        return *this;
    }
    // u32 length, then the text.
    Bytes& name(const std::string& text) {
        u32(static_cast<std::uint32_t>(text.size()));
        m_bytes += text;
        return *this;
    }
    Bytes& bytes(const std::string& more) {
        m_bytes += more;
        return *this;
    }
    // An object record new to the stream, with its class spelled out and its framed body.
    Bytes& object(std::uint32_t key, const std::string& class_name, const std::string& body) {
        return u32(key)
            .u32(0)
            .name(class_name)
            .u32(static_cast<std::uint32_t>(body.size()))
            .bytes(body);
    }
    // The same with a class id written before.
    Bytes& object_by_id(std::uint32_t key, std::uint32_t id, const std::string& body) {
        return u32(key).u32(id).u32(static_cast<std::uint32_t>(body.size())).bytes(body);
    }
    // The counts record of a handle; the first one spells out "long".
    Bytes& counts(std::uint32_t key, std::uint32_t long_id = 0) {
        u32(key).u32(long_id);
        if (long_id == 0)
            name("long");
        return u32(4).u32(0);
    }
    const std::string& str() const { return m_bytes; }
    operator const std::string&() const { return m_bytes; }

private:
    Bytes& raw_(const void* data, std::size_t n) {
        m_bytes.append(static_cast<const char*>(data), n);
        return *this;
    }
    std::string m_bytes;
};

// A memory buffer with both streams over it; reading starts at the first byte written.
struct Memory {
    zorva::io::MemBuf buffer;
    std::unique_ptr<zorva::io::OStream> out = std::make_unique<zorva::io::OStream>(&buffer);
    std::unique_ptr<zorva::io::IStream> in = std::make_unique<zorva::io::IStream>(&buffer);

    explicit Memory(const std::string& bytes = {}) {
        buffer.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string contents() { return std::string(buffer.block(), buffer.data_size()); }
};

// The bytes the object's own record writes.
inline std::string record_of(const zorva::io::Object& object) {
    Memory memory;
    object.write(*memory.out);
    return memory.contents();
}

// Reads the object's own record from the bytes; the stream's state is given back.
inline std::uint32_t read_record(zorva::io::Object& object, const std::string& bytes,
                                 std::uint32_t exceptions = 0) {
    Memory memory(bytes);
    memory.in->exceptions(exceptions);
    object.read(*memory.in);
    return memory.in->rdstate();
}

// The dynamic classes of an object's controllers, front to back.
inline std::vector<const std::type_info*> controller_kinds(const zorva::g::ControlledObj& object) {
    std::vector<const std::type_info*> types;
    for (const auto& entry : object.controllers())
        types.push_back(&typeid(*entry.get()));
    return types;
}

} // namespace a3d_test
