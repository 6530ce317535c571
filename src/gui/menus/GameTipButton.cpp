/*
 * Drives a button with two looks, tip and buy, and decides what a press does. The constructor
 * looks the pictures up once and copies the hit masks; each update then picks one of the two sets
 * by whether the game's tip is ready, and a press asks the game again and either heads for the
 * purchase dialog or runs the use callback. All of this hangs on tip_buy_enabled(): with buying
 * off, update leaves the base look alone and a press goes to the callback.
 */
#include "gui/menus/GameTipButton.h"

#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/TipBuyScreen.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "lib/drawing/image_helpers.h"
#include "logic/game/game/GameView.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

namespace {

constexpr const char* k_game_node = "menu/game";

} // namespace

struct GameTipButton::Impl {
    GameDesktop* m_desktop;
    std::function<void()> m_on_use;
    Lumo::Image* m_tip_normal = nullptr; // each the resource manager's; may be missing
    Lumo::Image* m_buy_normal = nullptr;
    Lumo::Image* m_tip_active = nullptr;
    Lumo::Image* m_buy_active = nullptr;
    Lumo::Image* m_tip_selected = nullptr;
    Lumo::Image* m_buy_selected = nullptr;
    std::shared_ptr<Lumo::MemoryImage> m_tip_mask; // copies: a resource may go with its group
    std::shared_ptr<Lumo::MemoryImage> m_buy_mask;
};

GameTipButton::GameTipButton(lumo::Control* parent, const std::string& skin_path,
                             GameDesktop& desktop)
    : ImageTextPushButton(parent, skin_path), m_impl(std::make_unique<Impl>()) {
    Impl& m = *m_impl;
    m.m_desktop = &desktop;
    // With buying off nothing is looked up and the pointers stay null; update returns before it
    // reads them.
    if (tip_buy_enabled()) {
        lumo::Skin& s = lumo::skin();
        m.m_tip_normal = s.find_image(skin_path + "/normal");
        m.m_tip_active = s.find_image(skin_path + "/active");
        m.m_tip_selected = s.find_image(skin_path + "/selected");
        m.m_buy_normal = s.find_image(skin_path + "/buy-normal");
        m.m_buy_active = s.find_image(skin_path + "/buy-active");
        m.m_buy_selected = s.find_image(skin_path + "/buy-selected");
        if (m.m_tip_normal)
            m.m_tip_mask = lib::copy_to_memory_image(m.m_tip_normal);
        if (m.m_buy_normal)
            m.m_buy_mask = lib::copy_to_memory_image(m.m_buy_normal);
    }
    set_on_activated([this] { on_click_(); });
}

// Defined here, where Impl is complete: the header only declares it, and unique_ptr needs the full
// type to delete it.
GameTipButton::~GameTipButton() = default;

void GameTipButton::update(float dt) {
    ImageTextPushButton::update(dt);
    if (!tip_buy_enabled())
        return;
    const Impl& m = *m_impl;
    const bool ready = logic::view_of(m.m_desktop->game()).tip_ready();
    set_state_image(ready ? m.m_tip_normal : m.m_buy_normal, k_normal);
    set_state_image(ready ? m.m_tip_active : m.m_buy_active, k_active);
    set_state_image(ready ? m.m_tip_selected : m.m_buy_selected, k_selected);
    // The mask changes in the same step as the pictures, so it belongs to the look being shown.
    set_input_mask(ready ? m.m_tip_mask : m.m_buy_mask);
}

void GameTipButton::set_on_use(std::function<void()> on_use) {
    m_impl->m_on_use = std::move(on_use);
}

bool GameTipButton::tip_unavailable() const {
    return !logic::view_of(m_impl->m_desktop->game()).tip_ready() && !tip_buy_enabled();
}

void GameTipButton::on_click_() {
    GameDesktop& desktop = *m_impl->m_desktop;
    // Progress 0.4 with buying on goes to the dialog; 0.4 with buying off, or 1.0, falls through
    // to the callback. Once this branch is taken the press ends here even if no dialog can open,
    // so it does not use an uncharged tip.
    if (logic::view_of(desktop.game()).tip_progress() < 1.0f && tip_buy_enabled()) {
        // One dialog per press: only over the level screen on top with nothing queued.
        ScreenSystem& screens = desktop.screen_system_of();
        const std::shared_ptr<SessionControllerBase>& controller = screens.session_controller();
        if (controller && screens.commands_empty() && desktop.is_top_screen())
            controller->push_modal_screen(
                create_tip_buy_screen(screens, desktop.game(), current_campaign_player()));
        return;
    }
    if (m_impl->m_on_use)
        m_impl->m_on_use();
}

bool tip_buy_enabled() {
    lumo::Skin& common = lumo::skin_common();
    return common.attribute_exist(k_game_node, "tip_buy") &&
           common.bool_value(k_game_node, "tip_buy", false);
}

} // namespace zorva::game::gui
