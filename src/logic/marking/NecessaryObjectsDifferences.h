// The necessary objects of the differences play: the scene is shown twice, each place has one
// position per picture, and the filling decides which objects stand in both pictures and which
// in one only (the differences the player must find).
#pragma once

#include "logic/marking/NecessaryObjectsKind.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>
#include <vector>

namespace zorva::game::logic {

// The kind has no data of its own: its record is the base's frame alone, and its data is
// always correct.
class NecessaryObjectsDifferences : public NecessaryObjectsKind {
public:
    // The number of differences wanted.
    std::int32_t task_list_elements_need() const { return num; }

    // Accepted when the designer fixed num objects; otherwise the empty places must take the
    // rest from distinct objects.
    bool check_marking(const ObjsDataManager& manager,
                       const std::vector<Place>& places) const override;
    void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                       const std::vector<Place>& places, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsDifferences,
                  "class zorva::game::logic::NecessaryObjectsDifferences");
