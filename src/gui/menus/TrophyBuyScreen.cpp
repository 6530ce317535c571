/*
 * Asks whether to spend coins on one trophy and hands a yes to the callback. The constructor
 * composes the text and compares the player's coins with the price once, so the state of OK does
 * not follow later changes. Nothing is paid here: taking the coins and adding the trophy are left
 * to the receiver.
 */
#include "gui/menus/TrophyBuyScreen.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/dialog_buttons.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"

#include <string>

namespace zorva::game::gui {

namespace {
const char* const k_trophy_buy_skin_path = "menu/TrophyBuyScreen";
const char* const k_trophy_icons = "data/gui/trophy/icons/";
// The score the price is compared with. TrophyScreen.cpp has its own constant for the score it
// takes the price from, and the two have to agree.
constexpr std::int32_t k_buy_coins = 1;
} // namespace

TrophyBuyScreen::TrophyBuyScreen(ScreenSystem& system, const core::TrophyItemInfo& trophy)
    : ModalScreenWithText(system, k_trophy_buy_skin_path), m_player(current_campaign_player()),
      m_images(std::make_unique<core::ShadowImagesCache>()), m_trophy(trophy) {
    m_ok = make_dialog_button(*this, "/ok", [this] { on_forward(); });
    m_cancel = make_dialog_button(*this, "/cancel", [this] { on_back(); });
    lumo::Skin& skin = lumo::skin();
    const std::wstring cost = skin.text_with_replacements(
        given_skin_path() + "/@text", {{L"%cost%", std::to_wstring(m_trophy.price)}});
    set_text(skin.text("menu/trophies/@" + m_trophy.fname) + L"\n" + cost);
    core::CampaignProgressBase* progress = m_player ? m_player->progress().get() : nullptr;
    // Coins equal to the price are enough: with a price of 300, a score of 300 leaves OK enabled
    // and 299 disables it. Without a player or progress it is disabled too.
    if (!progress || progress->score(k_buy_coins) < m_trophy.price)
        m_ok->disable();
}

TrophyBuyScreen::~TrophyBuyScreen() = default;

void TrophyBuyScreen::on_forward() {
    ModalScreenWithText::on_forward();
    // Keeps a repeated Enter from answering again once the dialog is closing or covered.
    if (!is_top_and_idle())
        return;
    if (callback())
        callback()(m_trophy);
    pop_screen();
}

void TrophyBuyScreen::on_back() {
    ModalScreenWithText::on_back();
    if (is_top_and_idle())
        pop_screen();
}

void TrophyBuyScreen::on_screen_control_draw(Lumo::Graphics& g) {
    ModalScreenWithText::on_screen_control_draw(g);
    // Asked for at each draw through the cache; without a picture the dialog simply has no icon.
    const std::shared_ptr<Lumo::Image> icon = m_images->load_image(k_trophy_icons + m_trophy.fname);
    if (!icon)
        return;
    const math::Point2<int> at = lumo::skin().position(given_skin_path() + "/icon");
    g.draw_image(icon.get(), at.x, at.y);
}

} // namespace zorva::game::gui
