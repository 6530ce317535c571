/*
 * Stores (time, value) keys as children numbered from 0 and interpolates between keys held in a
 * map. Reader and writer use the same names, so the numbering must have no gaps.
 */
#include "lib/converters/time_value_keys.h"

#include "lib/converters/key_values.h"
#include "lib/gui_services/value_texts.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"

#include <iterator>

namespace zorva::game::lib {

bool read_time_value_keys(TimeValueKeys& keys, const lumo::XmlAttributesReader& reader,
                          const std::string& path) {
    // The old keys go first, so a number that raises midway leaves just the keys read before it.
    keys.clear();
    for (int n = 0;; ++n) {
        std::string key = path + "/key_" + std::to_string(n);
        // With key_0, key_1 and key_3 present, reading stops at 2 and key_3 is ignored.
        if (!reader.exist(key + "/@time") || !reader.exist(key + "/@value"))
            return true;
        keys.emplace_back(float_by_key_string(reader, key + "/@time"),
                          float_by_key_string(reader, key + "/@value"));
    }
}

void write_time_value_keys(const TimeValueKeys& keys, lumo::xml::Node& node) {
    for (std::size_t n = 0; n < keys.size(); ++n) {
        lumo::xml::NodePtr child = lumo::xml::add_child(node, "key_" + std::to_string(n));
        lumo::xml::set_attribute_narrow(*child, "time", gui::float_to_string(keys[n].first));
        lumo::xml::set_attribute_narrow(*child, "value", gui::float_to_string(keys[n].second));
    }
}

float value_at_time(const std::map<float, float>& keys, float time) {
    if (keys.empty())
        return 0.0f;
    // This finds the first key later than the time, so a time equal to a key's has that key as its
    // previous one and gets its exact value.
    const auto next = keys.upper_bound(time);
    if (next == keys.begin())
        return next->second;
    if (next == keys.end())
        return keys.rbegin()->second;
    const auto previous = std::prev(next);
    // Keys (0, 1) and (10, 3) at time 4 give 1 + 4 * 2 / 10 = 1.8. Times in a map are distinct, so
    // the divisor is not 0.
    return previous->second + (time - previous->first) * (next->second - previous->second) /
                                  (next->first - previous->first);
}

} // namespace zorva::game::lib
