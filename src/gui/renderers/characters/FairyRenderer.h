// The fairy, a bonus that crosses the level now and then: the desktop's fairy schedule makes one
// and announces it (k_fairy_added). It flies in from outside the screen, wanders over the
// playing area and leaves after a while; a click near it catches it, and it flies to the display,
// fading, and grows the tip's recharge when it arrives. It lives above the display; the fairy
// lesson reads its place and its pictures.
#pragma once

#include "Core/images/ShadowImagesCache.h"
#include "gui/effects/RandomFlight.h"
#include "gui/renderers/BasicRenderer.h"
#include "logic/actions/GamePacketClient.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class FairyRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 910000000;
    static constexpr int k_catch_distance = 70;      // pixels; a click nearer catches it
    static constexpr float k_fade_distance = 100.0f; // pixels before the target

    explicit FairyRenderer(GameDesktop& desktop);
    ~FairyRenderer() override;

    // Once its last flight has arrived, or at once without its picture.
    bool is_finished() override;
    // The halo additive, then the fairy; a caught one fades near the target.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    // The fairy's centre.
    math::Point2<float> position() const { return m_flight.point(); }
    // Of one cel of its picture.
    math::Dimensions2<int> image_size() const;
    // The glow the fairy lesson leaves undimmed, through the level's images cache; empty when
    // missing.
    std::shared_ptr<Lumo::Image> light_image() const;
    std::shared_ptr<Lumo::Image> halo_image() const { return m_halo; }
    std::shared_ptr<Lumo::Image> fairy_image() const { return m_image; }
    // The centre of the display's rectangle; (0, 0) without a display.
    math::Point2<float> target_point() const;

    bool caught() const { return m_caught; }
    // Game time at which it starts to leave.
    float leave_time() const { return m_leave_time; }
    const RandomFlight& flight() const { return m_flight; }
    // The alpha it is drawn with: falling over the last pixels before the target once caught.
    int alpha() const;
    // The recharge was given.
    bool rewarded() const { return m_rewarded; }

private:
    friend struct FairyRendererTestAccess; // the tests' way to the flight

    // Of the mouse from the fairy, both truncated to whole pixels, truncated itself.
    int mouse_distance_() const;
    void on_press_();
    void on_consume_(logic::GameAction& action);
    // The reward, once, when a caught fairy has arrived.
    void reward_on_arrival_();

    core::ShadowImagesCache m_images; // the fairy's own pictures
    RandomFlight m_flight;            // its point is the fairy's centre
    lumo::AnimationSpot m_spot;
    std::shared_ptr<Lumo::Image> m_image; // the wing frames; empty when missing
    std::shared_ptr<Lumo::Image> m_halo;  // may be empty
    math::Dimensions2<int> m_cel;         // of the fairy picture
    float m_leave_time = 0.0f;
    float m_speed_after_click = 0.0f;
    bool m_caught = false;
    bool m_rewarded = false;
    logic::GamePacketClient m_client; // the presses; last, so that it leaves first
};

} // namespace zorva::game::gui
