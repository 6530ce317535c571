/*
 * Reads three separate key lists, positions, angles and alphas, from XML, moves them through a
 * binary stream and works out the time span they cover together. The lists share the same
 * templates, and overloads for the key and value types choose how a single entry is handled. In
 * the stream the lists follow one another in a fixed order that writing and reading must share.
 */
#include "logic/objdata/presentations/AnimationKeys.h"

#include "lib/converters/vector_strings.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>
#include <cstdint>

namespace zorva::game::logic {

namespace {

using Range = std::pair<float, float>;

// A range whose end lies before its start means that there are no keys. A single key at 2 gives
// {2, 2}, which is not empty.
constexpr Range k_empty_range{1.0f, -1.0f};
// What a list reserves before its keys arrive: a damaged count must not claim memory.
constexpr std::int32_t k_reserve_limit = 64;

bool range_empty_(const Range& range) {
    return range.second < range.first;
}

// The first time must replace the empty range whole: stretching {1, -1} to 5 would give {1, 5}
// instead of {5, 5}.
void extend_(Range& range, float t) {
    if (range_empty_(range))
        range = {t, t};
    else if (t < range.first)
        range.first = t;
    else if (t > range.second)
        range.second = t;
}

template <class Key>
void merge_list_(Range& range, const std::vector<Key>& keys) {
    if (keys.empty())
        return;
    // Just the first and last key are looked at, so the keys must be in time order: times 0, 5, 3
    // would give {0, 3}.
    Range list = k_empty_range;
    extend_(list, keys.front().time);
    extend_(list, keys.back().time);
    extend_(range, list.first);
    extend_(range, list.second);
}

void write_key_(io::OStream& stream, const AnimationKeys::PositionKey& key) {
    stream << std::uint8_t(0) << key.time << key.value.x << key.value.y;
}

void write_key_(io::OStream& stream, const AnimationKeys::ValueKey& key) {
    stream << std::uint8_t(0) << key.time << key.value;
}

void read_key_(io::IStream& stream, AnimationKeys::PositionKey& key) {
    std::uint8_t version = 0;
    stream >> version >> key.time >> key.value.x >> key.value.y;
}

void read_key_(io::IStream& stream, AnimationKeys::ValueKey& key) {
    std::uint8_t version = 0;
    stream >> version >> key.time >> key.value;
}

template <class Key>
void write_list_(io::OStream& stream, const std::vector<Key>& keys) {
    stream << static_cast<std::int32_t>(keys.size());
    for (const Key& key : keys)
        write_key_(stream, key);
}

// False means that the stream no longer stands at the start of the next list; the keys read before
// the failure stay.
template <class Key>
bool read_list_(io::IStream& stream, std::vector<Key>& keys) {
    keys.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return false;
    keys.reserve(static_cast<std::size_t>(std::min(count, k_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        Key key;
        read_key_(stream, key);
        // Tested after each key, so a count larger than the data ends at the first missing key.
        if (stream.fail())
            return false;
        keys.push_back(key);
    }
    return true;
}

// A position is a float pair; angles and alphas take the number the text starts with.
void read_value_(const std::string& text, math::Point2<float>& value) {
    lib::Vector2F pair = lib::vector2f_from_string(text, true);
    value = {pair.x, pair.y};
}

void read_value_(const std::string& text, float& value) {
    value = lib::leading_float(text);
}

template <class Key>
void read_xml_list_(std::vector<Key>& keys, const lumo::XmlAttributesReader& reader,
                    const std::string& path) {
    keys.clear();
    for (int i = 0;; ++i) {
        std::string point = path + "/point" + std::to_string(i);
        std::string time_key = point + "/@time";
        std::string value_key = point + "/@value";
        // Both attributes are needed: a point with a time but no value ends the list just as a
        // missing number does.
        if (!reader.exist(time_key) || !reader.exist(value_key))
            return;
        Key key;
        key.time = reader.get<float>(time_key, 0.0f);
        read_value_(reader.value_or_empty(value_key), key.value);
        keys.push_back(key);
    }
}

} // namespace

// Lists over 0 to 2 and 1 to 5 give {0, 5}. Without any keys the result is {1, -1}, so check
// is_empty before using it as a span.
std::pair<float, float> AnimationKeys::time_range() const {
    Range range = k_empty_range;
    merge_list_(range, positions);
    merge_list_(range, angles);
    merge_list_(range, alphas);
    return range;
}

bool AnimationKeys::is_empty() const {
    return range_empty_(time_range());
}

void AnimationKeys::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    read_xml_list_(positions, reader, path + "/positions");
    read_xml_list_(angles, reader, path + "/angles");
    read_xml_list_(alphas, reader, path + "/alphas");
}

void AnimationKeys::write(io::OStream& stream) const {
    stream << std::uint8_t(0);
    write_list_(stream, positions);
    write_list_(stream, angles);
    write_list_(stream, alphas);
}

void AnimationKeys::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    // All three are cleared first because the chain below may stop early, and old angles or alphas
    // must not remain beside new positions.
    positions.clear();
    angles.clear();
    alphas.clear();
    if (read_list_(stream, positions) && read_list_(stream, angles))
        read_list_(stream, alphas);
}

} // namespace zorva::game::logic
