// The tip button of the level's heads-up display. Where tips may be bought with coins it shows
// its buy look while the tip charges and its tip look once charged, and switches its hit mask
// with the look; a press with the tip charged, or without buying, uses the tip through the
// callback the display sets; a press while the tip charges and tips can be bought opens the
// purchase dialog.
#pragma once

#include "lumo/controls/ImageTextPushButton.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::game::gui {

class GameDesktop;

class GameTipButton : public lumo::ImageTextPushButton {
public:
    // The parent is not null; the desktop outlives the button.
    GameTipButton(lumo::Control* parent, const std::string& skin_path, GameDesktop& desktop);
    ~GameTipButton() override;

    // The base's, then, while tips can be bought, the look of the tip's charge.
    void update(float dt) override;

    // The use of a charged tip.
    void set_on_use(std::function<void()> on_use);
    // The tip still charges and cannot be bought: the display keeps the button disabled.
    bool tip_unavailable() const;

private:
    void on_click_();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The common skin's "tip_buy" of "menu/game"; false without it.
bool tip_buy_enabled();

} // namespace zorva::game::gui
