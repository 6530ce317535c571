/*
 * Builds, resets and serves a running level: it holds the level's objects and passes their
 * requests on to the callables a creator supplies. create takes those callables first, because
 * loading the marking already uses them, then either reads the save or makes the mission and the
 * objects anew, and at the end subscribes the game itself to the action bus. The bus sender is
 * fetched through the action handler, so nothing can be attached before that handler is set. reset
 * drops the objects and the action handler, so a creator has to supply the handler again.
 */
#include "logic/game/game/Game.h"
#include "logic/actions/action_kinds.h"

#include "lib/converters/cursor_names.h"
#include "logic/actions/payloads.h"
#include "logic/game/CampaignProgressData.h"
#include "logic/game/Obj.h"
#include "logic/game/Plane.h"
#include "logic/game/game/GameImpl.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "lumo/config/ConfigValue.h"
#include "platform/crt/stdlib.h"
#include "platform/sys/clock.h"
#include "platform/win32/message_box.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace zorva::game::logic {

namespace {

lumo::ConfigValueReadOnly<bool> g_check_level_marking("debug/@check_level_marking", false);

// Declared here so that the configuration's pass gives it the file's value; a value made at the
// moment of reading would only ever hold its default.
lumo::ConfigValueReadOnly<std::int32_t> g_num_lifes("game/@num_lifes", 3);

std::int32_t configured_lifes() {
    return g_num_lifes.value();
}

} // namespace

Game::Game() : m(std::make_unique<Impl>(*this)) {
    m_lifes = configured_lifes();
    win::LARGE_INTEGER counter{};
    win::QueryPerformanceCounter(&counter);
    // The low part of the performance counter differs from run to run, so the C random sequence
    // does too.
    win::srand(counter.u.LowPart);
    reset();
}

Game::~Game() {
    // Objects may reach the game while they go: let them find the private part still there.
    std::vector<std::shared_ptr<Obj>> objs;
    // The list is emptied before the objects go, so one that searches it from its destructor finds
    // no half-destroyed neighbours.
    objs.swap(m_objs);
    objs.clear();
    // From here on accessors such as play_params() and cursor_id() would go through a null
    // pointer, so objects that only the game kept alive must be gone by now.
    m.reset();
    m_dyn_obj_in_separate_window.reset();
    m_mode_search_differences.reset();
    m_mode_search_pairs.reset();
    m_objs_data_manager.reset();
    m_task_list.reset();
    m_objs_to_remove.clear();
    m_planes.clear();
    m_windows.clear();
    m_obj_created_handler = nullptr;
    m_obj_recreated_handler = nullptr;
    m_obj_removed_handler = nullptr;
    m_action_handler = nullptr;
    m_cursor_position_function = nullptr;
    m_obj_shape_function = nullptr;
    m_read_obj_data_function = nullptr;
    m_read_presentation_function = nullptr;
    m_image_params_func = nullptr;
    m_mission.reset();
}

// Each object is detached before the removal handler hears of it. The caller's vector keeps them
// all alive until the loop is over, so a handler may still look at an object that was dropped
// earlier in it.
void Game::Impl::detach_dropped_objs(std::vector<std::shared_ptr<Obj>>& dropped) {
    for (const auto& obj : dropped) {
        obj->detach();
        if (game->m_obj_removed_handler)
            game->m_obj_removed_handler(obj);
    }
    dropped.clear();
}

void Game::reset() {
    // An object's destructor may reach the game: it must find a consistent list.
    std::vector<std::shared_ptr<Obj>> objs;
    objs.swap(m_objs);
    // Must come before the handlers are cleared below: removals are announced through
    // m_obj_removed_handler. When the constructor calls reset the list is empty, and nothing is
    // announced.
    m->detach_dropped_objs(objs);
    m_points = 0;
    m_game_time = 0.0f;
    m_tip_restore_time = std::numeric_limits<float>::infinity();
    m_lifes = configured_lifes();
    m_mission.reset();
    m_obj_created_handler = nullptr;
    m_obj_removed_handler = nullptr;
    m_action_handler = nullptr;
    m_created = false;
    m->cursor_id = zorva::game::lib::cursor_type_to_string(0);
    m_tip_progress = 1.0f;
    m_tips_used = 0;
    m_task_list.reset();
    m_play_mode = -1;
    m->level_complete_ability_checked = false;
    m->managers.clear();
    m->finished_elements.clear();
    m->bad_clicks.reset();
}

void Game::do_action(const std::shared_ptr<GameAction>& action) {
    if (!m_action_handler) {
        ZORVA_EXPECT_MSG(false, "m_action_handler");
        return;
    }
    m_action_handler(action);
}

// A question asked over the bus: a listener writes the sender into the payload, and the pointer
// kept here lets it be read once do_action returns. Without an action handler, or when nobody
// answers, the payload stays as it was made, so callers test the result for null.
GamePacketSender* Game::game_packet_sender() {
    auto payload = std::make_shared<GameActionData_GamePacketSender>();
    do_action(std::make_shared<GameAction>(k_get_sender, payload));
    return payload->sender;
}

void Game::create(GameCreator& creator, io::IStream* saved) {
    ProfileScope scope("Game::create()");
    m->read_tip_settings();
    take_callables_(creator);
    load_marking_(creator.level_path());
    m_campaign_data = creator.campaign_data();
    if (g_check_level_marking.value())
        m->marking.check_marking(*this);
    if (saved) {
        // A save that does not read whole leaves the game uncreated, for the screen to reset,
        // and nothing of it joins the game: the objects it read go unannounced.
        const auto drop_unjoined = [this] {
            // An object's destructor may reach the game: it must find a consistent list.
            std::vector<std::shared_ptr<Obj>> unjoined;
            unjoined.swap(m_objs);
            unjoined.clear();
            m->managers.clear();
        };
        try {
            read(*saved);
        } catch (...) {
            drop_unjoined();
            throw;
        }
        // A short read may only mark the stream and not throw, hence this check besides the catch.
        // Both ways out come before the sender is attached and m_created is set.
        if (!saved->good()) {
            drop_unjoined();
            return;
        }
        bind_after_read_();
    } else {
        m->play_params = m->marking.play_params_rand();
        m_mission = creator.create_mission();
        // A creator may give no mission; the level is then created without one.
        if (m_mission)
            m_mission->set_game(*this);
        create_level_objs();
        m_tip_progress = 1.0f;
        create_play_mode_objs_();
    }
    attach_sender();
    m_created = true;
}

// Replaces just what comes from the creator, as create does at its start; the marking, the objects
// and the subscriptions stay as they are.
void Game::bind_creator(GameCreator& creator) {
    take_callables_(creator);
    m_campaign_data = creator.campaign_data();
}

void Game::take_callables_(GameCreator& creator) {
    m_obj_created_handler = creator.obj_created_handler();
    m_obj_recreated_handler = creator.obj_recreated_handler();
    m_obj_removed_handler = creator.obj_removed_handler();
    m_action_handler = creator.action_handler();
    m_cursor_position_function = creator.cursor_position_function();
    m_obj_shape_function = creator.obj_shape_function();
    m_read_obj_data_function = creator.read_obj_data_function();
    m_read_presentation_function = creator.read_presentation_function();
    m_image_params_func = creator.drawing_image_params_function();
    m_objs_data_manager = creator.objs_data_manager();
}

void Game::load_marking_(const std::string& level_path) {
    LevelMarkingLoadData data;
    data.level_file_path_without_ext = level_path;
    data.objs_data_manager = m_objs_data_manager.get();
    // The reader is optional: without one the marking gets an empty string instead of a call
    // through an empty callable.
    data.read_dyn_obj_data = [this](const std::string& document_path,
                                    const std::string& node_path) {
        return m_read_obj_data_function ? m_read_obj_data_function(document_path, node_path)
                                        : std::string();
    };
    data.read_dyn_obj_presentation = [this](const std::string& obj_name,
                                            const std::string& document_path,
                                            const std::string& node_path) {
        return m_read_presentation_function
                   ? m_read_presentation_function(obj_name, document_path, node_path)
                   : std::string();
    };
    data.image_params = [this](const BasicStrDup& obj_name) { return image_params(obj_name); };
    // Creation runs on the main thread, where a box may be shown.
    data.designer_message = [](const std::string& caption, const std::string& text) {
        win::MessageBoxA(nullptr, text.c_str(), caption.c_str(), win::MB_OK);
    };
    // A load that fails leaves the game's marking as it was.
    LevelMarkingData marking;
    marking.load(data);
    m->marking = std::move(marking);
}

void Game::attach_sender() {
    // A client that has a sender is taken as subscribed, so creating again adds no second set of
    // handlers.
    if (m_client.sender())
        return;
    GamePacketSender* sender = game_packet_sender();
    if (!sender) {
        ZORVA_EXPECT_MSG(false, "game_packet_sender_");
        return;
    }
    m_client.set_sender(sender);
    m_client.subscribe(k_marking_changed,
                       [this](GameAction& action) { on_dyn_objs_changed(action); });
    m_client.subscribe(k_dyn_objs_reapply,
                       [this](GameAction& action) { on_dyn_objs_changed(action); });
    m_client.subscribe(k_task_list_element_shown,
                       [this](GameAction& action) { on_current_task_element(action); });
    m_client.subscribe(k_mission_completed, [](GameAction&) {});
}

void Game::on_dyn_objs_changed(GameAction&) {
    reapply_dyn_obj_states(m->marking.dyn_objs());
}

// The value is an index into the task list, or -1 for its necessary action. With -1 the dynamic
// object of that action is enabled, if it is named and found. An index such as 3 fetches element
// 3, and only an element of type k_place_objects leads to anything: its place managers are
// created.
void Game::on_current_task_element(GameAction& action) {
    const auto data = action.data<GameActionData_Value<int>>();
    if (!data) {
        ZORVA_EXPECT_MSG(false, "data");
        return;
    }
    // Checked before the index -1 too: that branch reads the list's necessary action.
    if (!m_task_list) {
        ZORVA_EXPECT_MSG(false, "game.task_list()");
        return;
    }
    if (data->value == -1) {
        const std::string& id = m_task_list->necessary_action().dyn_obj_id;
        if (!id.empty())
            if (std::shared_ptr<DynamicObj> obj = dyn_obj(id))
                obj->enable(true);
        return;
    }
    // Values below -1 stop here, since the cast below would turn -2 into index 4294967294.
    if (data->value < 0)
        return;
    std::shared_ptr<TaskElementBase> element =
        m_task_list->element_data(static_cast<std::uint32_t>(data->value));
    if (element && element->type == k_place_objects)
        if (auto place_objects = std::dynamic_pointer_cast<TaskElementPlaceObjects>(element))
            m->create_place_obj_managers(*place_objects);
}

// Listed before it joins, so that an object looked up with shared_obj_by_ptr during its own init
// is already found.
void Game::add_obj(const std::shared_ptr<Obj>& obj) {
    m_objs.push_back(obj);
    join_obj_(obj);
}

// The handler is told before init runs, so it knows the object before init can cause any action
// about it.
void Game::join_obj_(const std::shared_ptr<Obj>& obj) {
    if (auto manager = std::dynamic_pointer_cast<TaskElementManagerBase>(obj))
        m->managers.push_back(manager);
    if (m_obj_created_handler)
        m_obj_created_handler(obj);
    obj->init(this);
}

std::shared_ptr<Obj> Game::shared_obj_by_ptr(const Obj* obj) const {
    // Only addresses are compared and obj is not dereferenced, so null, or an object the game does
    // not hold, gives null.
    auto found =
        std::find_if(m_objs.begin(), m_objs.end(),
                     [obj](const std::shared_ptr<Obj>& held) { return held.get() == obj; });
    return found == m_objs.end() ? nullptr : *found;
}

CampaignProgressData* Game::campaign_data() const {
    // A missing pointer is reported but returned all the same, so a caller must be ready for null.
    ZORVA_EXPECT(m_campaign_data);
    return m_campaign_data;
}

ObjsMap& Game::objs_map() {
    return m->objs_map;
}

PlayParams& Game::play_params() {
    return m->play_params;
}

const PlayParams& Game::play_params() const {
    return m->play_params;
}

zorva::math::Point2<float> Game::cursor_position() const {
    ProfileScope scope("Game::cursor_position()");
    // Without a function to ask, the default point is returned. obj_shape likewise gives null,
    // while image_params also reports the lack.
    return m_cursor_position_function ? m_cursor_position_function() : zorva::math::Point2<float>();
}

ObjDrawingImageParams Game::image_params(const zorva::BasicStrDup& obj_name) const {
    if (!m_image_params_func) {
        ZORVA_EXPECT(m_image_params_func);
        return {};
    }
    return m_image_params_func(obj_name);
}

std::shared_ptr<Shape> Game::obj_shape(const MaterialObj& obj) const {
    return m_obj_shape_function ? m_obj_shape_function(obj) : nullptr;
}

const std::string& Game::cursor_id() const {
    return m->cursor_id;
}

void Game::set_cursor_id(const std::string& cursor_id) {
    m->cursor_id = cursor_id;
}

// Both overloads store a name: a numeric type is converted at once, so cursor_id() has a single
// form to return.
void Game::set_cursor_id(int cursor_type) {
    m->cursor_id = zorva::game::lib::cursor_type_to_string(cursor_type);
}

void Game::add_finished_element(const FinishedElement& element) {
    m->finished_elements.push_back(element);
}

} // namespace zorva::game::logic
