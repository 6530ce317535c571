// The hint's magnifying glass: the scene around the hinted object is drawn into a picture once,
// that picture becomes the texture "PRINTSCREEN" of the loupe's a3d animation, and the animation
// plays centred on the object until it ends, a click fades it out or the object goes. The object
// renderer's hint makes one when the object fits into the captured fragment.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class DDImage;
}
namespace zorva::lumo::a3d {
class AnimationRender;
}
namespace zorva::game::lib {
class ImagesCache;
}

namespace zorva::game::gui {

class ObjRenderer;

class TipLoupeRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_order = 546500000;

    // Captures the scene round the target's object and starts the glass on it; without a living
    // object only the start sound plays and the renderer is finished at once.
    TipLoupeRenderer(GameDesktop& desktop_, std::weak_ptr<ObjRenderer> target);
    // Gives the cursor and game input back when the glass took them.
    ~TipLoupeRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    // The fade after a cancelling click, then the glass follows the object and plays on.
    void update(float dt) override;
    bool visible_when_locked() const override;

    // The middle of the target's drawer box; (0, 0) once the target is gone.
    math::Point2<float> tip_loupe_centre() const;
    // Width and height of the captured fragment, from the common skin; a side below 1 is the
    // default 128.
    static math::Point2<int> fragment_size();
    // The start sound's set, into the level's cache ahead of the level.
    static void preload_sounds(lib::ImagesCache& cache);

    // The captured scene the glass shows; empty without a living object or an animation.
    const std::shared_ptr<Lumo::DDImage>& texture() const { return m_texture; }
    const std::shared_ptr<lumo::a3d::AnimationRender>& animation() const { return m_animation; }
    bool closing() const { return m_closing; }
    float closing_progress() const { return m_closing_progress; }
    bool cursor_hidden() const { return m_cursor_hidden; }

private:
    // The desktop's scene without the display and the lighting, the object at the middle.
    std::shared_ptr<Lumo::DDImage> capture_(const math::Point2<float>& centre) const;
    void on_click_();

    logic::GamePacketClient m_client; // on the session's sender: k_game_click
    std::weak_ptr<ObjRenderer> m_target;
    std::shared_ptr<lumo::a3d::AnimationRender> m_animation; // empty when none could be set
    std::shared_ptr<Lumo::DDImage> m_texture;                // the animation's "PRINTSCREEN"
    bool m_closing = false;                                  // a click began the fade
    float m_hiding_time;                                     // seconds of the fade
    float m_closing_progress = 0;                            // 0 to 1
    bool m_cursor_hidden = false; // the cursor is hidden and game input held off by this glass
};

} // namespace zorva::game::gui
