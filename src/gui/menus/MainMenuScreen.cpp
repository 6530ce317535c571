#include "gui/menus/MainMenuScreen.h"

#include "Core/campaign/CampaignGraphGroups.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/controls/InputControl.h"
#include "gui/dialogs/objs_localize.h"
#include "gui/effects/BrushEffectEditor.h"
#include "gui/menus/CampaignManager.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"

#include "lumo/config/ConfigValue.h"
#include "lumo/controls/EditBox.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/ListBox.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/win32/window.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <string>

namespace zorva::game::gui {

namespace {

const char* const k_main_menu_skin_path = "menu/main";
lumo::ConfigValueReadOnly<bool> g_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool> g_brush_effect_editing("debug/@brush_effect_editing", false);
constexpr int k_brush_effect_editor_key = 'B';
const char* const k_new_player_name = "Player";
// The developers' start level is taken once per process.
bool g_start_level_taken = false;
constexpr int k_localize_dump_key = 'D';

// The dump needs the campaign's groups of levels; any other kind of campaign has none.
void write_campaign_localize_dump_() {
    core::Session* session = current_session();
    const auto* groups =
        dynamic_cast<const core::CampaignGraphGroups*>(session ? session->campaign() : nullptr);
    if (!groups) {
        ZORVA_EXPECT_MSG(false, "dynamic_cast<const CampaignGraphGroups*>(campaign)");
        return;
    }
    write_objs_localize_html(*groups);
}

} // namespace

MainMenuScreen::MainMenuScreen(ScreenSystem& system)
    : BasicScreen(system, k_main_menu_skin_path),
      m_runner(std::make_unique<CampaignManager>(*this)) {
    // Every control of the screen is made here, children of the screen's root control.
    lumo::Control* root = &control();
    m_start = std::make_unique<lumo::ImageTextPushButton>(root, "menu/main/start");
    m_title = std::make_unique<lumo::StaticText>(root, "menu/main/title");
    // The edit box and the list are framework widgets inside the root control's widget.
    m_name = std::make_unique<lumo::EditBox>(root->widget(), "menu/main/name");
    m_name->set_text(lumo::skin().text("menu/main/name"));
    m_players = std::make_unique<lumo::ListBox>(root->widget(), "menu/main/players");
    const std::wstring players = lumo::skin().text("menu/main/players");
    for (std::size_t start = 0; start <= players.size();) {
        const std::size_t end = std::min(players.find(L';', start), players.size());
        m_players->add_line(players.substr(start, end - start));
        start = end + 1;
    }
    m_start->set_on_activated([this] {
        m_title->set_text(lumo::skin().text("menu/main/pressed"));
        if (is_top_and_idle())
            start_game_();
    });
    m_input = std::make_unique<InputControl>();
    root->add_control(m_input.get());
    m_input->set_handler([this](int key_code) {
        if (key_code == k_brush_effect_editor_key && g_brush_effect_editing.value() &&
            is_top_and_idle())
            if (ScreenSystem* screens = screen_system())
                push_modal_screen(std::make_shared<BrushEffectEditor>(*screens));
    });
}

// The widgets leave the root control's widget before it goes.
MainMenuScreen::~MainMenuScreen() {
    m_players.reset();
    m_name.reset();
}

void MainMenuScreen::on_activated() {
    BasicScreen::on_activated();
    if (g_start_level_taken)
        return;
    g_start_level_taken = true;
    // The developers' level is played by a player, as Start's levels are.
    if (CampaignManager::has_developer_level()) {
        choose_player_();
        m_runner->start_developer_level();
    }
}

void MainMenuScreen::choose_player_() {
    core::Session* session = current_session();
    if (!session || session->player())
        return;
    core::ProfilesList& profiles = session->profiles();
    if (profiles.count() == 0)
        profiles.add(std::make_shared<core::Profile>(k_new_player_name));
    session->set_player(profiles.profile(0));
}

void MainMenuScreen::start_game_() {
    core::Session* session = current_session();
    if (!session)
        return;
    choose_player_();
    // A campaign played to its end has no level left open: Start begins it anew, its clock and
    // scores from nothing, as the campaign road does.
    if (const std::shared_ptr<core::CampaignPlayer> player = campaign_player_of(*session->player()))
        if (core::CampaignBase* campaign = session->campaign())
            if (player->progress() && player->progress()->levels_active().empty() &&
                !campaign->level_ids().empty()) {
                session->delete_player_saves();
                player->new_campaign(campaign);
            }
    m_runner->start_first_level();
}

void MainMenuScreen::on_calculate() {
    BasicScreen::on_calculate();
    lumo::ScreenSystem* screens = system();
    if (g_cheating.value() && screens && screens->top_screen() == this &&
        (win::GetAsyncKeyState(k_localize_dump_key) & 0x8000))
        write_campaign_localize_dump_();
}

void MainMenuScreen::on_back() {
    if (GameApp* game = app())
        game->do_exit(true);
}

namespace testing {

void forget_start_level_taken() {
    g_start_level_taken = false;
}

} // namespace testing

} // namespace zorva::game::gui
