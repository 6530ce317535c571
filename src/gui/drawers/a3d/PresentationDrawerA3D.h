// Draws a presentation of the "animation_3d" kind: an a3d animation played at the object's
// position, mirrored and scaled by its drawing parameters, its colour following how much of a
// linked object the torch lights and its speed following the cursor's. While it has not played
// the level's minimum time it holds the level's completion back (it answers
// k_game_idle_request). Made by make_presentation_drawer; main thread only.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "gui/drawers/PresentationDrawer.h"
#include "logic/actions/GamePacketClient.h"

#include <memory>

namespace zorva::lumo::a3d {
class AnimationRender;
}
namespace zorva::game::logic {
class GameAction;
}

namespace zorva::game::gui {

class PresentationDrawerA3D : public PresentationDrawer {
public:
    // Listens to the completion question of the session's sender; a drawer made where no
    // session exists listens to nothing.
    PresentationDrawerA3D();
    ~PresentationDrawerA3D() override;

    // A render of the animation the loader prepared, when it prepared one.
    void set_precomputed(const presentation_drawer::PrecomputeData& data) override;
    // Rewinds the animation and the count of its play.
    void start() override;
    void draw(Lumo::Graphics& graphics, const math::Point2<float>& position) override;
    math::Box2<float> box(const math::Point2<float>& position) const override;
    // 0 without a render; else the render's visibility at the point.
    unsigned pixel_alpha(const math::Point2<float>& point) const override;
    // Negated along the mirrored axes.
    math::Point2<float> presentation_point(const math::Point2<float>& point) const override;
    // Makes the render on first use, places it, colours it and plays it.
    void update(const GameInterface& game, float dt, lib::ImagesCache* images_cache) override;

    // The animation's length; 0 without one.
    float play_time() const;
    // The render's time; 0 without a render.
    float time() const;
    // A render whose animation does not loop has passed its end. A looping one never ends.
    bool animation_finished() const;
    // The animation loops.
    bool looping() const;
    // Seconds played since the last start, the speed factor counted, never wrapped.
    float played() const { return m_played; }
    const std::shared_ptr<lumo::a3d::AnimationRender>& render() const { return m_render; }
    const Lumo::Color& colour() const { return m_colour; }

private:
    void on_may_complete_(logic::GameAction& action) const;
    // The colour from the torch over the linked object.
    Lumo::Color torch_colour_(const GameInterface& game) const;

    std::shared_ptr<lumo::a3d::AnimationRender> m_render; // made by the first update
    logic::GamePacketClient m_client;                     // the completion question
    Lumo::Color m_colour{255, 255, 255, 255};             // what the render is drawn with
    float m_min_play_time = 0; // the level's, before it may complete; read every update
    float m_played = 0;        // see played()
};

} // namespace zorva::game::gui
