// The necessary objects of the differences play: objects that differ between the two halves of the
// scene.
#pragma once

#include "logic/marking/NecessaryObjects.h"
#include "zorva/factory/StreamName.h"

namespace zorva::game::logic {

class NecessaryObjectsDifferences : public NecessaryObjects {
public:
    NecessaryObjectsDifferences() = default;
    // The XML form is only read: writing it raises "NOT IMPLEMENTED". Until this play's
    // filling is built, the marking check and the filling raise it too, and the data always
    // counts as usable.
    bool check_marking(Game& game, const std::vector<Place>& places) const override;
    void generate_objs(GeneratedLevelObjs& result, Game& game, const std::vector<Place>& places,
                       const lib::IndexedFlags& place_objs_taken, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const override;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsDifferences,
                  "class zorva::game::logic::NecessaryObjectsDifferences");
