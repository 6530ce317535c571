/*
 * Runs the main menu and the steps that lead from it into the campaign. The button and dialog
 * callbacks hand the player on: play may ask for the game mode, a campaign already started asks
 * whether to load it or start again, and the way ends in the opening comic or straight in the hub,
 * which is the campaign map or the trophy room. These steps look up the session and the screen
 * system afresh and stop quietly when one is missing. A dialog's answer pops that dialog before
 * the next screen is pushed, so nothing lands on top of an answered question. Activation settles
 * the player first, because play does nothing without one.
 */
#include "gui/menus/MainMenuScreen.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/CampaignGraphGroups.h"
#include "Core/images/ShadowImagesCache.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/app/product_files.h"
#include "gui/controls/InputControl.h"
#include "gui/dialogs/objs_localize.h"
#include "gui/effects/BrushEffectEditor.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/ConfirmCloseGameScreen.h"
#include "gui/menus/GalleriesManagerScreen.h"
#include "gui/menus/GalleryScreen.h"
#include "gui/menus/OptionsScreen.h"
#include "gui/menus/Painter.h"
#include "gui/menus/SelectPlayerScreen.h"
#include "gui/menus/TrophyScreen.h"
#include "gui/menus/gallery_pictures.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "gui/story/ComicsScreen.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/services/archive/pak.h"
#include "framework/services/files/files.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "platform/core/filetime.h"
#include "platform/win32/window.h"
#include "zorva/log/LogChannel.h"
#include "zorva/properties/property_manager_ids.h"
#include "zorva/text/text_helpers.h"

#include <exception>
#include <ostream>
#include <string>

namespace zorva::game::gui {

namespace {

const char* const k_main_menu_skin_path = "menu/main";
lumo::ConfigValueReadOnly<bool> g_menu_draw_control_rect("debug/@draw_control_rect", false);
lumo::ConfigValueReadOnly<int> g_menu_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<std::string> g_menu_start_level_id("debug/@start_level_id", "");
lumo::ConfigValueReadOnly<bool> g_menu_play_all_game_actions("debug/@play_all_game_actions", false);
lumo::ConfigValueReadOnly<bool> g_brush_effect_editing("debug/@brush_effect_editing", false);
lumo::ConfigValueReadOnly<bool> g_cheating("debug/@cheating", false);
constexpr int k_brush_effect_editor_key = 'B';
// GetAsyncKeyState takes virtual-key codes, which for letters equal the capital ASCII letters. The
// capital matters: 'D' is 0x44, while 'd' is 0x64, the code of the 4 on the number pad.
constexpr int k_localize_dump_key = 'D';
const char* const k_menu_day_animation = "data/Gui/Screens/MainMenu/animation.a3d";
const char* const k_menu_night_animation = "data/Gui/Screens/MainMenu/animation_night.a3d";
const char* const k_menu_title_image = "data\\Gui\\Backgrounds\\menu-title";
const char* const k_menu_bracket_left = "data\\Gui\\Buttons\\main-menu-bracket-left";
const char* const k_menu_bracket_right = "data\\Gui\\Buttons\\main-menu-bracket-right";
// The skin path and the image folder below go together: opening_comic_exists() tests the same pair
// that to_comic_or_campaign_() hands to the comic screen, so the test speaks for the comic that is
// really opened.
const char* const k_opening_comic_path = "menu/comics/start";
const char* const k_opening_comic_images = "data/Gui/Comics/start";

// One flag for every main menu of the process.
bool developer_quick_start_done = false;

// The suffix brings its own slash: "/play" gives "menu/main/play".
std::string main_menu_path_(const char* suffix) {
    return std::string(k_main_menu_skin_path) + suffix;
}

// The dump needs the campaign's groups of levels; any other kind of campaign has none.
void write_campaign_localize_dump_() {
    // With no session the cast gets a null pointer and gives null, so a missing session, a missing
    // campaign and a campaign of another kind all end in the one check below.
    core::Session* session = current_session();
    const auto* groups =
        dynamic_cast<const core::CampaignGraphGroups*>(session ? session->campaign() : nullptr);
    if (!groups) {
        ZORVA_EXPECT_MSG(false, "dynamic_cast<const CampaignGraphGroups*>(campaign)");
        return;
    }
    write_objs_localize_html(*groups);
}

// False in three cases: no common skin is loaded, the attribute is absent, or its value is false.
// The existence test comes first because skin_common() is asked for only once the skin is known to
// be there.
bool menu_common_bool_(const std::string& path, const char* attribute) {
    if (!lumo::skin_common_exists())
        return false;
    lumo::Skin& common = lumo::skin_common();
    return common.attribute_exist(path, attribute) && common.bool_value(path, attribute, false);
}

// In the resource archive, else on disk.
bool menu_data_file_exists_(const std::string& path) {
    return pak_file_exists(path.c_str()) || Lumo::file_exists(path);
}

} // namespace

// Decides the campaign's hub wherever this menu opens it: on a resumed game, after the comic and
// in the developer quick start.
bool campaign_map_enabled() {
    return menu_common_bool_("menu/campaign", "enable");
}

bool galleries_manager_enabled() {
    return menu_common_bool_("menu/GalleriesManagerScreen", "enable");
}

bool opening_comic_exists() {
    return comics_exist(k_opening_comic_images, k_opening_comic_path);
}

// The hours at the edges: 19 gives the day file, 20 and 5 the night file when it exists, 6 the day
// file again. The day file is returned without a look for it, so it is the one the data has to
// supply.
std::string background_animation_path(int hour) {
    if ((hour > 19 || hour < 6) && menu_data_file_exists_(k_menu_night_animation))
        return k_menu_night_animation;
    return k_menu_day_animation;
}

MainMenuScreen::MainMenuScreen(ScreenSystem& system)
    : BasicScreen(system, k_main_menu_skin_path),
      m_animation(std::make_unique<lumo::a3d::AnimationRender>()),
      m_play(std::make_unique<lumo::ImageTextPushButton>(&control(), main_menu_path_("/play"))),
      m_options(
          std::make_unique<lumo::ImageTextPushButton>(&control(), main_menu_path_("/options"))),
      m_results(
          std::make_unique<lumo::ImageTextPushButton>(&control(), main_menu_path_("/results"))),
      m_exit(std::make_unique<lumo::ImageTextPushButton>(&control(), main_menu_path_("/exit"))),
      m_logoff(std::make_unique<lumo::ImageTextPushButton>(&control(), main_menu_path_("/logoff"))),
      m_trophy_room(
          std::make_unique<lumo::ImageTextPushButton>(&control(), main_menu_path_("/trophy_room"))),
      m_gallery(
          std::make_unique<lumo::ImageTextPushButton>(&control(), main_menu_path_("/gallery"))),
      m_welcome(std::make_unique<lumo::TextSpotProp>(
          &control(), main_menu_path_("/welcome"), std::string(),
          properties::lang_property_manager_id, properties::lang_property_manager_id)),
      m_publisher_logo(std::make_unique<lib::UniversalDrawer>()),
      m_developer_logo(std::make_unique<lib::UniversalDrawer>()),
      m_input(std::make_unique<InputControl>()),
      m_images(std::make_unique<core::ShadowImagesCache>()),
      m_strings(load_positioned_strings(main_menu_path_("/strings"))) {
    // The callbacks hold a plain pointer to the menu; the buttons are the menu's own members, so
    // they go when it goes.
    m_play->set_on_activated([this] { on_play(); });
    m_options->set_on_activated([this] { on_options_(); });
    m_results->set_on_activated([this] { on_results_(); });
    m_exit->set_on_activated([this] { on_exit_(); });
    m_logoff->set_on_activated([this] { on_logoff_(); });
    m_trophy_room->set_on_activated([this] { on_trophy_room_(); });
    m_gallery->set_on_activated([this] { on_gallery_(); });

    lumo::Skin& skin = lumo::skin();
    // A logo gets its place only after its pictures have loaded. The images come through m_images,
    // which the initialiser list has already built by the time this body runs.
    if (m_publisher_logo->load("data/Logo/publisher_small", m_images.get(), true))
        m_publisher_logo->set_position(skin.position(main_menu_path_("/publisher")));
    if (m_developer_logo->load("data/Logo/developer_small", m_images.get(), true))
        m_developer_logo->set_position(skin.position(main_menu_path_("/developer")));

    // The control list is given a bare pointer; the menu keeps the ownership through m_input.
    control().add_control(m_input.get());
    m_input->set_handler([this](int key_code) { on_key_(key_code); });
    // The painting board is optional and switched on by data alone. Without the "position"
    // attribute m_painter stays null, so each later use of it has to test for that first.
    if (lumo::skin_common_exists() &&
        lumo::skin_common().attribute_exist(main_menu_path_("/Painter"), "position")) {
        m_painter = std::make_shared<Painter>(&control(), main_menu_path_("/Painter"));
        m_painter->set_up(*this);
    }
    // Loaded here as well as in on_shown(), so the menu has its background from the start and the
    // first showing finds it in place and loads nothing.
    load_background_animation();
}

// Defined here because the header only declares the types its unique_ptr members own, and deleting
// them needs the full types included above.
MainMenuScreen::~MainMenuScreen() = default;

bool MainMenuScreen::holds_background_animation() const {
    return m_animation->has_animation();
}

// Takes the hour from the computer's local clock at the moment of the load. The choice then stands
// until the next load: a menu left open from 19:50 to 20:10 keeps the day animation.
void MainMenuScreen::load_background_animation() {
    win::SYSTEMTIME now;
    win::GetLocalTime(&now);
    m_animation_file = background_animation_path(now.wHour);
    m_animation->set_animation(lumo::a3d::load_animation(m_animation_file, 0));
}

// on_hidden() drops the animation, so a menu that comes back loads it again and chooses by the
// hour anew: covered at 19:50 and shown at 20:10, it returns with the night one when the data has
// it.
void MainMenuScreen::on_shown() {
    BasicScreen::on_shown();
    if (!m_animation->has_animation())
        load_background_animation();
}

void MainMenuScreen::on_hidden() {
    BasicScreen::on_hidden();
    // Lets the animation go while the menu can't be seen; on_shown() relies on has_animation()
    // being false after this to know that it must load.
    m_animation->set_animation(nullptr);
}

void MainMenuScreen::on_activated() {
    BasicScreen::on_activated();
    // Comes before the greeting, because a last logged player who still has a profile is made
    // current at once and can be greeted below. When a dialog has to ask instead, there is no
    // player yet and the welcome line is left as it was until a later activation.
    ensure_player();
    core::Session* session = current_session();
    if (session && session->player()) {
        // The replacement starts from the skin's own text each time, not from the line shown now.
        // After a change of player "%name%" is therefore still there to be replaced.
        const lumo::TextReplacements names{{L"%name%", to_wstring(session->player()->name())}};
        m_welcome->spot().set_text(
            lumo::skin().text_with_replacements(main_menu_path_("/welcome"), names));
        m_welcome->spot().set_rect_alignment_hor(1);
    }
    // A gallery button of 0 by 0 is left alone; with any size it is enabled only while there are
    // open pictures to show. It is asked at each activation because playing can open more of them
    // between two visits to the menu.
    const math::Dimensions2<int> gallery = m_gallery->dimensions();
    if (gallery.width != 0 || gallery.height != 0)
        m_gallery->set_enabled(gallery_has_open_pictures());
}

// The painter may have changed the cursor, so it is given back before another screen takes over.
void MainMenuScreen::on_deactivated() {
    BasicScreen::on_deactivated();
    if (m_painter)
        m_painter->restore_cursor();
}

// Does nothing once a player is current, so calling it at every activation is harmless. Otherwise
// there are three ways on: no profiles at all asks for a new name, a last logged name still in the
// list is taken without a question, and any other case opens the selection.
void MainMenuScreen::ensure_player() {
    core::Session* session = current_session();
    ScreenSystem* screens = screen_system();
    if (!session || !screens || session->player())
        return;
    core::ProfilesList& profiles = session->profiles();
    if (profiles.count() == 0) {
        auto dialog = std::make_shared<NewPlayerScreen>(*screens, true);
        dialog->set_callback([this](const std::string& name) { on_new_player_name(name); });
        push_modal_screen(dialog);
        return;
    }
    // The remembered name may belong to a profile that has since been removed, hence the test
    // before the lookup.
    const std::string last = session->last_logged_player_name();
    if (profiles.exists(last))
        session->set_player(profiles.profile_by_name(last));
    else
        push_modal_screen(std::make_shared<SelectPlayerScreen>(*screens));
}

// The dialog is popped whatever the answer. After an empty name there is still no player and no
// profile, so ensure_player() asks again at the next activation.
void MainMenuScreen::on_new_player_name(const std::string& name) {
    pop_screen();
    core::Session* session = current_session();
    if (name.empty() || !session)
        return;
    core::ProfilesList& profiles = session->profiles();
    profiles.add(std::make_shared<core::Profile>(name));
    // The player becomes current only if the list really holds the new name, and the profile is
    // then taken from the list rather than from the object made above.
    if (profiles.exists(name))
        session->set_player(profiles.profile_by_name(name));
}

void MainMenuScreen::on_play() {
    core::Session* session = current_session();
    ScreenSystem* screens = screen_system();
    // The last test keeps a second press from starting the road again while a screen command is
    // still waiting or another screen is on top.
    if (!session || !screens || !session->player() || !is_top_and_idle())
        return;
    // A null campaign player skips the question and goes on to on_game_mode_chosen(), which stops
    // for the same reason.
    const std::shared_ptr<core::CampaignPlayer> player = campaign_player_of(*session->player());
    if (player && player->menu_confirm()) {
        auto dialog = std::make_shared<SelectGameModeScreen>(*screens);
        dialog->set_callback(
            [this](SelectGameModeButtons::ButtonId id) { on_game_mode_chosen(true, id); });
        push_modal_screen(dialog);
        return;
    }
    // No dialog was pushed on this path, so false keeps the next step from popping the menu
    // itself.
    on_game_mode_chosen(false, SelectGameModeButtons::campaign);
}

void MainMenuScreen::on_game_mode_chosen(bool pop_first, SelectGameModeButtons::ButtonId id) {
    if (pop_first)
        pop_screen();
    core::Session* session = current_session();
    ScreenSystem* screens = screen_system();
    if (!session || !screens || !session->player())
        return;
    const std::shared_ptr<core::CampaignPlayer> player = campaign_player_of(*session->player());
    if (!player)
        return;
    // Back leaves before the mode is written, so the player keeps the mode chosen earlier.
    if (id == SelectGameModeButtons::back)
        return;
    // Single is kept as 1, and the campaign answer as 0.
    player->set_game_mode(id == SelectGameModeButtons::single ? 1 : 0);
    core::CampaignBase* campaign = session->campaign();
    // A progress with no active level offers nothing to play, so a campaign that does have levels
    // is begun afresh. An empty campaign is left as it is, since a new start would not give it
    // any.
    if (player->progress() && player->progress()->levels_active().empty() && campaign &&
        !campaign->level_ids().empty())
        start_new_campaign_();
    // Read again from the player, because start_new_campaign_() may just have renewed the
    // progress.
    if (player->progress() && player->progress()->started()) {
        auto dialog = std::make_shared<ContinueSavedGameScreen>(*screens);
        dialog->set_callback(
            [this](ContinueSavedGameButtons::ButtonId answer) { on_saved_game_answer(answer); });
        push_modal_screen(dialog);
        return;
    }
    to_comic_or_campaign_();
}

// Loading goes straight to the hub, a new game first clears the old one and then passes the
// opening comic, and cancel leaves the player at the menu.
void MainMenuScreen::on_saved_game_answer(ContinueSavedGameButtons::ButtonId id) {
    pop_screen();
    core::Session* session = current_session();
    ScreenSystem* screens = screen_system();
    if (!session || !screens || !session->player())
        return;
    switch (id) {
    case ContinueSavedGameButtons::load_saved_game: {
        // Resume is asked for only when the progress names a current level. A campaign saved
        // between two levels opens its hub without going on into one.
        const std::shared_ptr<core::CampaignPlayer> player = campaign_player_of(*session->player());
        const bool resume =
            player && player->progress() && !player->progress()->level_id_curr().empty();
        if (campaign_map_enabled())
            push_screen(CampaignScreen::create(*screens, resume));
        else
            push_trophy_room_(TrophyScreen::k_play_mode, resume);
        break;
    }
    case ContinueSavedGameButtons::start_new_game:
        start_new_campaign_();
        to_comic_or_campaign_();
        break;
    case ContinueSavedGameButtons::cancel:
        break;
    }
}

// Leaves before anything is deleted when there is no campaign player, so saves are not lost
// without a new campaign to take their place.
void MainMenuScreen::start_new_campaign_() {
    core::Session* session = current_session();
    if (!session || !session->player())
        return;
    const std::shared_ptr<core::CampaignPlayer> player = campaign_player_of(*session->player());
    if (!player)
        return;
    // Only a valid player's own folder goes.
    session->delete_player_saves();
    player->new_campaign(session->campaign());
}

void MainMenuScreen::to_comic_or_campaign_() {
    ScreenSystem* screens = screen_system();
    if (!screens)
        return;
    if (opening_comic_exists()) {
        // The comic calls back into this menu when it hands over, so the menu must stay alive
        // beneath it until then.
        push_screen(std::make_shared<ComicsScreen>(
            *screens, k_opening_comic_images, k_opening_comic_path, [this] { go_to_campaign(); }));
        return;
    }
    go_to_campaign();
}

// Opens the hub with no level to resume: false goes to the map and to the trophy room alike.
void MainMenuScreen::go_to_campaign() {
    ScreenSystem* screens = screen_system();
    if (!screens)
        return;
    if (campaign_map_enabled())
        push_screen(CampaignScreen::create(*screens, false));
    else
        push_trophy_room_(TrophyScreen::k_play_mode, false);
}

void MainMenuScreen::on_options_() {
    ScreenSystem* screens = screen_system();
    if (!screens || !is_top_and_idle())
        return;
    auto dialog = std::make_shared<OptionsScreen>(*screens);
    // The answer only takes the dialog away, whichever button it was, since the options screen
    // applies a change as soon as it is made.
    dialog->set_callback([](OptionsButtons::ButtonId) { pop_screen(); });
    push_modal_screen(dialog);
}

void MainMenuScreen::on_results_() {
    if (ScreenSystem* screens = screen_system(); screens && is_top_and_idle())
        push_modal_screen(std::make_shared<BestResultsScreen>(*screens));
}

void MainMenuScreen::on_exit_() {
    ScreenSystem* screens = screen_system();
    if (!screens || !is_top_and_idle())
        return;
    auto dialog = std::make_shared<ConfirmCloseGameScreen>(*screens);
    // As the window's close does: the exit picture first, when the skin has one.
    dialog->set_answer_callback([] {
        if (GameApp* game = app())
            game->do_exit(true);
    });
    push_modal_screen(dialog);
}

// The current player is not cleared here; only the selection screen is opened, and what follows is
// up to it.
void MainMenuScreen::on_logoff_() {
    if (ScreenSystem* screens = screen_system(); screens && is_top_and_idle())
        push_modal_screen(std::make_shared<SelectPlayerScreen>(*screens));
}

// View mode is for looking round from the menu; play mode is the same room standing in for the
// campaign map.
void MainMenuScreen::on_trophy_room_() {
    if (is_top_and_idle())
        push_trophy_room_(TrophyScreen::k_view_mode, false);
}

void MainMenuScreen::push_trophy_room_(int mode, bool continue_game) {
    ScreenSystem* screens = screen_system();
    if (!screens)
        return;
    std::shared_ptr<TrophyScreen> room;
    // A skin error in the room's data (a missing font) is the designer's to see; the menu stays.
    try {
        room = std::make_shared<TrophyScreen>(*screens, mode, continue_game);
    } catch (const std::exception& error) {
        log_error.message("main menu: the trophy room did not open: ") << error.what() << std::endl;
        return;
    }
    // Reached only with a finished room, so a failed construction leaves the screen stack
    // untouched.
    push_screen(room);
}

void MainMenuScreen::on_gallery_() {
    ScreenSystem* screens = screen_system();
    if (!screens || !is_top_and_idle())
        return;
    if (galleries_manager_enabled())
        push_screen(std::make_shared<GalleriesManagerScreen>(*screens));
    else
        push_screen(std::make_shared<GalleryScreen>(*screens, -1));
}

void MainMenuScreen::on_key_(int key_code) {
    if (key_code == k_brush_effect_editor_key && g_brush_effect_editing.value() &&
        is_top_and_idle())
        if (ScreenSystem* screens = screen_system())
            push_modal_screen(std::make_shared<BrushEffectEditor>(*screens));
}

// Runs on every step and returns at once when it has been done or no switch is set. With no player
// it returns without setting the flag, so the start waits until a dialog has supplied one.
void MainMenuScreen::developer_quick_start_() {
    if (developer_quick_start_done ||
        (g_menu_start_level_id.value().empty() && !g_menu_play_all_game_actions.value()))
        return;
    core::Session* session = current_session();
    ScreenSystem* screens = screen_system();
    if (!session || !screens || !session->player())
        return;
    start_new_campaign_();
    if (campaign_map_enabled())
        push_screen(CampaignScreen::create(*screens, true));
    else
        push_trophy_room_(TrophyScreen::k_play_mode, false);
    // Set even if the trophy room could not be opened; otherwise the next step would wipe the
    // saves and try again.
    developer_quick_start_done = true;
}

void MainMenuScreen::on_calculate() {
    BasicScreen::on_calculate();
    ScreenSystem* screens = screen_system();
    // The step's length in seconds: 20 ms gives 0.02. Without a screen system it is 0, and the
    // animations stand still.
    const float dt = screens ? static_cast<float>(screens->step_ms()) / 1000.0f : 0.0f;
    developer_quick_start_();
    if (m_painter)
        m_painter->update();
    update_spots(m_strings, dt);
    m_animation->update(dt);
    m_publisher_logo->update(dt);
    m_developer_logo->update(dt);
    // Written once for each press of the key, not on every step it is held.
    const bool dump_key_down = (win::GetAsyncKeyState(k_localize_dump_key) & 0x8000) != 0;
    if (dump_key_down && !m_dump_key_down && is_active() && g_cheating.value()) {
        log_info.message("main menu: the localisation dump of the campaign") << std::endl;
        write_campaign_localize_dump_();
    }
    // Noted on every step, active or not. A key already held when the menu becomes active
    // therefore doesn't count as a new press.
    m_dump_key_down = dump_key_down;
}

// Draws from back to front, so the order is the layering: the title picture, the welcome line and
// the logos lie over the buttons that the base class draws. A title that can't be loaded is simply
// left out.
void MainMenuScreen::on_screen_control_draw(Lumo::Graphics& g) {
    m_animation->set_position(0, 0);
    m_animation->draw(g);
    draw_spots(m_strings, g);
    BasicScreen::on_screen_control_draw(g);
    if (m_painter)
        m_painter->draw(g);
    if (const std::shared_ptr<Lumo::Image> title = m_images->load_image(k_menu_title_image))
        g.draw_image(title.get(), 0, 0);
    m_welcome->spot().draw(g);
    m_publisher_logo->draw(g);
    m_developer_logo->draw(g);
    draw_version_(g);
    draw_brackets_(g);
}

// Needs a common skin that names a font for the version, else nothing is drawn and m_version_x
// keeps its last value.
void MainMenuScreen::draw_version_(Lumo::Graphics& g) {
    if (!lumo::skin_common_exists())
        return;
    lumo::Skin& common = lumo::skin_common();
    const std::string path = main_menu_path_("/version");
    if (!common.attribute_exist(path + "/font", "id"))
        return;
    Lumo::Font* font = common.font_at(path + "/font");
    if (!font)
        return;
    const std::wstring version = to_wstring(product_version());
    // Measured from the right, so a longer version grows to the left: on a screen 1024 wide a text
    // of 60 starts at 964. Only the height comes from the skin's position.
    m_version_x = g_menu_screen_lx.value() - font->string_width(version);
    g.set_font(font);
    g.set_color(common.color(path));
    g.draw_string(version, m_version_x, common.position(path).y);
}

// Brackets need both pictures; the outlines for layout work further down do not, and they go round
// all the listed buttons, hovered or not.
void MainMenuScreen::draw_brackets_(Lumo::Graphics& g) {
    const lumo::ImageTextPushButton* const bracketed[] = {m_play.get(),        m_options.get(),
                                                          m_results.get(),     m_exit.get(),
                                                          m_trophy_room.get(), m_gallery.get()};
    const std::shared_ptr<Lumo::Image> left = m_images->load_image(k_menu_bracket_left);
    const std::shared_ptr<Lumo::Image> right = m_images->load_image(k_menu_bracket_right);
    if (left && right)
        for (const lumo::ImageTextPushButton* button : bracketed) {
            if (button->state() != lumo::BasicButton::k_active &&
                button->state() != lumo::BasicButton::k_selected)
                continue;
            const math::Point2<int> at = button->position();
            const math::Dimensions2<int> size = button->dimensions();
            // Centres the bracket on the button's height. A bracket 60 high beside a button 40
            // high at y 100 starts at 90, and one 30 high at 105. The right bracket uses the same
            // top, so the two pictures should be equally high.
            const int top = at.y - (left->get_cel_height() - size.height) / 2;
            g.draw_image(left.get(), at.x - left->get_cel_width(), top);
            g.draw_image(right.get(), at.x + size.width, top);
        }
    if (g_menu_draw_control_rect.value()) {
        g.set_color(Lumo::Color(255, 255, 255));
        for (const lumo::ImageTextPushButton* button : bracketed) {
            const math::Point2<int> at = button->position();
            const math::Dimensions2<int> size = button->dimensions();
            g.draw_rect(at.x, at.y, size.width, size.height);
        }
    }
}

namespace testing {

void forget_developer_quick_start_done() {
    developer_quick_start_done = false;
}

} // namespace testing

} // namespace zorva::game::gui
