#include "gui/app/GameApp.h"

#include "gui/app/UserSettings.h"
#include "gui/app/base_folder.h"
#include "gui/app/game_functions.h"
#include "gui/app/product_files.h"
#include "gui/editor/dialog/EditorDialogPanel.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/loading/LoadingScreen.h"
#include "gui/menus/ConfirmCloseGameScreen.h"
#include "gui/menus/LogoScreen.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/ScreenWithImage.h"
#include "gui/screens/push_screen.h"

#include "Core/cursors/CursorManager.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/results/ResultEntry.h"
#include "Core/session/SavesService.h"
#include "Core/session/Session.h"
#include "lib/paths/paths.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "lumo/app/app_paths.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/effects/ChangeScreenEffect.h"
#include "lumo/gui/LogoFaderScreen.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/properties/property_managers.h"
#include "lumo/resources/ResourceManager.h"
#include "lumo/sound/MusicPlayer.h"
#include "lumo/sound/sound_functions.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/CpuInfo.h"
#include "zorva/profile/TickTimer.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/services/files/folders.h"
#include "framework/services/text/strings.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/fs/path_resolver.h"
#include "platform/sys/clock.h"
#include "platform/win32/message_box.h"
#include "platform/win32/shell.h"
#include "platform/win32/window.h"

#include <exception>
#include <ostream>

namespace zorva::game {

namespace {

lumo::ConfigValueReadOnly<std::string> g_data_path("data/@path", "Data/");
lumo::ConfigValueReadOnly<int> g_screen_width("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_screen_height("screen/@ly", 768);
lumo::ConfigValueReadOnly<std::string> g_music_playlist("data/@music_playlist",
                                                        "Data/Music/playlist.txt");
lumo::ConfigValueReadOnly<float> g_music_fadein_speed("music/@fadein_speed", 0.01f);
lumo::ConfigValueReadOnly<float> g_music_fadeout_speed("music/@fadeout_speed", 0.01f);
lumo::ConfigValueReadOnly<bool> g_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool> g_skip_checking_playlists("debug/@skip_checking_playlists", false);

const char* const k_maker_name = "Zorvaline";
const char* const k_change_animation = "data/Gui/Effects/ChangeScreenEffect/animation.a3d";
const char* const k_exit_picture = "survival";
const char* const k_survival_file = "survival.xml";
constexpr int k_sound_list_key = 'S';
constexpr win::DWORD k_sleep_ms = 10;

// Only web addresses go to the shell: the file beside the program is data, and a local path or
// a "file:" address there would start a program on the player's machine.
bool is_web_link_(const std::string& link) {
    auto starts_with = [&](const char* prefix) {
        std::size_t i = 0;
        for (; prefix[i]; ++i) {
            if (i >= link.size())
                return false;
            char c = link[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i])
                return false;
        }
        return true;
    };
    return starts_with("http://") || starts_with("https://");
}

std::function<void(GameApp&)>& tick_observer_() {
    static std::function<void(GameApp&)> observer;
    return observer;
}

} // namespace

void open_survival_link(const std::string& file) {
    if (!file_exists(file.c_str()))
        return;
    lumo::xml::XmlNodeReader document;
    if (!document.load(file) || document.nodes().empty())
        return;
    const lumo::xml::Node* root = document.nodes().front().get();
    if (root->children.empty())
        return;
    const std::string link = lumo::xml::attribute_string_or(*root->children.front(), "link", "");
    if (link.empty())
        return;
    if (!is_web_link_(link)) {
        log_info.message("GameApp: survival link not opened, not a web address: ")
            << link << std::endl;
        return;
    }
    win::ShellExecuteA(nullptr, "open", link.c_str(), nullptr, nullptr, win::SW_SHOWNORMAL);
}

struct GameApp::Impl {
    gui::ScreenDataRequests requests; // the application's own, served by the loader below
    gui::ScreenDataLoader loader;     // serves every request list
    TickTimer clock;                  // the game clock, running from construction
    std::weak_ptr<gui::ScreenWithImage> exit_picture; // shown before the program ends

    Impl() { clock.start(); }
};

std::uint64_t elapsed_milliseconds(std::uint64_t ticks, std::uint64_t frequency) {
    if (frequency == 0)
        return 0;
    return ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
}

GameApp::GameApp()
    : m_impl(std::make_unique<Impl>()), m_music(std::make_unique<lumo::MusicPlayer>()) {
    m_company_name = k_maker_name;
    m_product_name = product_name();
    m_product_version = product_version();
    m_registry_key = m_company_name + "\\" + m_product_name;
    m_want_3d = true;
    const std::string& publisher = publisher_folder();
    Lumo::set_user_data_subfolder(
        ("\\" + m_company_name + "\\" + m_product_name + "\\" + publisher + "\\").c_str());
    lumo::set_path_postfix(m_company_name + "/" + m_product_name + "/" + publisher);
    set_config_name("config");
    // The profiles are opened once the command line is read: a replay's are its own, and the
    // first read of the player's would set a damaged file of theirs aside.
}

GameApp::~GameApp() {
    core::saves_service().set_failure_notice({});
    // The framework's threads reach this application's parts too.
    end_threads();
    save_stats();
    if (m_screen_system) {
        // The effect's control may still lie on a screen's control.
        m_screen_system->set_change_screen_effect(nullptr);
        m_screen_system->close_all_screens();
    }
    // A level prepared meanwhile may have requested its start dialog here: the list is emptied
    // again once every thread has ended.
    m_impl->requests.cancel_all();
    m_impl->loader.join_all();
    m_impl->requests.cancel_all();
    lumo::destroy_skin();
    try {
        open_survival_link(k_survival_file);
    } catch (const std::exception& error) {
        log_error.message("GameApp: survival link: ") << error.what() << std::endl;
    }
    m_impl.reset();
    m_music.reset();
    m_screen_system.reset();
    // The player list saves itself as it goes, after the session over it.
    // The common skin holds images of the resource manager that the application layer deletes.
    lumo::destroy_skin_common();
}

void GameApp::init() {
    m_width = 1024;
    m_height = 768;
    lumo::App::init();
    if (m_shutdown)
        return;
    // Without a window the program would run on unseen.
    if (!m_hwnd)
        throw StartRefused(m_product_name +
                           ": no display to open the window on (is DISPLAY set? without a "
                           "screen, run it under xvfb-run)");
    // A save that fails is told once, and the game goes on.
    core::saves_service().set_failure_notice([this](const std::string& path) {
        message_box_w(L"The game could not save your progress: " +
                          Lumo::string_to_wstring(win::resolve_path(path)) +
                          L" cannot be written. You can play on, but what you do from now on "
                          L"is not kept.",
                      m_title, win::MB_OK | win::MB_ICONWARNING);
    });
    UserSettings settings(*m_screen_system);
    switch_screen_mode(!settings.full_screen(), settings.acceleration_3d(), false);
    set_base_folder(g_data_path.value());
    register_property_files();
    // The level editor's dialog library is built in; its bridge tries it once, at the first F4.
    gui::register_editor_dialog_module();
    const std::string& data = base_folder();
    const std::string& language = language_id();
    lumo::set_skin_file_path(data + "skin_" + language + ".xml");
    lumo::set_skin_data_folder(data);
    lumo::set_skin_language(language);
    lumo::set_language_text_file_path(data + language + ".xml");
    lumo::set_resources_file_path(data + "resources.xml");
    lumo::set_screen_size(g_screen_width.value(), g_screen_height.value());
    lumo::create_skin_and_load(resource_manager(), "Init");
    lumo::set_common_skin_file_path(data + "common_skin.xml");
    lumo::create_skin_common(resource_manager());
    if (core::Session* session = current_session()) {
        logic::GameAction skins_loaded(logic::k_skins_loaded);
        session->packet_sender().send_packet(skins_loaded);
    }
    if (core::Session* session = current_session())
        session->objs_data_reader().reread(true);
    if (get_cursor() != 0)
        set_cursor(0);
    set_custom_cursors(false);
    // Without the animation screens change at once.
    if (lib::p_FileExists(k_change_animation)) {
        auto effect =
            std::make_shared<lumo::ChangeScreenEffect>(*m_screen_system, k_change_animation);
        effect->set_color(Lumo::Color(0, 0, 0, 255), false);
        m_screen_system->set_change_screen_effect(std::move(effect));
    }
    set_sfx_volume(settings.sound_volume() / 100.0);
    set_music_volume(settings.music_volume() / 100.0);
    m_music->set_fade_in_speed(g_music_fadein_speed.value());
    m_music->set_fade_out_speed(g_music_fadeout_speed.value());
    play_music(g_music_playlist.value(), false);
    // The software rasterizer draws whenever no Direct3D device does.
    Lumo::init_triangle_drawers();
    m_title = lumo::skin().text("menu/window_name");
    win::SetWindowTextW(m_hwnd, m_title.c_str());
}

void GameApp::read_command_line() {
    lumo::App::read_command_line();
    // Below the replay's own folder while a demo plays.
    while (m_profiles.count() > 0)
        m_profiles.remove(0);
    m_profiles.open(Lumo::get_user_data_path() + "saves\\profiles.dat");
}

void GameApp::on_got_focus() {
    lumo::App::on_got_focus();
    if (m_screen_system)
        m_screen_system->set_app_active();
}

void GameApp::on_lost_focus() {
    lumo::App::on_lost_focus();
    if (m_screen_system)
        m_screen_system->set_app_inactive();
}

bool GameApp::draw_dirty() {
    // The game's own cursor moves over the frame: the whole frame is drawn again under it, so
    // that it leaves no trace and the frame is presented.
    if (m_screen_system && m_screen_system->custom_cursor_shown() && m_widget_manager)
        m_widget_manager->mark_all_dirty();
    return lumo::App::draw_dirty();
}

void GameApp::draw_over_frame(Lumo::Graphics& g) {
    lumo::App::draw_over_frame(g);
    if (m_screen_system)
        m_screen_system->cursor_manager().draw(g);
}

bool GameApp::UpdateApp() {
    lumo::App::UpdateApp();
    m_music->update();
    m_impl->loader.start_next();
    if (m_sleep != 0)
        win::Sleep(k_sleep_ms);
    if (g_cheating.value() && (win::GetAsyncKeyState(k_sound_list_key) & 0x8000))
        lumo::dump_loaded_sounds("sounds.txt");
    return true;
}

bool GameApp::should_quit() {
    if (const auto& observer = tick_observer_())
        observer(*this);
    if (m_exit_requested)
        return true;
    return m_screen_system && m_screen_system->controller_started() && m_screen_system->empty() &&
           !m_screen_system->m_pending;
}

lumo::ScreenSystem* GameApp::create_screen_system() {
    m_screen_system = std::make_unique<gui::ScreenSystem>(m_widget_manager, resource_manager(),
                                                          m_profiles, *this);
    load_stats();
    return m_screen_system.get();
}

bool GameApp::may_close() {
    if (!m_screen_system)
        return true;
    // The screen on top once the queued commands have run decides.
    const std::vector<screens::Screen*> coming = m_screen_system->screens_snapshot();
    screens::Screen* top = coming.empty() ? nullptr : coming.back();
    // Over the logo and the start-up loading the program goes at once.
    if (top && (top == gui::current_logo_screen() || dynamic_cast<gui::LoadingScreen*>(top)))
        return true;
    if (auto picture = m_impl->exit_picture.lock(); picture && picture.get() == top)
        return true;
    if (dynamic_cast<gui::ConfirmCloseGameScreen*>(top))
        return false;
    auto confirm = std::make_shared<gui::ConfirmCloseGameScreen>(*m_screen_system);
    confirm->set_answer_callback([this] { do_exit(true); });
    // A running level is paused while the question is open, and goes on when it is cancelled;
    // the question lies over the level, so the level outlives it.
    if (auto* level = dynamic_cast<gui::GameScreen*>(top)) {
        gui::GameDesktop* desktop = &level->desktop();
        desktop->lock_game();
        confirm->set_cancel_callback([desktop] { desktop->unlock_game(); });
    }
    gui::push_modal_screen(std::move(confirm));
    return false;
}

void GameApp::play_music(const std::string& playlist, bool loop) {
    log_info.message("GameApp::play_music(") << playlist << ")" << std::endl;
    bool loaded = false;
    if (m_music->playlist_path() != playlist) {
        m_music->stop();
        loaded = m_music->load_playlist(playlist);
    }
    const int mode = loop ? 1 : 0;
    if (m_music->mode() != mode)
        m_music->set_mode(mode);
    if (loaded)
        m_music->start();
}

void GameApp::stop_music() {
    m_music->stop();
}

void GameApp::do_exit(bool ask) {
    if (ask && has_exit_picture()) {
        show_exit_picture();
        return;
    }
    log_info.message("GameApp::do_exit()") << std::endl;
    m_exit_requested = true;
    if (core::Session* session = current_session()) {
        logic::GameAction exit(logic::k_application_exit);
        session->packet_sender().send_packet(exit);
    }
    if (m_screen_system) {
        UserSettings settings(*m_screen_system);
        settings.set_full_screen(!m_windowed);
        settings.apply();
    }
}

bool GameApp::has_exit_picture() {
    return lumo::skin().shared_image(k_exit_picture) != nullptr;
}

void GameApp::show_exit_picture() {
    std::shared_ptr<Lumo::DDImage> image = lumo::skin().shared_image(k_exit_picture);
    if (!image)
        return;
    std::shared_ptr<gui::ScreenWithImage> screen =
        gui::make_screen_with_image(std::move(image), [this] { do_exit(false); });
    if (!screen)
        return;
    m_impl->exit_picture = screen;
    gui::push_screen(std::move(screen));
}

void GameApp::on_loading_finished() {
    if (m_screen_system) {
        CursorManager& cursors = m_screen_system->cursor_manager();
        cursors.init();
        if (!cursors.is_visible())
            cursors.show();
        set_custom_cursors(UserSettings(*m_screen_system).custom_cursors());
    }
    core::Session* session = current_session();
    if (session && session->best_results(1).empty())
        session->add_default_results();
}

gui::ScreenDataRequests* GameApp::screen_data_requests() const {
    return m_impl ? &m_impl->requests : nullptr;
}

gui::ScreenDataLoader* GameApp::screen_data_loader() const {
    return m_impl ? &m_impl->loader : nullptr;
}

float GameApp::time_seconds() const {
    const std::uint64_t ms = demo_in_step()
                                 ? demo_update_ms()
                                 : elapsed_milliseconds(m_impl->clock.elapsed(), tick_frequency());
    return static_cast<float>(static_cast<double>(ms) / 1000.0);
}

void GameApp::register_property_files() {
    const std::string language_file = base_folder() + "properties_" + language_id() + ".xml";
    set_language_property_file(language_file);
    if (lumo::LumoPropertyManager* manager = lumo::lang_property_manager())
        manager->open(language_file.c_str());
    const std::string common_file = base_folder() + "properties.xml";
    set_common_property_file(common_file);
    if (lumo::LumoPropertyManager* manager = lumo::common_property_manager())
        manager->open(common_file.c_str());
}

namespace testing {

void set_tick_observer(std::function<void(GameApp&)> observer) {
    tick_observer_() = std::move(observer);
}

} // namespace testing

} // namespace zorva::game
