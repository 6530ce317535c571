// The base of a level's automatic filling: each play-parameter set holds one kind, chosen by its
// play mode, which reads its part of the level description, checks its own data and the
// designer's marking, fills the level (objects to create and the task list) and hands per-object
// score groups to the marking places. The base keeps the two values every kind shares.
#pragma once

#include "logic/objects/records/ObjCreationData.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo::xml {
class XmlNodeReader;
}
namespace zorva::game::lib {
class IndexedFlags;
}

namespace zorva::game::logic {

class Game;
class ObjsDataManager;
class Place;
class TaskList;

// What a filling gives the level game: the records of the objects to create, in the order added,
// and the task list of the play mode.
struct GeneratedLevelObjs {
    std::list<ObjCreationData> objs;
    std::shared_ptr<TaskList> task_list;
};

class NecessaryObjects : public zorva::io::Object {
public:
    NecessaryObjects() = default;
    NecessaryObjects(const NecessaryObjects&) = default;
    NecessaryObjects& operator=(const NecessaryObjects&) = default;

    // Version byte 0, num, output_group; each kind follows with its own.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Whether the filling can always fill the level from these places as the set asks; what
    // stands in the way is logged.
    virtual bool check_marking(Game& game, const std::vector<Place>& places) const = 0;
    // Fills the result from the places; place_objs_taken holds, per place, whether its object
    // was taken in another level sharing the objects file.
    virtual void generate_objs(GeneratedLevelObjs& result, Game& game,
                               const std::vector<Place>& places,
                               const lib::IndexedFlags& place_objs_taken,
                               float random_filling_percentage,
                               float not_everpresent_objects_percentage) const = 0;
    // Whether the kind's own data can be used with these object data; what is wrong is logged.
    virtual bool is_data_correct(const ObjsDataManager& objs_data_manager) const = 0;
    // "num" then "output_group" on the node at the path, made when missing.
    virtual void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const;
    // Both values from the node's attributes; a missing node or attribute is reported and
    // leaves both as they were.
    virtual void read_xml(const lumo::xml::XmlNodeReader& document, const std::string& path);
    // Hands the score groups the description gives to the places; nothing in the base.
    virtual void apply_score_groups(const ObjsDataManager& objs_data_manager,
                                    const lumo::xml::XmlNodeReader& document,
                                    const std::string& path, std::list<Place>& places) const;

    std::int32_t num = 0;          // task elements the filling puts into the task list
    std::int32_t output_group = 0; // the task list's group they go to: 0 main, 1 bonus

protected:
    // The game's object data, which is all the kinds ask of the game; null (reported) when the
    // game has none.
    static const ObjsDataManager* game_objs_data(const Game& game);
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjects,
                  "class zorva::game::logic::NecessaryObjects");
