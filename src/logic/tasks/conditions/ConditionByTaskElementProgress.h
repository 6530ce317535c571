// The condition that one task element, named by its id, has got far enough.
#pragma once

#include "logic/tasks/conditions/ConditionByTaskElements.h"
#include "zorva/factory/StreamName.h"

namespace zorva::game::logic {

class ConditionByTaskElementProgress : public ConditionByTaskElements {
public:
    // The base part, version byte 1, the ConditionByTaskElements part (which holds the base part
    // again), the id and the progress. Stored saves have that form.
    void write(zorva::io::OStream& stream) const override;
    // The second delay read wins; version 0 has neither it nor the part around it.
    void read(zorva::io::IStream& stream) override;

    void write_xml(lumo::xml::Node& node) const override;
    // False without "task_element_id"; "progress" 1 when absent, reported outside 0 to 1.
    bool read_xml(const lumo::xml::Node& node) override;

    // A required progress of 1 is met only by a completed element.
    bool satisfied(const ConditionByTaskElements_CheckingData& data) const override;

    BasicStrDup task_element_id; // the element looked at
    float progress = 1.0f;       // required, 0 to 1
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::ConditionByTaskElementProgress,
                  "class zorva::game::logic::ConditionByTaskElementProgress");
