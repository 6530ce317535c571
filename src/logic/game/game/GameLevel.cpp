// The level's layout from its marking: windows, planes centred on the logical screen, the
// objects of the plane shown, switching and scrolling planes.
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"

#include "logic/fixed_texts.h"
#include "logic/game/CampaignProgressData.h"
#include "logic/game/Obj.h"
#include "logic/game/Plane.h"
#include "logic/game/bonuses/BonusTaskManager.h"
#include "logic/game/bonuses/BonusesForGoodPlay.h"
#include "logic/game/game/GameImpl.h"
#include "logic/game/persons/PersonsManager.h"
#include "logic/game/reactions/GameReaction.h"
#include "logic/game/tooltips/ObjsTooltipsManager.h"
#include "logic/marking/NecessaryObjects.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/marking/PlayParams.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/records/ObjCreationData.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/core/codepage.h"
#include "zorva/errors/raise.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <iterator>

namespace zorva::game::logic {

namespace {

// The logical screen; the application declares the same keys.
lumo::ConfigValueReadOnly<int> g_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_screen_ly("screen/@ly", 768);

// Compares each pair once, by first position only, so an object's further positions play no part.
// A list of none or one gives false.
bool two_in_one_position(const std::list<ObjCreationData>& objs) {
    for (auto it = objs.begin(); it != objs.end(); ++it)
        for (auto other = std::next(it); other != objs.end(); ++other)
            if (it->first_position() == other->first_position())
                return true;
    return false;
}

// The level editor's marking mode.
constexpr std::int32_t k_editor_marking_mode = 1;

} // namespace

// A change of mode rebuilds the whole level, because create_level_objs decides by the mode whether
// the generated objects are placed. Setting the mode already in force costs nothing.
void Game::set_marking_mode(std::int32_t marking_mode) {
    if (marking_mode == m_marking_mode)
        return;
    // Stored before the rebuild, which reads it.
    m_marking_mode = marking_mode;
    create_level_objs();
}

// create_level_objs copies the windows and planes out of the marking, so a change made through
// this reference does not show in them until the level is rebuilt.
LevelMarkingData& Game::level_marking_data() {
    return m->marking;
}

// Rebuilds everything laid out from the marking: windows and planes first, then the dynamic
// objects, then, on plane 0 alone, the generated objects, the task list and the helper objects.
// set_marking_mode and set_plane_index both come here after storing their new value.
void Game::create_level_objs() {
    ProfileScope scope("Game::create_level_objs()");
    objs_map().clear();

    m_windows.clear();
    for (const LevelMarkingData::WindowRect& window : m->marking.windows())
        m_windows.push_back({static_cast<float>(window.x), static_cast<float>(window.y),
                             static_cast<float>(window.width), static_cast<float>(window.height)});

    const float lx = static_cast<float>(g_screen_lx.value());
    const float ly = static_cast<float>(g_screen_ly.value());
    m_planes.clear();
    for (const lib::Vector2I& size : m->marking.planes()) {
        auto plane = std::make_shared<Plane>();
        plane->size = {static_cast<float>(size.x), static_cast<float>(size.y)};
        // Half of the spare room goes on each side. On a screen 1024 wide a plane of 1424 starts
        // at -200 and one of 800 at 112.
        plane->position = {(lx - plane->size.x) * 0.5f, (ly - plane->size.y) * 0.5f};
        m_planes.push_back(plane);
    }

    // The swap leaves m_objs empty before the old objects are detached, while this local list
    // keeps them alive until the function returns.
    std::vector<std::shared_ptr<Obj>> dropped;
    dropped.swap(m_objs);
    m->detach_dropped_objs(dropped);
    // The entries are weak; those left from the old level would be reported as expired by
    // task_elements_progress.
    m->managers.clear();

    for (const DynObjInfo& info : m->marking.dyn_objs())
        create_dyn_obj(info);

    // Other planes get only the marking's dynamic objects, and the task list in play stays as it
    // is.
    if (m_plane_index == 0) {
        // The level editor shows the places themselves, not what the filling put on them.
        GeneratedLevelObjs generated;
        if (m_marking_mode != k_editor_marking_mode)
            generated = m->marking.generate_objs(*this);
        // Checked before the first create_obj, so no object of an overlapping set is added. In the
        // editor's mode the list is empty and passes.
        if (two_in_one_position(generated.objs))
            raise_runtime_error(
                {".\\logic\\Game.cpp", 1299, "zorva::game::logic::Game::create_level_objs"},
                win::utf8_to_cp1251("В одной позиции несколько объектов"));
        for (const ObjCreationData& data : generated.objs)
            create_obj(data);
        // set_task_list expects no list in place, so the old one goes first.
        m_task_list.reset();
        set_task_list(generated.task_list, true);
        add_bonus_and_reaction_objs_();
        add_obj(std::make_shared<PersonsManager>());
        if (lumo::skin_common().bool_value(k_objs_tooltips_manager_skin_path, "enabled", false)) {
            auto tooltips_manager = std::make_shared<ObjsTooltipsManager>();
            add_obj(tooltips_manager);
            m->tooltips_manager = tooltips_manager;
        }
    }

    // The object of the necessary action stays out of play until the list's turn comes.
    if (m_task_list && !m_task_list->necessary_action().dyn_obj_id.empty()) {
        // Done for every plane, not just plane 0, because the dynamic objects have just been made
        // anew. An id with no object on this plane is passed over.
        if (auto disabled = dyn_obj(m_task_list->necessary_action().dyn_obj_id))
            disabled->enable(false);
    }

    // Sent last, when the objects and the list are in place. After a restore, bind_after_read_
    // sends only the first of these two.
    do_action(std::make_shared<GameAction>(k_level_objs_created));
    do_action(std::make_shared<GameAction>(k_level_objs_ready));
}

void Game::add_bonus_and_reaction_objs_() {
    add_obj(std::make_shared<BonusTaskManager>());
    add_obj(std::make_shared<BonusTasksScheduleManager>());
    add_obj(std::make_shared<BonusGoodClicks>());
    add_obj(std::make_shared<BonusWithoutTips>());
    // The cast gives null both for absent necessary objects and for those of another kind; the
    // level then has the four bonus objects and no reactions.
    const auto* titles =
        dynamic_cast<const NecessaryObjectsTitles*>(play_params().necessary_objects.get());
    if (!titles)
        return;
    for (const GameReactionDialogData& record : titles->dialogs()) {
        // The record is set before add_obj, so the reaction joins the game with its data already
        // in it.
        auto reaction = std::make_shared<GameReactionDialog>();
        reaction->set_data(record);
        add_obj(reaction);
    }
    for (const GameReactionMessageData& record : titles->messages()) {
        auto reaction = std::make_shared<GameReactionMessage>();
        reaction->set_data(record);
        add_obj(reaction);
    }
}

// Changing the plane drops the campaign's record of taken objects and then rebuilds the level. The
// index is stored first because create_level_objs branches on it.
void Game::set_plane_index(std::int32_t plane_index) {
    if (plane_index == m_plane_index)
        return;
    m_plane_index = plane_index;
    if (CampaignProgressData* campaign = campaign_data())
        campaign->clear_taken_objs();
    create_level_objs();
}

// A positive dx moves the planes left. The first plane leads; the others follow in proportion to
// how far each one can travel.
void Game::scroll_planes(float dx) {
    if (m_planes.empty())
        return;
    const float lx = static_cast<float>(g_screen_lx.value());
    Plane& first = *m_planes.front();
    const float x0 = first.position.x;
    const float w0 = first.size.x;
    // Keeps a first plane wider than the screen covering it from edge to edge. With a screen of
    // 1024, a plane of 2048 at -1000 and dx 50, the result is -1024, so the shift is 24 rather
    // than 50.
    const float new_x = std::max(std::min(x0 - dx, 0.0f), lx - w0);
    const float shift = x0 - new_x;
    first.position.x = new_x;
    // A first plane exactly as wide as the screen gives no proportion: the others stay put
    // rather than going to infinity.
    if (w0 == lx)
        return;
    // Uses the shift really made, so these planes stop together with the first. For a shift of 50
    // on a 1024 screen, with a first plane of 2048, a plane of 1536 moves 50 * 512 / 1024 = 25.
    for (std::size_t i = 1; i < m_planes.size(); ++i) {
        Plane& plane = *m_planes[i];
        plane.position.x -= shift * (plane.size.x - lx) / (w0 - lx);
    }
}

} // namespace zorva::game::logic
