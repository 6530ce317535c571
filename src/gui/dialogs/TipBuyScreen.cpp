/*
 * Offers a hint for coins and settles the purchase when the player accepts. The constructor puts
 * the current price into the text and disables "ok" when the balance is too low. Both buttons lead
 * to on_forward and on_back, so the decision is made there, with price and balance read afresh.
 * Each handler acts only while the dialog is on top and idle.
 */
#include "gui/dialogs/TipBuyScreen.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/dialogs/dialog_buttons.h"
#include "gui/screens/push_screen.h"
#include "logic/game/game/Game.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <string>

namespace zorva::game::gui {

namespace {
const char* const k_tip_buy_skin_path = "menu/TipBuyScreen";
constexpr std::int32_t k_coins_balance = 0;
constexpr std::int32_t k_coins_spent_on_tip = 6;
} // namespace

TipBuyScreen::TipBuyScreen(ScreenSystem& system, logic::Game& game,
                           std::shared_ptr<core::CampaignPlayer> player)
    : ModalScreenWithText(system, k_tip_buy_skin_path), m_game(&game), m_player(std::move(player)) {
    m_ok = make_dialog_button(*this, "/ok", [this] { on_forward(); });
    m_cancel = make_dialog_button(*this, "/cancel", [this] { on_back(); });
    const std::int32_t cost = m_game->tip_buy_cost();
    set_text(lumo::skin().text_with_replacements(given_skin_path() + "/@text",
                                                 {{L"%cost%", std::to_wstring(cost)}}));
    // This reflects the balance at opening only; on_forward does not rely on it and compares
    // again.
    if (coins_() < cost)
        m_ok->disable();
}

TipBuyScreen::~TipBuyScreen() = default;

std::int32_t TipBuyScreen::coins_() const {
    if (!m_player || !m_player->progress())
        return 0;
    return m_player->progress()->counter(k_coins_balance);
}

void TipBuyScreen::on_forward() {
    ModalScreenWithText::on_forward();
    if (!is_top_and_idle())
        return;
    const std::int32_t cost = m_game->tip_buy_cost();
    ZORVA_EXPECT(cost >= 0);
    if (cost >= 0 && coins_() >= cost) {
        // A free hint can pass the check without a player, since coins_() is then 0 and the price
        // is 0. Skipping the charge keeps m_player from being dereferenced; a positive price that
        // passed proves that both player and progress exist.
        if (cost > 0)
            m_player->progress()->subtract_counter(k_coins_spent_on_tip, cost);
        m_game->add_tip_progress(1.0f);
    }
    pop_screen();
}

void TipBuyScreen::on_back() {
    ModalScreenWithText::on_back();
    if (is_top_and_idle())
        pop_screen();
}

std::shared_ptr<TipBuyScreen> create_tip_buy_screen(ScreenSystem& system, logic::Game& game,
                                                    std::shared_ptr<core::CampaignPlayer> player) {
    return std::make_shared<TipBuyScreen>(system, game, std::move(player));
}

} // namespace zorva::game::gui
