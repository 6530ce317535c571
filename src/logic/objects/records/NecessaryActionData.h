// The action a level's play parameters require before the level may complete: the title of a
// task and the dynamic object it concerns. Either text empty means nothing is required.
#pragma once

#include <string>

namespace zorva::lumo {
class XmlAttributesReader;
}

namespace zorva::game::logic {

struct NecessaryActionData {
    std::string title_key;
    std::string dyn_obj_id;

    bool operator==(const NecessaryActionData&) const = default;
};

// path + "/@title_key" and path + "/@dyn_obj_id" of the level description; a missing key
// gives an empty text.
NecessaryActionData read_necessary_action(const lumo::XmlAttributesReader& reader,
                                          const std::string& path);

} // namespace zorva::game::logic
