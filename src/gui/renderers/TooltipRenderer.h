// The tooltip the level's logic asks for with k_create_tooltip (an object's title after the cursor
// rested on it, a hint, a way out): built once as a text tooltip, painted into a picture, then
// faded in, shown for its life time and faded out. The logic closes it early through the hide
// interface handed back in the payload and hears through its expiry callback when it has gone;
// a click on the scene closes it too. Nothing is drawn while the desktop blocks tooltips.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Point2.h"

#include <atomic>
#include <memory>
#include <string>

namespace Lumo {
class MemoryImage;
}
namespace zorva::game::logic {
class GameActionCreateTooltip;
class TooltipExpiredCallback;
class TooltipHideCallback;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class AppearanceByAlpha;
class DisappearanceByAlpha;

class TooltipRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 880000000;
    static constexpr int k_distance = 20; // from the anchor, without an offset

    // Writes the hide interface into the payload. Without any text it is finished at once.
    TooltipRenderer(GameDesktop& desktop_, logic::GameActionCreateTooltip& payload);
    ~TooltipRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    // The tooltip renderers alive in the process, for the debug text.
    static int living_count();

    const std::wstring& text() const { return m_text; }
    const std::shared_ptr<Lumo::MemoryImage>& image() const { return m_image; }
    const math::Point2<int>& position() const { return m_position; }
    // Seconds of full display left.
    float life() const { return m_life; }
    const std::shared_ptr<AppearanceByAlpha>& appearance() const { return m_appearance; }
    const std::shared_ptr<DisappearanceByAlpha>& disappearance() const { return m_disappearance; }

private:
    // Builds the tooltip control over the desktop, paints it and lets it go again.
    void paint_(const std::string& skin_path, const logic::GameActionCreateTooltip& payload);

    // On the session's sender: k_scene_press. A tooltip never holds the level's end back, so it
    // leaves the level-complete question alone.
    logic::GamePacketClient m_client;
    float m_created_at;                         // game time; a click in that frame keeps it
    std::wstring m_text;                        // what it shows
    std::shared_ptr<Lumo::MemoryImage> m_image; // the painted tooltip; empty without text
    math::Point2<int> m_position;               // top-left on the desktop
    float m_life = 10.0f;                       // seconds of full display left
    std::shared_ptr<AppearanceByAlpha> m_appearance;
    std::shared_ptr<DisappearanceByAlpha> m_disappearance;
    std::shared_ptr<logic::TooltipHideCallback> m_hide_interface; // handed out weakly
    std::weak_ptr<logic::TooltipExpiredCallback> m_expired_callback;
    bool m_expiry_told = false;                              // the callback runs once
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // the hide interface's token

    static std::atomic<int> s_living; // read by the debug text only
};

} // namespace zorva::game::gui
