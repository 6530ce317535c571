// The star take effect: the taken object's picture stays where the object stood and fades out
// while stars run along its outline; picture and stars follow the scene when it scrolls. While
// it lives the level may not complete.
#pragma once

#include "gui/renderers/particles/EffectParticles.h"
#include "gui/renderers/particles/ScreenAnchor.h"
#include "gui/renderers/take_effects/ObjDisappearanceBasicRenderer.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class ObjDisappearanceByContourAndAlphaRenderer : public ObjDisappearanceBasicRenderer {
public:
    static constexpr std::int32_t k_order = 520000000;

    // The picture is the drawer's current presentation where it stands now.
    ObjDisappearanceByContourAndAlphaRenderer(GameDesktop& desktop_, std::int32_t layer_,
                                              const ObjDrawer& drawer,
                                              const EffectParticleList& stars,
                                              const logic::Position& position,
                                              std::int32_t order_ = k_order);
    ~ObjDisappearanceByContourAndAlphaRenderer() override;

    // Both the picture and the shadow have faded out.
    bool is_finished() override;
    // The stars, then the picture at the object's place with the alpha truncated.
    void draw(Lumo::Graphics& g) override;
    void update(float dt) override;

    float alpha() const { return m_alpha; }
    const std::shared_ptr<Lumo::Image>& image() const { return m_image; }
    const math::Point2<float>& image_position() const { return m_image_position.point(); }
    EffectParticles& stars() { return m_stars; }

    // "effect_take_obj/@alpha_speed"; one of 0 or less, which would never end the fade and so
    // never let the level complete, is taken as 255 and reported once.
    static float alpha_speed();

private:
    std::shared_ptr<Lumo::Image> m_image;
    EffectParticles m_stars;
    float m_alpha = 255.0f;        // no lower bound
    ScreenAnchor m_image_position; // of the picture, on the object's place
    logic::GamePacketClient m_packet_client;
};

} // namespace zorva::game::gui
