// The necessary objects of the pairs play: the player clicks two objects that belong together,
// by title or by title and keys as the task mode says. The filling places num pairs (of the
// listed titles first), keeps the designer's other objects and fills a share of the rest.
#pragma once

#include "logic/marking/NecessaryObjects.h"
#include "logic/marking/PlayParams.h"
#include "zorva/factory/StreamName.h"

#include <string>
#include <vector>

namespace zorva::game::logic {

class NecessaryObjectsPairs : public NecessaryObjects {
public:
    NecessaryObjectsPairs() = default;
    explicit NecessaryObjectsPairs(SearchPairsTaskMode task_mode_) : task_mode(task_mode_) {}

    // The base, version byte 0, the task mode, the title keys. A damaged list keeps the titles
    // read before the first one that fails.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Ten fillings without random objects must each make exactly num pairs; this moves the
    // generator by their draws. The game is asked only for its object data.
    bool check_marking(Game& game, const std::vector<Place>& places) const override;
    bool check_marking(const ObjsDataManager& manager, const std::vector<Place>& places) const;
    // place_objs_taken is not used here.
    void generate_objs(GeneratedLevelObjs& result, Game& game, const std::vector<Place>& places,
                       const lib::IndexedFlags& place_objs_taken, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                       const std::vector<Place>& places, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const;
    // Every title has an object that is no item; the first that has none is reported.
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    // Raises "NOT IMPLEMENTED": the form is only read.
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const override;
    // The base attributes, "obj0", "obj1", … up to the first gap, then the "title_key" of every
    // "obj" child.
    void read_xml(const lumo::xml::XmlNodeReader& document, const std::string& path) override;
    // Each "obj" child's "score_group" goes to every place whose object shows its title; fewer
    // than two such places are reported.
    void apply_score_groups(const ObjsDataManager& objs_data_manager,
                            const lumo::xml::XmlNodeReader& document, const std::string& path,
                            std::list<Place>& places) const override;

    SearchPairsTaskMode task_mode = search_pairs_task_mode_titles; // what makes two objects a pair
    std::vector<std::string> title_keys;                           // in reading order
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsPairs,
                  "class zorva::game::logic::NecessaryObjectsPairs");
