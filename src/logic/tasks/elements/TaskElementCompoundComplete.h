// The task element that asks the player to complete a compound object: the parts of a compound
// presentation are found and set into it. The task list may draw the parts with it, fanned out
// by angle.
#pragma once

#include "logic/tasks/elements/TaskElementBase.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>

namespace zorva::game::logic {

struct TaskElementCompoundComplete : TaskElementBase {
    TaskElementCompoundComplete() : TaskElementBase(k_compound_complete) {}

    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;
    std::string dump() const override;
    void write_xml(lumo::xml::Node& node) const override;
    // Without "item_representation_type" the parts show as contours, not as made (original).
    void read_xml(const lumo::xml::Node& node) override;

    BasicStrDup presentation_data_id;          // the compound presentation to complete
    bool draw_items = false;                   // the parts are drawn with the element
    std::int32_t item_representation_type = 3; // a RepresentationType; 3 original
    float item_0_angle = 0.0f;                 // the first part's picture
    float items_dangle = 0.0f;                 // added for each further part
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementCompoundComplete,
                  "struct zorva::game::logic::TaskElementCompoundComplete");
