// The necessary objects of the by-keys play: groups of objects that carry given keys, each with
// the number of objects the task asks for. The filling places each group's objects (the
// designer's first), lists them in a groups task list, then fills further places at random.
#pragma once

#include "logic/marking/NecessaryObjectsKind.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "zorva/factory/StreamName.h"

#include <vector>

namespace zorva::game::logic {

class NecessaryObjectsKeys : public NecessaryObjectsKind {
public:
    // Whether the empty places can always take the objects each group still needs beside the
    // designer's.
    bool check_marking(const ObjsDataManager& manager,
                       const std::vector<Place>& places) const override;
    // Places each group's objects, the designer's first, then the designer's others and a
    // share of random ones; thins what is not everpresent.
    void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                       const std::vector<Place>& places, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    // Every group has an object that is no item with all its keys; the first that has none is
    // reported on the information channel with a dump of its keys.
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;

    // KeysGroup::num_objs is the number of objects the task asks of the group.
    std::vector<KeysGroup> groups; // in reading order

private:
    // The groups count their own objects: num is kept as it is read.
    bool num_is_count_() const override { return false; }
    // The groups, each: version byte 0, title key, count, keys. A negative count of objects
    // reads as 0 (reported).
    void write_own_(zorva::io::OStream& stream) const override;
    void read_own_(zorva::io::IStream& stream) override;
    // Every "group" child with both "title_key" and "num", its keys from "key0", "key1", … up
    // to the first gap; a negative num of a group as in the record.
    void read_own_xml_(const lumo::xml::Node* node) override;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsKeys,
                  "class zorva::game::logic::NecessaryObjectsKeys");
