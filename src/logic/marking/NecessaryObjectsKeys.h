// The necessary objects of the by-keys play: groups of objects that carry given keys, each with
// the number of objects the task asks for. The filling places each group's objects (the
// designer's first), lists them in a groups task list, then fills further places at random.
#pragma once

#include "logic/marking/NecessaryObjects.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "zorva/factory/StreamName.h"

#include <vector>

namespace zorva::game::logic {

class NecessaryObjectsKeys : public NecessaryObjects {
public:
    NecessaryObjectsKeys() = default;

    // The base, version byte 0, the groups (each: version byte 0, title key, count, keys). A
    // damaged list keeps the groups read before the first one that fails; a negative count of
    // objects reads as 0 (reported).
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Whether the empty places can always take the objects each group still needs beside the
    // designer's; the game is asked only for its object data.
    bool check_marking(Game& game, const std::vector<Place>& places) const override;
    bool check_marking(const ObjsDataManager& manager, const std::vector<Place>& places) const;
    // Places each group's objects, the designer's first, then the designer's others and a
    // share of random ones; thins what is not everpresent. place_objs_taken is not used here.
    void generate_objs(GeneratedLevelObjs& result, Game& game, const std::vector<Place>& places,
                       const lib::IndexedFlags& place_objs_taken, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                       const std::vector<Place>& places, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const;
    // Every group has an object that is no item with all its keys; the first that has none is
    // reported on the information channel with a dump of its keys.
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    // Raises "NOT IMPLEMENTED": the form is only read.
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const override;
    // The base attributes, then every "group" child with both "title_key" and "num", its keys
    // from "key0", "key1", … up to the first gap.
    void read_xml(const lumo::xml::XmlNodeReader& document, const std::string& path) override;

    // KeysGroup::num_objs is the number of objects the task asks of the group.
    std::vector<KeysGroup> groups; // in reading order
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsKeys,
                  "class zorva::game::logic::NecessaryObjectsKeys");
