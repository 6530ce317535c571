// The necessary objects of the pairs play: pairs of objects the player finds together, matched as
// the task mode says.
#pragma once

#include "logic/marking/NecessaryObjects.h"
#include "logic/marking/PlayParams.h"
#include "zorva/factory/StreamName.h"

namespace zorva::game::logic {

class NecessaryObjectsPairs : public NecessaryObjects {
public:
    NecessaryObjectsPairs() = default;
    explicit NecessaryObjectsPairs(SearchPairsTaskMode task_mode_) : task_mode(task_mode_) {}
    // The XML form is only read: writing it raises "NOT IMPLEMENTED". Until this play's
    // filling is built, the marking check and the filling raise it too, and the data always
    // counts as usable.
    bool check_marking(Game& game, const std::vector<Place>& places) const override;
    void generate_objs(GeneratedLevelObjs& result, Game& game, const std::vector<Place>& places,
                       const lib::IndexedFlags& place_objs_taken, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const override;

    SearchPairsTaskMode task_mode = search_pairs_task_mode_titles; // what makes two objects a pair
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsPairs,
                  "class zorva::game::logic::NecessaryObjectsPairs");
