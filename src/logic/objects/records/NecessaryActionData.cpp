/*
 * Builds the required action from two attributes below the given path, in one step.
 */
#include "logic/objects/records/NecessaryActionData.h"

#include "lumo/xml/XmlAttributesReader.h"

namespace zorva::game::logic {

NecessaryActionData read_necessary_action(const lumo::XmlAttributesReader& reader,
                                          const std::string& path) {
    // The braces fill the fields in declaration order, so the title must stay first.
    return {reader.value_or_empty(path + "/@title_key"),
            reader.value_or_empty(path + "/@dyn_obj_id")};
}

} // namespace zorva::game::logic
