// The offer to buy a hint while it still recharges, laid out by "menu/TipBuyScreen": its text
// names the price ("%cost%"); "ok" spends the price from the player's coins and recharges the
// hint when the coins suffice, "cancel" only closes. The tip button makes one with
// create_tip_buy_screen and pushes it as a modal screen.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <cstdint>
#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}
namespace zorva::game::core {
class CampaignPlayer;
}
namespace zorva::game::logic {
class Game;
}

namespace zorva::game::gui {

class TipBuyScreen : public ModalScreenWithText {
public:
    // The game outlives the dialog; the player may be empty (no coins then).
    TipBuyScreen(ScreenSystem& system, logic::Game& game,
                 std::shared_ptr<core::CampaignPlayer> player);
    ~TipBuyScreen() override;

    // The coins are counted again at the press: they may have been spent since the dialog
    // came up. A negative price is refused. Closes in every case.
    void on_forward() override;
    void on_back() override;

    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }

private:
    // The campaign player's balance; 0 without a player or a progress.
    std::int32_t coins_() const;

    logic::Game* m_game; // not owned
    std::shared_ptr<core::CampaignPlayer> m_player;
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
};

std::shared_ptr<TipBuyScreen> create_tip_buy_screen(ScreenSystem& system, logic::Game& game,
                                                    std::shared_ptr<core::CampaignPlayer> player);

} // namespace zorva::game::gui
