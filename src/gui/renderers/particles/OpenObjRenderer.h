// Two star effects beyond a plain particle list: the stars of an object being opened, which
// stay on the object while the scene scrolls and tell their caller when they end, and the
// explosion of stars that a coin leaves behind, which grows its stars while they fly and holds
// the level's end until the last one is gone.
#pragma once

#include "gui/renderers/particles/EffectParticles.h"
#include "gui/renderers/particles/ScreenAnchor.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/objects/placement/Position.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::game::gui {

class OpenObjRenderer : public EffectRendererSimple {
public:
    // On the position's plane; the stars keep their place relative to where the position is
    // shown. The callback runs once, when the renderer goes.
    OpenObjRenderer(GameDesktop& desktop_, const EffectParticleList& particles,
                    const math::Point2<float>& origin, const logic::Position& position,
                    std::function<void()> on_done, std::int32_t order_);
    ~OpenObjRenderer() override;

    void update(float dt) override;

    const math::Point2<float>& anchor() const { return m_anchor.point(); }

private:
    ScreenAnchor m_anchor;           // the stars' origin
    std::function<void()> m_on_done; // may be empty
};

class ExplosionRenderer : public EffectRendererSimple {
public:
    // "stars_num" stars of the common skin's values under the path fly out of the point.
    ExplosionRenderer(GameDesktop& desktop_, const math::Point2<float>& point,
                      const std::string& skin_path, std::int32_t layer_, std::int32_t order_,
                      std::function<void()> on_done);
    ~ExplosionRenderer() override;

    void update(float dt) override;

    float scale() const { return m_scale; }

private:
    logic::GamePacketClient m_packet_client;
    std::function<void()> m_on_done; // may be empty
    float m_scale = 1.0f;            // of every star; never below 1
    float m_scaling_speed = 0.0f;    // per second
    float m_scaling_accel = 0.0f;    // per second squared
};

// Above the scene (layer -1, order 505000000), without a callback; the caller adds it.
std::shared_ptr<ExplosionRenderer> create_explosion_renderer(GameDesktop& desktop,
                                                             const math::Point2<float>& point,
                                                             const std::string& skin_path);

} // namespace zorva::game::gui
