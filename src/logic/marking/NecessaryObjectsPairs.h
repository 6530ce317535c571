// The necessary objects of the pairs play: the player clicks two objects that belong together,
// by title or by title and keys as the task mode says. The filling places num pairs (of the
// listed titles first), keeps the designer's other objects and fills a share of the rest.
#pragma once

#include "logic/marking/NecessaryObjectsKind.h"
#include "logic/marking/PlayParams.h"
#include "zorva/factory/StreamName.h"

#include <string>
#include <vector>

namespace zorva::game::logic {

class NecessaryObjectsPairs : public NecessaryObjectsKind {
public:
    NecessaryObjectsPairs() = default;
    explicit NecessaryObjectsPairs(SearchPairsTaskMode task_mode_) : task_mode(task_mode_) {}

    // Ten fillings without random objects must each make exactly num pairs; this moves the
    // generator by their draws.
    bool check_marking(const ObjsDataManager& manager,
                       const std::vector<Place>& places) const override;
    void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                       const std::vector<Place>& places, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    // Every title has an object that is no item; the first that has none is reported.
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    // Each "obj" child's "score_group" goes to every place whose object shows its title; fewer
    // than two such places are reported.
    void apply_score_groups(const ObjsDataManager& objs_data_manager,
                            const lumo::xml::XmlNodeReader& document, const std::string& path,
                            std::list<Place>& places) const override;

    SearchPairsTaskMode task_mode = search_pairs_task_mode_titles; // what makes two objects a pair
    std::vector<std::string> title_keys;                           // in reading order

private:
    // The task mode, then the title keys.
    void write_own_(zorva::io::OStream& stream) const override;
    void read_own_(zorva::io::IStream& stream) override;
    // "obj0", "obj1", … up to the first gap, then the "title_key" of every "obj" child.
    void read_own_xml_(const lumo::xml::Node* node) override;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsPairs,
                  "class zorva::game::logic::NecessaryObjectsPairs");
