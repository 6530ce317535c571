/*
 * Keeps the run-time objects of a level and connects them to the screen through callables taken
 * from a creator. A reset drops the created, removed and action handlers, so binding has to come
 * after it, and attaching the sender needs the bound action handler. Objects join through
 * add_obj(), which lists them before their own start-up code runs. A question to the screen
 * travels as an action with a shared payload: the handler writes the answer, and the caller reads
 * it as soon as the call returns.
 */
#include "logic/game/Game.h"

#include "lib/converters/cursor_names.h"
#include "logic/game/CampaignProgressData.h"
#include "logic/game/GameImpl.h"
#include "logic/game/Obj.h"
#include "logic/game/Plane.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "lumo/config/ConfigValue.h"
#include "platform/crt/stdlib.h"
#include "platform/sys/clock.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <limits>

namespace zorva::game::logic {

namespace {

constexpr int k_get_sender = 42;
constexpr int k_mission_completed = 17;

std::int32_t configured_lifes() {
    return zorva::lumo::ConfigValueReadOnly<std::int32_t>("game/@num_lifes", 3).value();
}

} // namespace

Game::Game() : m(std::make_unique<Impl>(*this)) {
    m_lifes = configured_lifes();
    win::LARGE_INTEGER counter{};
    win::QueryPerformanceCounter(&counter);
    // Seeds the C random generator with the low 32 bits of the tick counter, so its sequence
    // varies between starts.
    win::srand(counter.u.LowPart);
    reset();
}

Game::~Game() {
    // Objects may reach the game while they go: let them find the private part still there.
    std::vector<std::shared_ptr<Obj>> objs;
    // Unlike reset(), this only releases the objects: neither detach() nor the removed handler is
    // called.
    objs.swap(m_objs);
    objs.clear();
}

// The caller must already have taken the objects out of m_objs. The vector keeps each one alive
// through its on_remove() and the handler, which therefore gets a valid object whose game() is
// already null. Clearing at the end destroys those that nobody else holds.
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
    // Has to run before the handlers are cleared below, or the screen would not hear of the
    // removals.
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
    // Task-element managers are listed here as well as in m_objs, so both lists must be emptied
    // together.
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

// The answer must be written during the delivery. With no handler bound, or none that answers, the
// payload keeps its initial null and that is returned.
GamePacketSender* Game::game_packet_sender() {
    auto payload = std::make_shared<GameActionData_GamePacketSender>();
    do_action(std::make_shared<GameAction>(k_get_sender, payload));
    return payload->sender;
}

void Game::bind_creator(GameCreator& creator) {
    // The creator's slot order, which its implementations may rely on.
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
    m_campaign_data = creator.campaign_data();
}

// Does nothing once the client has a sender, so repeated calls do not subscribe twice.
void Game::attach_sender() {
    if (m_client.sender())
        return;
    GamePacketSender* sender = game_packet_sender();
    if (!sender) {
        ZORVA_EXPECT_MSG(false, "game_packet_sender_");
        return;
    }
    m_client.set_sender(sender);
    m_client.subscribe(k_mission_completed, [](GameAction&) {});
}

// The order matters: the object is listed first, so its on_init() can already find itself with
// shared_obj_by_ptr(). The created handler runs before init(), which expects an object that has no
// game yet.
void Game::add_obj(const std::shared_ptr<Obj>& obj) {
    m_objs.push_back(obj);
    if (auto manager = std::dynamic_pointer_cast<TaskElementManagerBase>(obj))
        m->managers.push_back(manager);
    if (m_obj_created_handler)
        m_obj_created_handler(obj);
    obj->init(this);
}

// Turns a plain pointer into a shared one by comparing addresses, without reading the object.
// While reset() detaches its objects the list is already empty, so they get null here.
std::shared_ptr<Obj> Game::shared_obj_by_ptr(const Obj* obj) const {
    auto found =
        std::find_if(m_objs.begin(), m_objs.end(),
                     [obj](const std::shared_ptr<Obj>& held) { return held.get() == obj; });
    return found == m_objs.end() ? nullptr : *found;
}

std::shared_ptr<Plane> Game::plane_by_index(std::int32_t index) const {
    // The cast turns a negative index into a huge one, -1 into 4294967295, so a single comparison
    // rejects both ends of the range.
    if (static_cast<std::uint32_t>(index) >= m_planes.size())
        return nullptr;
    return m_planes[static_cast<std::size_t>(index)];
}

CampaignProgressData* Game::campaign_data() const {
    ZORVA_EXPECT(m_campaign_data);
    return m_campaign_data;
}

// Reads the campaign's foul allowance of kind 0, not m_lifes; without campaign data the answer is
// 0.
std::int32_t Game::lives_left() const {
    if (!m_campaign_data) {
        ZORVA_EXPECT(m_campaign_data);
        return 0;
    }
    return m_campaign_data->fouls_left(0);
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

// An unbound function is accepted quietly here and in obj_shape(), while image_params() reports
// it.
zorva::math::Point2<float> Game::cursor_position() const {
    ProfileScope scope("Game::cursor_position()");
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

// The reference is to the stored string, so a later set_cursor_id() or reset() changes what the
// caller sees.
const std::string& Game::cursor_id() const {
    return m->cursor_id;
}

void Game::set_cursor_id(const std::string& cursor_id) {
    m->cursor_id = cursor_id;
}

void Game::set_cursor_id(int cursor_type) {
    m->cursor_id = zorva::game::lib::cursor_type_to_string(cursor_type);
}

void Game::add_finished_element(const FinishedElement& element) {
    m->finished_elements.push_back(element);
}

} // namespace zorva::game::logic
