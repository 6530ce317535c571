/*
 * Builds the hint effects for an object or a fixed place, and decides whether an object is small
 * enough for the loupe. Each maker first asks the shared record and returns that function's answer
 * if one is set; otherwise it gathers the picture and position and constructs the real renderer.
 * Callers must expect an empty pointer from the star makers, while the loupe maker itself always
 * constructs a renderer, even for a target that is gone.
 */
#include "gui/renderers/tips/tip_renderers.h"

#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "gui/renderers/tips/TipLoupeRenderer.h"
#include "gui/renderers/tips/TipStarsByContourRenderer.h"
#include "logic/objects/placement/ShapeQuad.h"

namespace zorva::game::gui {

TipRendererStandIns& tip_renderer_stand_ins() {
    static TipRendererStandIns stand_ins;
    return stand_ins;
}

std::shared_ptr<BasicGameRenderer> create_tip_stars_renderer(GameDesktop& desktop,
                                                             std::weak_ptr<ObjRenderer> target,
                                                             const logic::ShapeQuad& params) {
    const TipRendererStandIns& stand_ins = tip_renderer_stand_ins();
    // This comes before the target is locked, so a function set here is called even when the
    // target is already gone.
    if (stand_ins.stars)
        return stand_ins.stars(desktop, std::move(target), params);
    // The strong pointer keeps the renderer alive to the end of the function, so the drawer
    // reference below stays valid even though target is moved away.
    const std::shared_ptr<ObjRenderer> renderer = target.lock();
    if (!renderer)
        return nullptr;
    const ObjDrawer& drawer = renderer->presentation_view();
    const std::shared_ptr<Lumo::Image> image = current_drawer_image(drawer);
    if (!image)
        return nullptr;
    return std::make_shared<TipStarsByContourRenderer>(
        desktop, make_tip_stars(image, params.m_image_alpha_k, current_drawer_position(drawer)),
        std::move(target), TipStarsByContourRenderer::k_order);
}

std::shared_ptr<BasicGameRenderer> create_tip_loupe_renderer(GameDesktop& desktop,
                                                             std::weak_ptr<ObjRenderer> target) {
    const TipRendererStandIns& stand_ins = tip_renderer_stand_ins();
    if (stand_ins.loupe)
        return stand_ins.loupe(desktop, std::move(target));
    return std::make_shared<TipLoupeRenderer>(desktop, std::move(target));
}

std::shared_ptr<BasicGameRenderer>
create_tip_stars_renderer_at(GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
                             std::int32_t zone_index, std::int32_t plane_index,
                             const math::Point2<float>& local_point, float alpha_factor) {
    const TipRendererStandIns& stand_ins = tip_renderer_stand_ins();
    if (stand_ins.stars_at)
        return stand_ins.stars_at(desktop, image, zone_index, plane_index, local_point,
                                  alpha_factor);
    if (!image)
        return nullptr;
    // The local point is used twice: it places the stars, and it is part of the logic position
    // they follow. Later shifts come only from changes of that position's screen point.
    return std::make_shared<TipStarsByContourRenderer>(
        desktop, make_tip_stars(image, alpha_factor, local_point), zone_index, plane_index,
        local_point, TipStarsByContourRenderer::k_order);
}

bool tip_loupe_fits(const ObjRenderer& renderer) {
    // Takes the size from the same function as the capture, so both agree on a mended side: a skin
    // size of 0 by 200 admits a box 128 wide but not one of 129.
    const math::Point2<int> fragment = TipLoupeRenderer::fragment_size();
    const math::Box2<float> box = renderer.presentation_view().box();
    return box.right - box.left <= static_cast<float>(fragment.x) &&
           box.bottom - box.top <= static_cast<float>(fragment.y);
}

} // namespace zorva::game::gui
