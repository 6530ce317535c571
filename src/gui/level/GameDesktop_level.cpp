// The level's life cycle on the desktop: the set-up from prepared screen data (a saved game
// restored or a fresh game with its restart snapshot), the restart and the change of level
// behind the level loading screen, the end of a level, and the mini-games and dialogs the level
// game shows over the level.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/results/PlayResults.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/Session.h"
#include "framework/display/direct3d/D3DImage.h"
#include "framework/display/direct3d/D3DInterface.h"
#include "gui/app/game_functions.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/renderers/flights/TakeObjFlightRenderers.h"
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "gui/renderers/tips/TipLoupeRenderer.h"
#include "gui/renderers/tips/TipStarsByContourRenderer.h"
#include "gui/screen_data/DialogScreenData.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/screens/push_screen.h"
#include "gui/story/DialogScreen.h"
#include "gui/tasks/TaskListInterface.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/level/LevelLighting.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zorva::game::gui {

namespace {

// The game's marking mode while the level editor edits it: no saved game is read then.
constexpr std::int32_t k_level_editing_mode = 1;
constexpr int k_default_results = 10;
// A dialog asked for this soon after the level's start or after another dialog closes closes
// at once.
constexpr float k_dialog_close_window = 0.5f;
constexpr const char* k_level_loading_screen_path = "menu/LevelLoadingScreen";
constexpr const char* k_default_result_player = "menu/best-results/default/player";
lumo::ConfigValueReadOnly<bool>
    g_desktop_create_task_list_contours("debug/@create_task_list_contours", false);

} // namespace

// --- The set-up.

void GameDesktop::on_level_data_loaded(GameScreenData& screen_data) {
    // The set's entry goes; the data itself lives on with whoever holds it.
    m->m_screen_data_requests->release(
        std::shared_ptr<ScreenDataBasic>(std::shared_ptr<void>(), &screen_data));
    set_up_level(screen_data);
}

void GameDesktop::set_up_level(GameScreenData& screen_data) {
    Impl_& d = *m;
    // First: what the level game reads from here on are the session's records.
    screen_data.rejoin_level_objs(d.m_session->objs_data_reader());
    // The new level's pictures are uploaded afresh.
    if (Lumo::D3DInterface* renderer = Lumo::application_renderer())
        renderer->release_textures();
    d.m_renderer_list.drop();
    d.m_renderer_list.forget_level();
    d.m_game_input_enabled = true;
    d.m_tutor_block_count = 0;
    d.m_tooltip_block_count = 0;
    d.reset_frame_steps();
    d.m_mission.reset();
    d.m_level_start_time = -k_never;
    d.m_last_draw_time = -k_never;
    d.m_last_dialog_end_time = -k_never;
    d.m_saves.set_restore_on_end(false);
    d.m_time_stamps[0] = d.m_time_stamps[1] = -k_never;

    GameScreenData::LevelObjects& level_objects = screen_data.level_objects();
    d.m_objs_data_manager = level_objects.objs_data_manager;
    d.m_objs_data_reader = level_objects.reader;
    d.m_images_cache.clear();
    d.m_images_cache.merge(screen_data.images_cache());

    // Before the game makes its objects: their listeners ask whether the level is dark.
    logic::LevelLighting level_lighting;
    level_lighting.read_level_xml(d.m_level.path() + ".xml");
    d.m_lighting.set_level_lighting(level_lighting);
    core::Session& session = *d.m_session;
    const BasicStrDup level_id = d.m_level.level_action_id();
    bool loaded = false;
    if (d.m_game.marking_mode() != k_level_editing_mode && !level_id.empty() &&
        session.saved_game_exists(level_id)) {
        d.m_game.reset();
        // A game read stays on the disk until the level writes its next save or ends, so that
        // a crash meanwhile loses nothing.
        loaded = d.load_level_game();
        if (!loaded) {
            d.m_saves.keep_unreadable_saved_game();
            d.m_game.reset();
        }
    }
    if (!loaded) {
        if (!level_id.empty())
            d.take_restart_snapshot(level_id.c_str());
        d.m_game_creator.create_new_game();
    }
    d.m_renderer_list.take_prepared_drawers(screen_data);

    core::ResultsManager& results = session.results_manager();
    if (!level_id.empty() && results.level_records(level_id, 1).empty()) {
        const logic::LevelMarkingData& marking = d.m_game.level_marking_data();
        lumo::Skin& texts = lumo::skin();
        for (int g = 1; g <= k_default_results; ++g) {
            const std::wstring player = texts.text(k_default_result_player + to_string_int(g));
            auto result = std::make_shared<core::ScoreLevelResult>(
                BasicStrDup(to_narrow_string(player)), level_id,
                marking.result_default() + marking.result_default_delta() * (g - 1));
            if (!results.add_level_result(result))
                log_error.message("A default best result was not saved") << std::endl;
        }
    }

    d.m_saves.fresh_start() = !loaded;
    if (d.m_saves.fresh_start()) {
        d.m_fouls.reset_for_fresh_start();
    }
    d.m_opening_dialog_pending = true;
    logic::GameAction set_up(logic::k_level_set_up);
    session.packet_sender().send_packet(set_up);
    // The designer's pictures of the level's task-list objects, outline beside plain picture.
    if (g_desktop_create_task_list_contours.value() && d.m_interface &&
        d.m_interface->task_list()) {
        const TaskListInterface& task_list = *d.m_interface->task_list();
        dump_contour_images(d.m_game.level_marking_data().places(),
                            GameInterfaceByGameDesktop(*this),
                            [&task_list](const logic::ImageRepresentation& representation) {
                                return task_list.representation_picture(representation);
                            });
    }
    start_level();
}

std::vector<std::string> GameDesktop::skin_sounds_to_preload() {
    if (!lumo::skin_common_exists())
        return {};
    return {TaskElementGroup_TakeObjRenderer::start_sound(),
            TaskElementInterface_TakeObjRenderer::start_sound()};
}

void GameDesktop::preload_sounds(lib::ImagesCache& cache,
                                 const std::vector<std::string>& skin_sounds) {
    for (const char* sound : {Impl_::k_compound_obj_changed_sound,
                              Impl_::k_light_source_changed_sound, DesktopFouls::k_foul_sound})
        cache.load_sound(sound, false, lib::ImagesCache::check_none);
    for (const char* set : {Impl_::k_take_to_inventory_sound, Impl_::k_take_sound})
        cache.sound_sources(set, false, lib::ImagesCache::check_none);
    cache.load_sound(Impl_::k_dyn_obj_unlock_sound, false, lib::ImagesCache::check_none);
    cache.sound_sources(DesktopFouls::k_bad_click_sound, false, lib::ImagesCache::check_none);
    cache.load_sound(Impl_::k_hint_sound, false, lib::ImagesCache::check_none);
    TaskPlaceObjectRenderer::preload_sound(cache);
    TipLoupeRenderer::preload_sounds(cache);
    TipStarsByContourRenderer::preload_sounds(cache);
    for (const std::string& sound : skin_sounds)
        if (!sound.empty())
            cache.load_sound(sound, false, lib::ImagesCache::check_none);
}

// --- Restart, change and end.

void GameDesktop::restart_level() {
    Impl_& d = *m;
    if (d.m_interface)
        d.m_interface->clear_panels_and_hint();
    d.end_level();
    if (d.has_level_id_()) {
        d.m_saves.delete_saved_level_game();
        d.restore_restart_snapshot(d.m_level.level_action_id().c_str());
    }
    d.request_level_data_();
}

void GameDesktop::change_level(const LevelPathInfo& level) {
    Impl_& d = *m;
    if (level.path() == d.m_level.path())
        return;
    d.m_screen_data_requests->cancel_all();
    d.end_level();
    d.m_level = level;
    d.request_level_data_();
}

void GameDesktop::Impl_::request_level_data_() {
    auto data =
        std::make_shared<GameScreenData>(m_screen_system, std::make_shared<LevelPathInfo>(m_level));
    data->set_on_level_complete(m_data_callbacks.on_level_complete);
    data->set_on_level_failed(m_data_callbacks.on_level_failed);
    data->set_on_level_finished(m_data_callbacks.on_level_finished);
    data->set_on_campaign(m_data_callbacks.on_campaign);
    m_screen_data_requests->request(data, true);
    // The dialogs over the level go; the level screen stays for the level that comes.
    if (const lumo::BasicScreen* screen = own_screen_())
        pop_screens_above(*screen);
    const std::weak_ptr<int> life = m_life;
    GameDesktop* desktop = m_desktop;
    push_screen(CommonLoadingScreen::create(k_level_loading_screen_path,
                                            m_screen_data_requests.get(), data, false,
                                            [life, desktop, data] {
                                                if (!life.expired())
                                                    desktop->on_level_data_loaded(*data);
                                            }));
}

void GameDesktop::Impl_::end_level() {
    // The renderers go while the game still lives, since the completion callbacks of their
    // effects may reach into it, and before a restart's snapshot returns, so that the coins
    // of the abandoned attempt are credited to the progress the snapshot then replaces.
    m_renderer_list.drop();
    m_game.reset();
    m_level_start_time = k_never;
    m_level_started = false;
    m_saves.restore_if_due();
    m_screen_data_requests->clear_use_counts();
    if (ScreenDataRequests* requests = zorva::game::screen_data_requests())
        for (const std::shared_ptr<ScreenDataBasic>& data : m_preloaded_screen_data)
            requests->release(data);
    m_preloaded_screen_data.clear();
}

// --- Mini-games and dialogs over the level.

namespace {

std::shared_ptr<MiniGameBasicScreenData> mini_game_data(ScreenSystem* screen_system,
                                                        const logic::GameActionRunMiniGame& run) {
    return MiniGameBasicScreenData::create(screen_system, mini_game_type_of(run.mini_game_type),
                                           run.mini_game_id);
}

// Requested in the application's list, in the background; kept for the level when asked.
void prepare_ahead(std::shared_ptr<ScreenDataBasic> data, bool keep,
                   std::vector<std::shared_ptr<ScreenDataBasic>>& kept) {
    if (ScreenDataRequests* requests = zorva::game::screen_data_requests()) {
        requests->request(data, true);
        if (keep)
            kept.push_back(std::move(data));
    }
}

} // namespace

void GameDesktop::Impl_::on_load_mini_game_(logic::GameAction& action) {
    if (const auto payload = action.data<logic::GameActionLoadMiniGame>())
        prepare_ahead(mini_game_data(m_screen_system, *payload), payload->mode != 0,
                      m_preloaded_screen_data);
}

void GameDesktop::Impl_::on_run_mini_game_(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionRunMiniGame>();
    ScreenDataRequests* requests = zorva::game::screen_data_requests();
    if (!payload || !requests || !m_session_controller)
        return;
    const auto data = mini_game_data(m_screen_system, *payload);
    auto screen = std::dynamic_pointer_cast<MiniGameScreen>(requests->take(data));
    if (!screen)
        return;
    const std::function<void(bool)> on_complete = payload->on_complete;
    screen->set_on_complete([on_complete] {
        if (on_complete)
            on_complete(true);
    });
    screen->set_on_close([on_complete] {
        if (on_complete)
            on_complete(false);
    });
    // The screen leaves the stack once, whichever way out it took: one unlock.
    const std::weak_ptr<int> life = m_life;
    GameDesktop* desktop = m_desktop;
    screen->set_on_popped([life, desktop] {
        if (!life.expired())
            desktop->unlock_game();
    });
    m_session_controller->push_modal_screen(screen);
    m_desktop->lock_game();
    const auto same = std::find_if(
        m_preloaded_screen_data.begin(), m_preloaded_screen_data.end(),
        [&data](const std::shared_ptr<ScreenDataBasic>& kept) { return kept->equals(*data); });
    if (same != m_preloaded_screen_data.end())
        m_preloaded_screen_data.erase(same);
}

void GameDesktop::Impl_::on_load_dialog_(logic::GameAction& action) {
    if (const auto payload = action.data<logic::GameActionData_LoadDialog>())
        prepare_ahead(std::make_shared<DialogScreenData>(
                          m_screen_system, DialogScreen::screen_skin_name(), payload->dialog_id, 0),
                      payload->flag, m_preloaded_screen_data);
}

void GameDesktop::Impl_::on_start_dialog_(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionData_StartDialog>();
    ScreenDataRequests* requests = zorva::game::screen_data_requests();
    if (!payload || !requests || !m_session_controller)
        return;
    const float now = m_game.game_time();
    const bool close = !m_level_started || now - m_level_start_time < k_dialog_close_window ||
                       now - m_last_dialog_end_time < k_dialog_close_window;
    auto data = std::make_shared<DialogScreenData>(
        m_screen_system, DialogScreen::screen_skin_name(), payload->dialog_id, close ? 1 : 0);
    auto screen = std::dynamic_pointer_cast<DialogScreen>(requests->take(data));
    if (!screen)
        return;
    // The level's music goes on under the dialog.
    screen->set_playlist("", false);
    const std::function<void()> on_complete = payload->on_complete;
    const std::weak_ptr<int> life = m_life;
    Impl_* desktop = this;
    screen->set_on_finished([life, desktop, on_complete](bool) {
        if (!life.expired())
            desktop->m_last_dialog_end_time = desktop->m_game.game_time();
        if (on_complete)
            on_complete();
    });
    m_session_controller->push_modal_screen(screen);
}

} // namespace zorva::game::gui
