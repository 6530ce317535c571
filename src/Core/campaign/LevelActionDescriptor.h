// One step of a campaign level: a hidden-object game, a quest dialog, a mini-game, a scenario
// screen, a comic or an a3d animation, read from one action node of the campaign file. The
// campaign keeps each level's steps in order, the level-action runner starts them, and the
// campaign progress asks which level files the step plays.
#pragma once

#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::game::logic {
struct LevelDataFiles;
}

namespace zorva::game::core {

class CampaignBase;

// What one kind of step needs, read from the attributes below the action's node path.
class LevelActionData {
public:
    virtual ~LevelActionData();
    // False, the fields untouched, when a required attribute is missing.
    virtual bool load(const lumo::XmlAttributesReader& attributes, const std::string& path) = 0;
};

class LevelActionData_Dialog : public LevelActionData {
public:
    bool load(const lumo::XmlAttributesReader& attributes, const std::string& path) override;

    std::string id;
    std::string background_level;            // "/dialogs/" and the level name, or empty
    std::vector<unsigned int> need_for_open; // "need_for_open_" 0, 1, ... up to the first gap
};

class LevelActionData_ScenarioAction : public LevelActionData {
public:
    bool load(const lumo::XmlAttributesReader& attributes, const std::string& path) override;

    std::string id;
    std::string image;
};

class LevelActionData_MiniGame : public LevelActionData {
public:
    bool load(const lumo::XmlAttributesReader& attributes, const std::string& path) override;

    std::string mini_game_type;
    std::string id;
};

class LevelActionData_Game : public LevelActionData {
public:
    bool load(const lumo::XmlAttributesReader& attributes, const std::string& path) override;

    std::string fname; // the level's name in the levels folder
};

class LevelActionData_Comics : public LevelActionData {
public:
    bool load(const lumo::XmlAttributesReader& attributes, const std::string& path) override;

    std::string images_folder;
    std::string fragments_skin_path;
};

class LevelActionData_animation_a3d : public LevelActionData {
public:
    bool load(const lumo::XmlAttributesReader& attributes, const std::string& path) override;

    std::string id;
};

struct LevelActionDescriptor {
    // The words of "type", in this order.
    enum Type : std::int32_t {
        dialog = 0,
        scenario_action = 1,
        mini_game = 2,
        game = 3,
        comics = 4,
        animation_a3d = 5,
    };

    // False, nothing changed, without a "type"; an unknown word raises. A kind that lacks a
    // required attribute is reported and answers false.
    bool load(const lumo::XmlAttributesReader& attributes, const std::string& path);

    std::int32_t type = dialog;
    std::shared_ptr<const LevelActionData> data; // shared by the copies, never changed
};

using LevelActionList = std::vector<LevelActionDescriptor>;

// One step of one level, as the level-action runner and the game actions carry it.
class LevelActionID {
public:
    LevelActionID() = default;
    LevelActionID(const BasicStrDup& level_id, unsigned int level_action_index)
        : m_level_id(level_id), m_level_action_index(level_action_index) {}

    const BasicStrDup& level_id() const { return m_level_id; }
    unsigned int level_action_index() const { return m_level_action_index; }

private:
    BasicStrDup m_level_id;                // pooled, as the campaign made it
    unsigned int m_level_action_index = 0; // 0-based among the level's actions
};

// The files of the level that a game or dialog step plays; four empty names for a step the
// level does not have.
logic::LevelDataFiles level_data_files_of_action(const CampaignBase& campaign,
                                                 const LevelActionID& level_action_id);

} // namespace zorva::game::core
