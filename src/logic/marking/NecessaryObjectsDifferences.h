// The necessary objects of the differences play: the scene is shown twice, each place has one
// position per picture, and the filling decides which objects stand in both pictures and which
// in one only (the differences the player must find).
#pragma once

#include "logic/marking/NecessaryObjects.h"
#include "zorva/factory/StreamName.h"

namespace zorva::game::logic {

class NecessaryObjectsDifferences : public NecessaryObjects {
public:
    NecessaryObjectsDifferences() = default;

    // The base and one version byte 0; the byte read is not tested.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // The number of differences wanted.
    std::int32_t task_list_elements_need() const { return num; }

    // Accepted when the designer fixed num objects; otherwise the empty places must take the
    // rest from distinct objects. The game is asked only for its object data.
    bool check_marking(Game& game, const std::vector<Place>& places) const override;
    bool check_marking(const ObjsDataManager& manager, const std::vector<Place>& places) const;
    // place_objs_taken is not used here.
    void generate_objs(GeneratedLevelObjs& result, Game& game, const std::vector<Place>& places,
                       const lib::IndexedFlags& place_objs_taken, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                       const std::vector<Place>& places, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const;
    // Always true: the kind has no data of its own.
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    // Raises "NOT IMPLEMENTED": the form is only read.
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const override;
    // The base attributes only; a negative num reads as 0 (reported).
    void read_xml(const lumo::xml::XmlNodeReader& document, const std::string& path) override;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsDifferences,
                  "class zorva::game::logic::NecessaryObjectsDifferences");
