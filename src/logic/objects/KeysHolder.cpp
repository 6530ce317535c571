/*
 * Reads, writes and compares a sorted set of text keys. The XML form numbers the keys from 0
 * without gaps, while the stream form puts a version byte and a count before them. Both readers
 * clear the set first, so they replace keys and do not merge them.
 */
#include "logic/objects/KeysHolder.h"

#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <cstdint>

namespace zorva::game::logic {

namespace {

LogChannel g_keys_log("Logic.KeysHolder", 4, 0);

std::string key_name_(std::size_t n) {
    return "key" + std::to_string(n);
}

} // namespace

bool KeysHolder::contains_all(const KeysHolder& other) const {
    // std::includes needs both ranges sorted the same way, which the two sets guarantee. It walks
    // them once, side by side.
    return std::includes(m_keys.begin(), m_keys.end(), other.m_keys.begin(), other.m_keys.end());
}

void KeysHolder::read_xml(const lumo::xml::Node& node) {
    m_keys.clear();
    // The first missing number ends the list: with key0, key1 and key3 present, key3 is not read.
    for (std::size_t n = 0;; ++n) {
        const std::wstring* value = lumo::xml::find_attribute(node, key_name_(n));
        if (!value)
            return;
        // The numbers are not kept: key0="b" and key1="a" are written back as key0="a" and
        // key1="b", and a repeated text takes one number.
        m_keys.insert(to_narrow_string(*value));
    }
}

void KeysHolder::write_xml(lumo::xml::Node& node) const {
    std::size_t n = 0;
    for (const std::string& key : m_keys) {
        std::string key_name = key_name_(n++);
        ZORVA_EXPECT_MSG(!lumo::xml::find_attribute(node, key_name),
                         "!xml_node.attribute(key_name)");
        lumo::xml::set_attribute_narrow(node, key_name, key);
    }
}

void KeysHolder::write(io::OStream& stream) const {
    stream << std::uint8_t(0) << static_cast<std::int32_t>(m_keys.size());
    for (const std::string& key : m_keys)
        stream.write_string(key);
}

void KeysHolder::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    // Cleared before the count is read, so a failing count leaves the holder empty and not with
    // its old keys.
    m_keys.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string key;
        if (!stream.read_string(key))
            return;
        m_keys.insert(std::move(key));
    }
}

void KeysHolder::dump() const {
    g_keys_log.message("Dumping keys...") << std::endl;
    for (const std::string& key : m_keys)
        g_keys_log.message(key) << std::endl;
}

} // namespace zorva::game::logic
