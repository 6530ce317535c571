// The task element that asks the player to carry loose objects (the moving ones) to the places
// where others (the appear ones) are to appear; its manager takes an item off as each pair is
// placed.
#pragma once

#include "logic/tasks/elements/TaskElementBase.h"
#include "zorva/factory/StreamName.h"

#include <vector>

namespace zorva::game::logic {

struct TaskElementPlaceObjects : TaskElementBase {
    // One pair to place.
    struct Item {
        BasicStrDup obj_appear_data_id; // the object that appears at the place
        BasicStrDup obj_moving_data_id; // the object carried there

        bool operator==(const Item&) const = default;
    };

    TaskElementPlaceObjects() : TaskElementBase(k_place_objects) {}

    void write(zorva::io::OStream& stream) const override;
    // Stops at the first item that fails, keeping those read before.
    void read(zorva::io::IStream& stream) override;
    void write_xml(lumo::xml::Node& node) const override;
    // An "item" child without both names is reported and skipped.
    void read_xml(const lumo::xml::Node& node) override;

    std::vector<Item> items; // in document order; at least one expected
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementPlaceObjects,
                  "struct zorva::game::logic::TaskElementPlaceObjects");
