// An a3d render put at a position for one question (its box, the pixel under a point) and put
// back where it was when the scope ends: the drawers ask their renders at the positions they
// are asked about without moving what they draw.
#pragma once

#include "lumo/a3d/render/AnimationRender.h"
#include "zorva/math/Point2.h"

namespace zorva::game::gui {

class RenderAt {
public:
    RenderAt(lumo::a3d::AnimationRender& render, const math::Point2<float>& position)
        : m_render(render), m_kept(render.position()) {
        render.set_position_point(position);
    }
    ~RenderAt() { m_render.set_position_point(m_kept); }
    RenderAt(const RenderAt&) = delete;
    RenderAt& operator=(const RenderAt&) = delete;

private:
    lumo::a3d::AnimationRender& m_render;
    math::Point2<float> m_kept;
};

} // namespace zorva::game::gui
