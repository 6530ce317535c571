/*
 * Feeds the level game from the running desktop. create_game hands the creator itself to the game,
 * which gets direct answers, such as the mission and the level path, and function objects to call
 * later. Those functions capture the raw desktop or renderer-list pointer, not the creator, so
 * they work as long as these two live. A fresh level goes through create_new_game, which settles
 * lives, points and the player's record once the game exists.
 */
#include "gui/level/SimpleGameCreator.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/desktop/DesktopRenderers.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "logic/game/game/Game.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "logic/tasks/Mission.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::gui {

struct SimpleGameCreator::Impl_ {
    GameDesktop* desktop;        // the owner; not owned
    DesktopRenderers* renderers; // the owner's
};

SimpleGameCreator::SimpleGameCreator(GameDesktop& desktop, DesktopRenderers& renderers)
    : m(std::make_unique<Impl_>(Impl_{&desktop, &renderers})) {}

// Defined here, where Impl_ is complete: the unique_ptr has to see the whole type to delete it.
SimpleGameCreator::~SimpleGameCreator() = default;

// Does nothing itself with the carried lives or the player's record; only create_new_game adds
// those steps.
void SimpleGameCreator::create_game(io::IStream* saved) {
    m->desktop->game().create(*this, saved);
}

void SimpleGameCreator::create_new_game() {
    create_game(nullptr);
    // Without a player (a test level, a stand-in runner, a player removed meanwhile) the level
    // plays with its own lives and points and keeps no record.
    const std::shared_ptr<core::CampaignPlayer> player = campaign_player_();
    if (!player) {
        ZORVA_EXPECT_MSG(false, "campaign_player");
        return;
    }
    logic::Game& game = m->desktop->game();
    // Done before the record is filled, so that the record starts from the carried points: with 3
    // lives and 500 points carried over, game.points() below is read after the 500 were set.
    if (player->carry_over()) {
        const auto [lives, points] = player->carried();
        game.set_lives_and_points(lives, points);
    }
    core::StatsRecord& record = player->current_mode_stats();
    // Reset comes first, or it would wipe the score and time written next.
    record.reset();
    record.set_score(game.points());
    record.set_game_time(game.game_time());
}

std::shared_ptr<logic::Mission> SimpleGameCreator::create_mission() {
    return std::make_shared<logic::Mission>();
}

// The pointer is copied to a local so that the lambda does not capture this.
logic::GameCreator::ObjCreatedHandler SimpleGameCreator::obj_created_handler() {
    DesktopRenderers* renderers = m->renderers;
    return [renderers](std::weak_ptr<logic::Obj> obj) { renderers->on_obj_created(obj); };
}

logic::GameCreator::ObjRecreatedHandler SimpleGameCreator::obj_recreated_handler() {
    DesktopRenderers* renderers = m->renderers;
    return [renderers](logic::Obj* obj) { renderers->on_obj_recreated(obj); };
}

logic::GameCreator::ObjRemovedHandler SimpleGameCreator::obj_removed_handler() {
    DesktopRenderers* renderers = m->renderers;
    return [renderers](std::weak_ptr<logic::Obj> obj) { renderers->on_obj_removed(obj); };
}

logic::GameCreator::ActionHandler SimpleGameCreator::action_handler() {
    GameDesktop* desktop = m->desktop;
    return
        [desktop](std::shared_ptr<logic::GameAction> action) { desktop->on_game_action(action); };
}

// The mouse is read at each call, not when the function is handed over.
logic::GameCreator::CursorPositionFunction SimpleGameCreator::cursor_position_function() {
    GameDesktop* desktop = m->desktop;
    return [desktop] { return mouse_position_f(*desktop); };
}

logic::GameCreator::ObjShapeFunction SimpleGameCreator::obj_shape_function() {
    GameDesktop* desktop = m->desktop;
    return [desktop](const logic::MaterialObj& obj) { return desktop->obj_shape_function(obj); };
}

logic::GameCreator::DrawingImageParamsFunction SimpleGameCreator::drawing_image_params_function() {
    GameDesktop* desktop = m->desktop;
    return [desktop](const BasicStrDup& name) {
        // Asked for at each call, so a manager that the desktop gets later is found too.
        const std::shared_ptr<logic::ObjsDataManager>& manager = desktop->objs_data_manager();
        return manager ? drawing_image_params_of(*manager, name) : logic::ObjDrawingImageParams();
    };
}

// The documents are read into the reader the level's object data lives on, so that the level
// game finds what they add.
logic::GameCreator::ReadPresentationFunction SimpleGameCreator::read_presentation_function() {
    GameDesktop* desktop = m->desktop;
    return [desktop](const std::string& obj_name, const std::string& path,
                     const std::string& node) {
        return read_presentation_from_document(desktop->objs_data_reader(), obj_name, path, node);
    };
}

logic::GameCreator::ReadObjDataFunction SimpleGameCreator::read_obj_data_function() {
    GameDesktop* desktop = m->desktop;
    return [desktop](const std::string& path, const std::string& node) {
        return read_obj_data_from_document(desktop->objs_data_reader(), path, node);
    };
}

std::shared_ptr<logic::ObjsDataManager> SimpleGameCreator::objs_data_manager() {
    return m->desktop->objs_data_manager();
}

// The raw pointer keeps neither the player nor his progress alive, so it is good only while they
// last.
logic::CampaignProgressData* SimpleGameCreator::campaign_data() {
    const std::shared_ptr<core::CampaignPlayer> player = campaign_player_();
    return player ? player->progress().get() : nullptr;
}

std::string SimpleGameCreator::level_path() {
    return m->desktop->level_path_info().path();
}

// Looked up afresh from the session on each call, so a change of the current player shows at the
// next one. Empty also when the profile yields no campaign player.
std::shared_ptr<core::CampaignPlayer> SimpleGameCreator::campaign_player_() const {
    const std::shared_ptr<core::Profile> player = m->desktop->session_of().player();
    return player ? campaign_player_of(*player) : nullptr;
}

} // namespace zorva::game::gui
