// The task element that shows a picture of the object to find: the game takes an object whose
// current presentation is the element's. The picture's rotation and mirroring live only in the
// binary record; the level files have no place for them.
#pragma once

#include "logic/tasks/elements/TaskElementBase.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>

namespace zorva::game::logic {

struct TaskElementObjByImage : TaskElementBase {
    TaskElementObjByImage() : TaskElementBase(k_obj_by_image) {}

    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;
    std::string dump() const override;
    // The rotation and mirroring are reported when set, and lost.
    void write_xml(lumo::xml::Node& node) const override;
    // Attributes for the rotation and mirroring are reported and not read.
    void read_xml(const lumo::xml::Node& node) override;

    BasicStrDup presentation_data_id;          // the presentation whose picture is shown
    std::int32_t representation_type = 0;      // a RepresentationType; 4 names none
    float representation_angle = 0.0f;         // rotation of the shown picture
    bool representation_reflected_hor = false; // mirrored left to right
    bool representation_reflected_ver = false; // mirrored top to bottom
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementObjByImage,
                  "struct zorva::game::logic::TaskElementObjByImage");
