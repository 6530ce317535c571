// A value that changes over time as a list of (time, value) keys, in file order: the lighting
// animations and the rain's darkening read theirs this way. Below a node the keys are the
// children "key_0", "key_1", ... with the attributes "time" and "value". value_at_time reads the
// value between the keys, for the light sources' intensity.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::lib {

using TimeValueKey = std::pair<float, float>; // time, value
using TimeValueKeys = std::vector<TimeValueKey>;

// Replaces the list with the keys under the path, up to the first key without both
// attributes; a time or value that is not a number raises. True, also for no keys.
bool read_time_value_keys(TimeValueKeys& keys, const lumo::XmlAttributesReader& reader,
                          const std::string& path);
// Appends one child per key; the node's other children stay.
void write_time_value_keys(const TimeValueKeys& keys, lumo::xml::Node& node);

// Linear between the two keys around the time, the first key's value before it and the last
// key's after it; 0 without keys.
float value_at_time(const std::map<float, float>& keys, float time);

} // namespace zorva::game::lib
