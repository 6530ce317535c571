// The condition that the elements of a group have, on average, got far enough.
#pragma once

#include "logic/tasks/conditions/ConditionByTaskElements.h"
#include "zorva/factory/StreamName.h"

namespace zorva::game::logic {

class ConditionByTaskElementsGroupProgress : public ConditionByTaskElements {
public:
    // Version byte 0, the ConditionByTaskElements part, the id and the progress.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    void write_xml(lumo::xml::Node& node) const override;
    // False without "group_id"; "progress" 1 when absent, reported outside 0 to 1.
    bool read_xml(const lumo::xml::Node& node) override;

    // Met when every member is completed, otherwise when the average progress reaches the
    // required one, which for 1 needs completion. An empty group is met (reported).
    bool satisfied(const ConditionByTaskElements_CheckingData& data) const override;

    BasicStrDup group_id;  // the group looked at
    float progress = 1.0f; // required average, 0 to 1
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::ConditionByTaskElementsGroupProgress,
                  "class zorva::game::logic::ConditionByTaskElementsGroupProgress");
