/*
 * Builds a level's parts, steps them once a frame and passes input and screen notices on to them.
 * The public class is a thin front over Impl_, whose parts share one level game, one session and
 * one renderer list. calculate drives the frame: a running game advances first, then its
 * renderers, play time, tutor, fairy and penalties, while scrolling, cursor and ambient sounds are
 * stepped even when the game stands still. start_level and on_screen_pushed both try the opening
 * dialog, because it has to wait until the screen is pushed. Activation and deactivation work as a
 * pair, each undoing the other's game lock and cursor change.
 */
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/cursors/CursorManager.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/overlays/ChangeLocationManager.h"
#include "gui/level/overlays/UpperControl.h"
#include "gui/renderers/characters/FairyRenderer.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "lib/drawing/system_cursor.h"
#include "lib/random/random_float.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/tasks/Mission.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/events.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/errors/raise.h"

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_desktop_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<float> g_fairy_interval_min("fairy/@appear_interval_min", 10.0f);
lumo::ConfigValueReadOnly<float> g_fairy_interval_max("fairy/@appear_interval_max", 15.0f);
lumo::ConfigValueReadOnly<bool>
    g_desktop_check_complete_ability("debug/@check_level_complete_ability", false);
// Scales the frame step of the whole desktop: at 2.0 a 20 ms step counts as 0.04 s of game time,
// play time and effect time alike.
lumo::ConfigValueReadOnly<float> g_desktop_game_time_k("debug/@game_time_k", 1.0f);

constexpr const char* k_fairies_manager_path = "menu/game/fairies-manager";
constexpr const char* k_fairy_appear_sound = "data//sound//game//fairy_appear";
constexpr const char* k_start_level_sound = "data//sound//game//start_level";

// Called from the initialiser list of Impl_, so a missing screen system raises before any part is
// built on it.
ScreenSystem& screen_system_of_data(const GameScreenData& screen_data) {
    ScreenSystem* system = screen_data.screen_system();
    if (!system)
        raise_logic_error(ZORVA_HERE, "A level desktop needs the screen system of its data");
    return *system;
}

// A null controller and a controller without a session end in the same error; past this call the
// session can be held as a plain pointer.
core::Session& session_of_controller(const std::shared_ptr<SessionControllerBase>& controller) {
    core::Session* session = controller ? controller->session() : nullptr;
    if (!session)
        raise_logic_error(ZORVA_HERE, "A level desktop needs the session of its screens");
    return *session;
}

// A level with an empty id counts as one outside the campaign. The answer decides at construction
// whether the display and the location strips exist at all.
bool has_level_id(const GameScreenData& screen_data) {
    return screen_data.level() && !screen_data.level()->level_action_id().empty();
}

// The topmost ancestor: the control the desktop's screen installed.
const lumo::Control& root_control(const lumo::Control& control) {
    const lumo::Control* root = &control;
    while (root->parent())
        root = root->parent();
    return *root;
}

} // namespace

// --- Construction and destruction.

GameDesktop::Impl_::FairyScheduler::FairyScheduler(GameDesktop& desktop) : m_desktop(&desktop) {
    lumo::Skin& skin = lumo::skin_common();
    // The attribute is looked for before it is read, so a skin that doesn't name it leaves
    // m_enabled at its member default.
    if (skin.attribute_exist(k_fairies_manager_path, "enable"))
        m_enabled = skin.bool_value(k_fairies_manager_path, "enable", true);
}

// Members are initialised in the order the struct declares them, and the session comes from the
// controller, which comes from the screen system; moving those declarations would read pointers
// not yet set. The desktop's own m is still empty while this runs, so a part's constructor may
// keep the desktop but must not call an accessor that goes through m.
GameDesktop::Impl_::Impl_(GameDesktop& desktop, GameScreenData& screen_data)
    : m_desktop(&desktop), m_screen_system(&screen_system_of_data(screen_data)),
      m_session_controller(m_screen_system->session_controller()),
      m_session(&session_of_controller(m_session_controller)),
      m_objs_data_reader(std::make_shared<core::ObjsDataReader>()),
      m_packet_client(&m_session->packet_sender()),
      m_screen_data_requests(std::make_unique<ScreenDataRequests>()),
      m_interface(has_level_id(screen_data) ? std::make_shared<Interface>(desktop, *m_session)
                                            : nullptr),
      m_editor(g_desktop_cheating.value() ? std::make_unique<EditorInterface>(desktop) : nullptr),
      m_game_creator(desktop, m_renderer_list),
      m_renderer_list(desktop, m_game, m_editor, m_interface.get()), m_lighting(desktop),
      m_level(screen_data.level() ? *screen_data.level() : LevelPathInfo()),
      m_tutor_manager(m_session_controller.get(), desktop), m_ambient_sounds(desktop),
      m_fairies(desktop), m_fouls(desktop, *m_screen_system, *m_session, m_game, m_interface.get()),
      m_saves(*m_session, m_level, m_game, m_fouls.blot(), m_lighting, m_game_creator,
              [this] { m_renderer_list.drop(); }),
      m_mission(desktop, *m_screen_system, m_session_controller, *m_session, m_game, m_level,
                m_saves),
      m_input(desktop, *m_screen_system, *m_session, m_game, m_interface.get(), m_editor,
              m_renderer_list, m_saves),
      m_change_location_manager(
          has_level_id(screen_data) ? std::make_shared<ChangeLocationManager>(desktop) : nullptr) {
    m_data_callbacks = {screen_data.on_level_complete(), screen_data.on_level_failed(),
                        screen_data.on_level_finished(), screen_data.on_campaign()};
    // The level is prepared on a copy of the common object data, never on the session's.
    *m_objs_data_reader = m_session->objs_data_reader();
    // The client stays disabled until the desktop has joined a parent; a desktop built without one
    // is left disabled by its constructor.
    m_packet_client.set_enabled(false);
    m_packet_client.subscribe(logic::k_task_list_element_shown, [this](logic::GameAction& action) {
        m_renderer_list.on_compound_items_request(action);
    });
    m_fouls.load_settings();
    // The draw function holds the desktop by reference, so the upper control must not draw once
    // the desktop is gone.
    m_upper_control = std::make_shared<UpperControl>(&desktop);
    m_upper_control->set_draw_function([&desktop](Lumo::Graphics& g) { desktop.draw_upper(g); });
}

// The members go in the reverse of their order: the upper control first, the object data last.
GameDesktop::Impl_::~Impl_() = default;

// The autosave comes before finish_, since it needs the level game that finish_ clears. While the
// plane index is 1 nothing is saved here.
void GameDesktop::Impl_::end_() {
    if (has_level_id_() && m_game.plane_index() != 1)
        m_desktop->save_level_game_if_running();
    finish_();
    m_editor.reset();
}

GameDesktop::GameDesktop(lumo::Control* parent, GameScreenData& screen_data)
    : m(std::make_unique<Impl_>(*this, screen_data)) {
    // The editor binds its commands to the desktop's parts, so only once the desktop is whole.
    if (m->m_editor) {
        m->m_editor->hide();
        m->m_editor->disable();
        m->m_editor_dialog.set_user_data(m->m_editor->bind_dialog_commands());
    }
    if (parent) {
        // Packets are let in only after the desktop is part of the control tree.
        parent->add_control(this);
        m->m_packet_client.set_enabled(true);
    }
}

GameDesktop::~GameDesktop() {
    // The cursor-hiding penalty may have faded the cursor, which other screens go on using, so it
    // is made opaque again.
    m->m_screen_system->cursor_manager().set_alpha(255);
    // Whatever the level game still announces on its way out finds the desktop whole.
    m->end_();
}

// --- The events.

bool GameDesktop::accepts(const lumo::events::Event& event) {
    return lumo::is_play_input(event);
}

bool GameDesktop::handle(const lumo::events::Event& event) {
    return m->m_input.handle(event);
}

// --- Accessors.

ScreenSystem& GameDesktop::screen_system_of() const {
    return *m->m_screen_system;
}

core::Session& GameDesktop::session_of() const {
    return *m->m_session;
}

// Returns the pointer itself by reference, so a caller can replace the level's manager and not
// just use it.
std::shared_ptr<logic::ObjsDataManager>& GameDesktop::objs_data_manager() {
    return m->m_objs_data_manager;
}

core::ObjsDataReader& GameDesktop::objs_data_reader() {
    return m->m_objs_data_reader ? *m->m_objs_data_reader : m->m_session->objs_data_reader();
}

core::ShadowImagesCache& GameDesktop::images_cache() {
    return m->m_images_cache;
}

ScreenDataRequests& GameDesktop::screen_data_requests() {
    return *m->m_screen_data_requests;
}

logic::Game& GameDesktop::game() {
    return m->m_game;
}

const logic::Game& GameDesktop::game() const {
    return m->m_game;
}

float GameDesktop::game_time() const {
    return m->m_game.game_time();
}

Interface* GameDesktop::interface() const {
    return m->m_interface.get();
}

EditorInterface* GameDesktop::editor() const {
    return m->m_editor.get();
}

EditorDialogLibrary& GameDesktop::editor_dialog() {
    return m->m_editor_dialog;
}

Lighting& GameDesktop::lighting() {
    return m->m_lighting;
}

const BasicStrDup& GameDesktop::level_id() const {
    return m->m_level.level_action_id();
}

const LevelPathInfo& GameDesktop::level_path_info() const {
    return m->m_level;
}

bool GameDesktop::level_started() const {
    return m->m_level_started;
}

float GameDesktop::cursor_speed() const {
    return m->m_cursor_speed;
}

// The switch and the holders are independent: turning the switch on while a holder remains still
// leaves game input off.
bool GameDesktop::game_input_enabled() const {
    return m->m_game_input_enabled && m->m_game_input_holders == 0;
}

void GameDesktop::set_game_input_enabled(bool enabled) {
    m->m_game_input_enabled = enabled;
}

// Holds are counted, so with two holders the first release changes nothing and the second gives
// the input back.
void GameDesktop::hold_game_input_off() {
    ++m->m_game_input_holders;
}

void GameDesktop::release_game_input_off() {
    // A release without a hold is ignored. A count of -1 would fail the test for 0 and keep the
    // input off, and would swallow the next hold.
    if (m->m_game_input_holders > 0)
        --m->m_game_input_holders;
}

void GameDesktop::lock_game() {
    m->m_game.lock();
}

void GameDesktop::unlock_game() {
    m->m_game.unlock();
}

void GameDesktop::set_on_menu(Callback on_menu) {
    // The input gets a copy first, because the display's call below moves the callback away.
    m->m_input.set_on_menu(on_menu);
    if (m->m_interface)
        m->m_interface->set_on_menu(std::move(on_menu));
}

void GameDesktop::set_on_pause(Callback on_pause) {
    m->m_input.set_on_pause(std::move(on_pause));
}

void GameDesktop::set_on_level_complete(Callback on_level_complete) {
    m->m_mission.set_on_level_complete(std::move(on_level_complete));
}

void GameDesktop::set_on_level_failed(Callback on_level_failed) {
    m->m_mission.set_on_level_failed(std::move(on_level_failed));
}

void GameDesktop::set_on_level_finished(Callback on_level_finished) {
    m->m_mission.set_on_level_finished(std::move(on_level_finished));
}

void GameDesktop::set_hud_leave_callback(Callback on_leave) {
    if (m->m_interface)
        m->m_interface->set_on_campaign(std::move(on_leave));
}

// Takes the display's strip off the desktop's box. For a desktop 1024 wide and 768 high with a
// display across the full width from 668 to 768, the bottom moves up to 668. A display that spans
// neither the full width nor the full height takes nothing away, even where it overlaps.
math::Box2<int> playfield_of(const math::Box2<int>& desktop, const math::Box2<int>& display) {
    math::Box2<int> r = desktop;
    const math::Box2<int>& h = display;
    if (h.left <= r.left && h.right >= r.right) {
        // The display has to reach the desktop's edge as well as span the width; a bar floating in
        // the middle passes neither this test nor the next and cuts nothing.
        if (h.top <= r.top && r.top < h.bottom)
            r.top = h.bottom;
        if (h.top < r.bottom && r.bottom <= h.bottom)
            r.bottom = h.top;
    }
    // Compared with the box as already cut above. In the example the display's top, 668, lies
    // below the box's top, 0, so the height isn't spanned and the sides stay.
    if (h.top <= r.top && h.bottom >= r.bottom) {
        if (h.left <= r.left && r.left < h.right)
            r.left = h.right;
        if (h.left < r.right && r.right <= h.right)
            r.right = h.left;
    }
    return r;
}

math::Box2<int> GameDesktop::playfield_rect() const {
    return playfield_of(rect(), m->m_interface ? m->m_interface->rect() : math::Box2<int>());
}

math::Box2<int> GameDesktop::rect() const {
    return {position(), dimensions()};
}

void GameDesktop::stamp_game_time() {
    m->m_time_stamps[0] = game_time();
}

// --- The frame step.

void GameDesktop::calculate() {
    // A disabled or covered desktop doesn't tell of the fresh start; the call is made again each
    // frame, so it can come later.
    if (enabled() && is_top_screen())
        m->m_saves.tell_fresh_start_if_due();
    if (enabled())
        m->step_();
    // Outside the enabled test, so a hidden cursor can come back even while the desktop is
    // disabled.
    m->m_fouls.show_cursor_when_due();
}

void GameDesktop::Impl_::step_() {
    const bool on_top = m_desktop->is_top_screen();
    const std::shared_ptr<lumo::a3d::AnimationRender>& complete_effect =
        m_mission.complete_effect();
    // The completion effect stops the game without a lock: while it exists the game isn't updated,
    // though the effect itself is advanced further down.
    const bool running = !m_game.is_locked() && on_top && !complete_effect;
    const float dt =
        static_cast<float>(m_screen_system->step_ms()) / 1000.0f * g_desktop_game_time_k.value();
    if (running) {
        m_game.update(dt);
        // Cleared before the renderers are updated, so a cursor asked for in an earlier frame
        // doesn't stick.
        if (m_interface)
            m_interface->set_cursor_index(-1);
        m_desktop->update_renderers(dt);
        measure_cursor_speed(dt);
        const std::shared_ptr<logic::Mission>& mission = m_game.mission();
        // Play time counts only for a campaign level whose mission is in progress. A missing
        // player, campaign player or progress simply means no time is added.
        if (has_level_id_() && mission && mission->state() == logic::Mission::in_progress)
            if (const std::shared_ptr<core::Profile> player = m_session->player())
                if (const auto campaign_player = campaign_player_of(*player))
                    if (const auto& progress = campaign_player->progress())
                        progress->add_time(dt);
        // Unlike the play time above, a lesson may also show when there is no mission. The block
        // count is tested with <= 0, so a count below zero doesn't block the tutor.
        if (!g_desktop_check_complete_ability.value() && m_tutor_block_count <= 0 &&
            has_level_id_() && (!mission || mission->state() == logic::Mission::in_progress) &&
            m_game.plane_index() == 0 && m_game.marking_mode() == 0)
            m_tutor_manager.show_due_lesson();
        fairy_step_();
        m_fouls.update(dt);
        if (m_change_location_manager)
            m_change_location_manager->update();
        update_need_item_hint();
    }
    // These three run in every step and take the running flag, so that they can respond to a game
    // that has stopped.
    update_scrolling(running, dt);
    update_cursor(running);
    m_ambient_sounds.update(running);
    if (complete_effect && on_top) {
        complete_effect->update(dt);
        // The fade is on unless the skin turns it off, and it is asked for again in each frame of
        // the effect.
        if (lumo::skin_common().bool_value("menu/game", "need_fade_music_on_level_complete_effect",
                                           true))
            if (auto* top = dynamic_cast<BasicScreen*>(m_screen_system->top_screen()))
                top->set_playlist("", true);
    }
    // Not tied to the running flag, so the end is handled even when the game is locked or the
    // effect plays. It is called in every frame until the state or the top screen changes, so
    // on_mission_end has to bear repeated calls.
    if (has_level_id_() && on_top)
        if (const std::shared_ptr<logic::Mission>& mission = m_game.mission())
            if (mission->state() != logic::Mission::in_progress)
                m_mission.on_mission_end(mission->state());
}

// Keeps at most one appointment, in game time, so a stopped game doesn't bring the fairy closer.
// k_never means that none is set.
void GameDesktop::Impl_::fairy_step_() {
    FairyScheduler& fairies = m_fairies;
    if (!fairies.m_enabled)
        return;
    // A ready tip cancels the appointment; once the tip is no longer ready, a full new interval is
    // drawn, not the rest of the old one.
    if (m_game.tip_ready()) {
        fairies.m_next_time = k_never;
        return;
    }
    const float now = m_game.game_time();
    // With the default limits, an appointment made at game time 100 falls between 110 and 115.
    if (fairies.m_next_time == k_never)
        fairies.m_next_time =
            now + random_float(g_fairy_interval_min.value(), g_fairy_interval_max.value());
    if (now < fairies.m_next_time)
        return;
    // Clearing the time makes the next step draw a new interval; otherwise a fairy would be added
    // in every frame from now on.
    fairies.m_next_time = k_never;
    auto fairy = std::make_shared<FairyRenderer>(*m_desktop);
    // The renderer is listed before the action is announced, so listeners that look for the fairy
    // among the renderers can find it.
    m_desktop->add_renderer(fairy);
    lumo::play_sound(k_fairy_appear_sound, false, true);
    m_desktop->on_game_action(std::make_shared<logic::GameAction>(
        logic::k_fairy_added, std::make_shared<GameActionData_Fairy>(fairy)));
}

void GameDesktop::hand_over() {
    m->m_mission.hand_over();
}

bool GameDesktop::is_top_screen() const {
    // The last entry of the snapshot is the top. An empty stack, or a top screen that is no
    // lumo::BasicScreen, counts as not ours.
    const std::vector<screens::Screen*> stack = m->m_screen_system->screens_snapshot();
    if (stack.empty())
        return false;
    const auto* top = dynamic_cast<const lumo::BasicScreen*>(stack.back());
    // The screen's control is compared with the root ancestor, because the desktop may sit deeper
    // inside the control that the screen installed.
    return top && &top->control() == &root_control(*this);
}

// --- The level's start.

void GameDesktop::start_level() {
    Impl_& d = *m;
    set_enabled(true);
    if (!d.has_level_id_() && d.m_interface)
        d.m_interface->hide_buttons();
    // A step of 0 seconds drops the finished renderers and runs the others once without moving
    // time on.
    update_renderers(0.0f);
    if (d.has_level_id_())
        lumo::play_sound(k_start_level_sound, false, true);
    d.m_ambient_sounds.load(d.m_game.level_marking_data().ambient_sounds_file());
    // Set before the opening dialog and the packet, so whoever answers them sees a started level;
    // draw_scene also draws nothing until then.
    d.m_level_started = true;
    d.m_level_start_time = game_time();
    // If the screen hasn't been pushed yet this does nothing, and on_screen_pushed tries again.
    d.try_opening_dialog_();
    if (d.has_level_id_()) {
        logic::GameAction started(
            logic::k_level_action_started,
            std::make_shared<logic::GameActionData_Value<core::LevelActionID>>(
                d.m_level.action_id()));
        // Only a campaign level is announced, since the payload is its action id.
        d.m_session->packet_sender().send_packet(started);
    }
}

void GameDesktop::Impl_::try_opening_dialog_() {
    // Both conditions are needed: a dialog must still be due, and the level's screen must already
    // be on the stack for the dialog to open over it.
    if (!m_opening_dialog_pending || !m_pushed)
        return;
    const std::string& dialog = m_game.level_marking_data().dialogs().start_dialog_id;
    if (!dialog.empty())
        m_desktop->on_game_action(std::make_shared<logic::GameAction>(
            logic::k_start_dialog,
            std::make_shared<logic::GameActionData_StartDialog>(dialog, nullptr)));
    // Dropped even when the marking names no dialog, so a second call doesn't look again.
    m_opening_dialog_pending = false;
}

// --- The level screen's notices.

void GameDesktop::on_screen_activated() {
    m->m_active = true;
    // Releases only the lock that on_screen_deactivated took; the flag keeps a lock made elsewhere
    // from being undone here.
    if (m->m_locked_by_deactivation) {
        unlock_game();
        m->m_locked_by_deactivation = false;
    }
    // Deactivation showed the cursor to the other screens, so a penalty that still hides it has to
    // hide it again.
    if (m->m_fouls.cursor_hidden())
        m->m_screen_system->cursor_manager().hide();
}

void GameDesktop::on_screen_deactivated() {
    Impl_& d = *m;
    d.m_active = false;
    CursorManager& cursor = d.m_screen_system->cursor_manager();
    d.m_fouls.on_screen_deactivated();
    // A cursor change still waiting is applied now. A negative number means there is no system
    // cursor for the index, so the current one stays; the request is dropped either way.
    if (d.m_pending_cursor) {
        const int number = lib::system_cursor_of(d.m_pending_cursor_index);
        if (number >= 0)
            d.m_screen_system->set_cursor(number);
        d.m_pending_cursor = false;
    }
    // The flag prevents a second lock when two deactivations come in a row, so the single unlock
    // on activation matches.
    if (d.has_level_id_() && !d.m_locked_by_deactivation) {
        lock_game();
        d.m_locked_by_deactivation = true;
    }
    // The counterpart of the hide in on_screen_activated; the penalty's own state isn't changed
    // here, so it can be taken up again.
    if (d.m_fouls.cursor_hidden())
        cursor.show();
    cursor.set_alpha(255);
}

void GameDesktop::on_screen_popped() {
    // From here on neither the desktop's client nor the display should be reached by the session's
    // packets, though both objects live until the desktop is destroyed.
    m->m_packet_client.disconnect_all();
    if (m->m_interface)
        m->m_interface->disconnect();
}

void GameDesktop::on_screen_pushed() {
    // Set first, because try_opening_dialog_ returns at once while the screen isn't marked as
    // pushed.
    m->m_pushed = true;
    m->try_opening_dialog_();
}

} // namespace zorva::game::gui
