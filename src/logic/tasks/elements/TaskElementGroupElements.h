// The task element made of other task elements: one entry of the task list stands for its
// members, each a whole element with its own conditions, and is completed when they are. It may
// be tied to a base object shown with it, and it carries the layout of the members' pictures,
// fanned out by angle or stacked in a column.
#pragma once

#include "logic/tasks/elements/TaskElementBase.h"
#include "zorva/factory/StreamName.h"
#include "zorva/math/Vector2.h"

#include <memory>
#include <vector>

namespace zorva::game::logic {

struct ItemsPlacementByAngle {
    bool inited = false;       // the placement is given
    float item_0_angle = 0.0f; // the first member's picture
    float items_dangle = 0.0f; // added for each further member

    bool operator==(const ItemsPlacementByAngle&) const = default;
};

struct ItemsPlacementByY {
    bool inited = false;                                    // the placement is given
    float item_0_y = 0.0f;                                  // the first member's picture
    float items_dy = 0.0f;                                  // added for each further member
    math::Vector2<float> items_positions_scale{1.0f, 1.0f}; // applied to the members' positions

    bool operator==(const ItemsPlacementByY&) const = default;
};

struct TaskElementGroupElements : TaskElementBase {
    TaskElementGroupElements() : TaskElementBase(k_group_elements) {}

    // Version 1; the members as shared references.
    void write(zorva::io::OStream& stream) const override;
    // Version 0 has no shift and keeps the one there was. A member that is a group still being
    // read (a record naming the group among its own members) is reported and dropped: it would
    // make the group own itself.
    void read(zorva::io::IStream& stream) override;
    std::string dump() const override;
    void write_xml(lumo::xml::Node& node) const override;
    // Exactly one placement is expected; a member that is a group is reported and kept.
    void read_xml(const lumo::xml::Node& node) override;

    std::string title_skin_path;             // the group's title text
    BasicStrDup base_obj_data_id;            // cannot be taken while the group runs
    math::Vector2<float> items_drawer_shift; // where the members' pictures are drawn
    bool hide_base_obj_and_appear_with_task_element = false;
    std::vector<std::shared_ptr<TaskElementBase>> elements; // the members; never null
    ItemsPlacementByAngle items_placement_by_angle;
    ItemsPlacementByY items_placement_by_y;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementGroupElements,
                  "struct zorva::game::logic::TaskElementGroupElements");
