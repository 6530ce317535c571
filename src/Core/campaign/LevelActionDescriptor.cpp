/*
 * Reads one step of a level from the campaign file and later finds the level files that such a
 * step needs. LevelActionDescriptor::load maps the type word to a number, creates the data object
 * for that type and lets it read its own attributes. level_data_files_of_action goes the other
 * way: it looks the action up in the campaign, casts the data back according to the stored type
 * and builds a level path from it. Type and data must therefore agree.
 */
#include "Core/campaign/LevelActionDescriptor.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/objdata/small_readers.h"
#include "logic/marking/LevelMarkingData.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <initializer_list>

namespace zorva::game::core {

namespace {

// Whether every attribute of the list exists below the path.
bool all_exist_(const lumo::XmlAttributesReader& attributes, const std::string& path,
                std::initializer_list<const char*> names) {
    // Only presence is tested, so an attribute with an empty value passes. The loaders call this
    // before they assign anything, which leaves their object unchanged when they return false.
    for (const char* name : names)
        if (!attributes.exist(path + "/@" + name))
            return false;
    return true;
}

std::string text_(const lumo::XmlAttributesReader& attributes, const std::string& path,
                  const char* name) {
    return attributes.value_or_empty(path + "/@" + name);
}

std::shared_ptr<LevelActionData> make_data_(std::int32_t type) {
    switch (type) {
    case LevelActionDescriptor::dialog:
        return std::make_shared<LevelActionData_Dialog>();
    case LevelActionDescriptor::scenario_action:
        return std::make_shared<LevelActionData_ScenarioAction>();
    case LevelActionDescriptor::mini_game:
        return std::make_shared<LevelActionData_MiniGame>();
    case LevelActionDescriptor::game:
        return std::make_shared<LevelActionData_Game>();
    case LevelActionDescriptor::comics:
        return std::make_shared<LevelActionData_Comics>();
    // Stands for the animation_a3d type, but it also catches any number without a case of its own:
    // a new type needs a case here, or it silently gets the animation's data.
    default:
        return std::make_shared<LevelActionData_animation_a3d>();
    }
}

} // namespace

LevelActionData::~LevelActionData() = default;

bool LevelActionData_Dialog::load(const lumo::XmlAttributesReader& attributes,
                                  const std::string& path) {
    if (!all_exist_(attributes, path, {"id"}))
        return false;
    id = text_(attributes, path, "id");
    const std::string level = lumo::xml::value_by_path(attributes, path + "/@background_level", "");
    // The folder is added only to a real name: "room1" becomes "/dialogs/room1", while an empty
    // name stays empty and does not turn into the bare folder.
    background_level = level.empty() ? std::string() : "/dialogs/" + level;
    // Collected in a local list and moved in at the end, so loading the same object again replaces
    // the old numbers instead of adding to them.
    std::vector<unsigned int> needed;
    // The condition is optional: without need_for_open_0 the list stays empty and the load still
    // succeeds.
    for (int n = 0;; ++n) {
        const std::string key = path + "/@need_for_open_" + to_string_int(n);
        if (!attributes.exist(key))
            break;
        needed.push_back(attributes.get<unsigned int>(key, 0));
    }
    need_for_open = std::move(needed);
    return true;
}

bool LevelActionData_ScenarioAction::load(const lumo::XmlAttributesReader& attributes,
                                          const std::string& path) {
    if (!all_exist_(attributes, path, {"id", "image"}))
        return false;
    id = text_(attributes, path, "id");
    image = text_(attributes, path, "image");
    return true;
}

bool LevelActionData_MiniGame::load(const lumo::XmlAttributesReader& attributes,
                                    const std::string& path) {
    if (!all_exist_(attributes, path, {"mini_game_type", "id"}))
        return false;
    mini_game_type = text_(attributes, path, "mini_game_type");
    id = text_(attributes, path, "id");
    return true;
}

bool LevelActionData_Game::load(const lumo::XmlAttributesReader& attributes,
                                const std::string& path) {
    if (!all_exist_(attributes, path, {"fname"}))
        return false;
    fname = text_(attributes, path, "fname");
    return true;
}

bool LevelActionData_Comics::load(const lumo::XmlAttributesReader& attributes,
                                  const std::string& path) {
    if (!all_exist_(attributes, path, {"images_folder", "fragments_skin_path"}))
        return false;
    images_folder = text_(attributes, path, "images_folder");
    fragments_skin_path = text_(attributes, path, "fragments_skin_path");
    return true;
}

bool LevelActionData_animation_a3d::load(const lumo::XmlAttributesReader& attributes,
                                         const std::string& path) {
    if (!all_exist_(attributes, path, {"id"}))
        return false;
    id = text_(attributes, path, "id");
    return true;
}

bool LevelActionDescriptor::load(const lumo::XmlAttributesReader& attributes,
                                 const std::string& path) {
    // The position of a word becomes the stored type, so the order must match the values of the
    // type constants; a word inserted in the middle would shift every type after it.
    static constexpr const char* k_words[] = {"dialog", "scenario_action", "mini_game",
                                              "game",   "comics",          "animation_a3d"};
    const std::string type_key = path + "/@type";
    // A missing type is the normal end of an action list, so it returns false without a report.
    if (!attributes.exist(type_key))
        return false;
    const std::string word = attributes.value_or_empty(type_key);
    std::int32_t found = -1;
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(std::size(k_words)); ++t)
        if (word == k_words[t]) {
            found = t;
            break;
        }
    // A word that is present but unknown raises instead of ending the list, since a quiet stop
    // would drop this action and all after it. The type and data members are still untouched at
    // this point.
    if (found < 0)
        raise_runtime_error(SourcePosition{".\\Core\\LevelActionDescriptor", 49,
                                           "zorva::game::core::LevelActionDescriptor::load"},
                            "Did not find type: " + word + " LevelAction::path = " + path);
    type = found;
    std::shared_ptr<LevelActionData> loaded = make_data_(found);
    // Both pointers share one object, so what load fills in below is seen through data. If that
    // load fails, the descriptor keeps its type and the unfilled data; read_actions_ discards such
    // a descriptor.
    data = loaded;
    const bool data_loaded = loaded->load(attributes, path);
    // A known type that lacks a required attribute is reported, unlike a missing type. The false
    // still ends the caller's list, so the actions after it are not read.
    ZORVA_EXPECT(data_loaded);
    return data_loaded;
}

// Only dialogs and games have level files: a dialog through its background level, a game through
// its fname.
logic::LevelDataFiles level_data_files_of_action(const CampaignBase& campaign,
                                                 const LevelActionID& level_action_id) {
    const LevelActionList& actions = campaign.level_actions(level_action_id.level_id());
    // An unknown level gives an empty list, for which every index is out of range, so that case
    // also ends here, after the campaign's own report.
    if (level_action_id.level_action_index() >= actions.size()) {
        ZORVA_EXPECT_MSG(false, "level_action_id.level_action_index() < level.actions.size()");
        return {};
    }
    const LevelActionDescriptor& level_action = actions[level_action_id.level_action_index()];
    // Stays empty when the type has no level or the cast fails; the name is still passed on at the
    // end, so those cases are reported but do not return early.
    std::string level_name;
    if (level_action.type == LevelActionDescriptor::dialog) {
        // The cast gives null both for missing data and for data of another class, so the one
        // check covers a descriptor whose type and data disagree.
        const auto* dialog = dynamic_cast<const LevelActionData_Dialog*>(level_action.data.get());
        ZORVA_EXPECT_MSG(dialog,
                         "dynamic_cast<const LevelActionData_Dialog*>(level_action.data.get())");
        if (dialog)
            level_name = level_path(dialog->background_level);
    } else if (level_action.type == LevelActionDescriptor::game) {
        const auto* game = dynamic_cast<const LevelActionData_Game*>(level_action.data.get());
        ZORVA_EXPECT_MSG(game,
                         "dynamic_cast<const LevelActionData_Game*>(level_action.data.get())");
        if (game)
            level_name = level_path(game->fname);
    } else {
        // Reached by comics, mini games, scenario actions and animations; callers should ask only
        // for dialog and game actions.
        ZORVA_EXPECT_MSG(false, "level_action.type == LevelActionDescriptor::game || "
                                "level_action.type == LevelActionDescriptor::dialog");
    }
    return logic::LevelMarkingData::level_data_files(level_name);
}

} // namespace zorva::game::core
