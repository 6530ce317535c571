// The question whether to buy a shop trophy, laid out by "menu/TrophyBuyScreen": the trophy's
// title and its price ("%cost%" in "/@text"), its icon at "/icon", "/ok" (disabled while the
// coins are below the price) and "/cancel". Both answers close it; "/ok" and Enter hand the
// trophy to the callback even while "/ok" is disabled, and the room's purchase refuses what the
// coins do not cover. The shop pushes it as a modal screen. Main thread only.
#pragma once

#include "Core/campaign/TrophyItemInfo.h"
#include "gui/screens/ModalScreenWithText.h"

#include <functional>
#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}
namespace zorva::game::core {
class CampaignPlayer;
class ShadowImagesCache;
} // namespace zorva::game::core

namespace zorva::game::gui {

class TrophyBuyScreen : public ModalScreenWithText,
                        public DialogCallback<void(const core::TrophyItemInfo&)> {
public:
    TrophyBuyScreen(ScreenSystem& system, const core::TrophyItemInfo& trophy);
    ~TrophyBuyScreen() override;

    void on_back() override;
    void on_forward() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

    const core::TrophyItemInfo& trophy() const { return m_trophy; }
    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }

private:
    std::shared_ptr<core::CampaignPlayer> m_player;
    std::unique_ptr<core::ShadowImagesCache> m_images; // the icon
    core::TrophyItemInfo m_trophy;
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
};

} // namespace zorva::game::gui
