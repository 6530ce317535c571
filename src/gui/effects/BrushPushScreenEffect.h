// The brush transition of a pushed screen: the new screen is captured once and painted in along
// a recorded stroke, with a brush sprite riding the stroke and the backdrop darkening as it goes.
// It runs only with 3-D acceleration; without it, or with debug/@BrushPushScreenEffect_disable,
// it ends at its first step and draws nothing.
#pragma once

#include "Core/images/ShadowImagesCache.h"
#include "gui/effects/BrushEffect.h"
#include "lumo/effects/ScreenEffect.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::game::gui {

// The brush's painted picture in the form of its type, its top-left corner at the point; nothing
// without a picture. What the brush transition draws every frame.
void draw_brush_picture(Lumo::Graphics& g, const BrushEffect& brush,
                        const math::Point2<int>& corner);

class BrushPushScreenEffect : public lumo::PushScreenEffect {
public:
    // The skin path holds "brush_data_fname", "time" and the optional "/box_for_brush"; the
    // look of every brush transition is "menu/BrushPushScreenEffect"'s.
    BrushPushScreenEffect(lumo::BasicScreen& screen, std::string skin_path);
    ~BrushPushScreenEffect() override;

    void stop() override;
    void start() override;
    // One fixed step of the replay; true until the stroke has been painted.
    bool calculate() override;
    void draw(Lumo::Graphics& g) override;

    const std::string& skin_path() const { return m_skin_path; }
    const BrushEffect& brush() const { return m_brush; }
    // The part of the screen the brush paints, in the control's coordinates.
    const math::Box2<int>& brush_box() const { return m_box; }

private:
    bool active_() const;

    core::ShadowImagesCache m_cache;
    std::string m_skin_path;
    math::Box2<int> m_box;
    float m_step = 0;                       // the application's fixed step, in seconds
    Lumo::Image* m_control_image = nullptr; // drawn under the painted part; not owned
    std::shared_ptr<Lumo::Image> m_sprite;  // the brush, from the cache
    math::Point2<int> m_sprite_shift;
    BrushEffect m_brush;
};

} // namespace zorva::game::gui
