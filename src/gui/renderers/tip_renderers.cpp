/*
 * Makes the star and loupe hints by calling the functions set in one shared record, and returns an
 * empty pointer while the slot asked for is unset. The record is a function-local static that the
 * accessor hands out by reference, so a function set there answers later requests until it is
 * replaced. The fit check does not use the record: it compares the object's drawer box with a
 * fragment size from the common skin.
 */
#include "gui/renderers/tip_renderers.h"

#include "gui/renderers/ObjDrawer.h"
#include "gui/renderers/ObjRenderer.h"
#include "lib/converters/vector_strings.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

namespace {

constexpr const char* k_loupe_path = "menu/game/tip/loupe";
constexpr int k_default_fragment_side = 128;

} // namespace

TipRendererStandIns& tip_renderer_stand_ins() {
    static TipRendererStandIns stand_ins;
    return stand_ins;
}

std::shared_ptr<BasicGameRenderer> create_tip_stars_renderer(GameDesktop& desktop,
                                                             std::weak_ptr<ObjRenderer> target,
                                                             const logic::ShapeQuad& params) {
    const TipRendererStandIns& stand_ins = tip_renderer_stand_ins();
    return stand_ins.stars ? stand_ins.stars(desktop, std::move(target), params) : nullptr;
}

std::shared_ptr<BasicGameRenderer> create_tip_loupe_renderer(GameDesktop& desktop,
                                                             std::weak_ptr<ObjRenderer> target) {
    const TipRendererStandIns& stand_ins = tip_renderer_stand_ins();
    return stand_ins.loupe ? stand_ins.loupe(desktop, std::move(target)) : nullptr;
}

std::shared_ptr<BasicGameRenderer> create_tip_stars_renderer_at(GameDesktop&,
                                                                const std::shared_ptr<Lumo::Image>&,
                                                                std::int32_t, std::int32_t,
                                                                const math::Point2<float>&, float) {
    return nullptr;
}

bool tip_loupe_fits(const ObjRenderer& renderer) {
    // The default must stand before the look-up, because nothing else fills the sides when the
    // skin has no such value.
    lib::Vector2I fragment{k_default_fragment_side, k_default_fragment_side};
    std::string text;
    if (lumo::skin_common().find_string_value(k_loupe_path, "increasing_fragment_size", text))
        lib::split_two_ints(text, fragment);
    const math::Box2<float> box = renderer.presentation_view().box();
    // A side equal to the fragment's still fits: against 128 by 128, a box 128 wide passes and one
    // 128.5 wide does not.
    return box.right - box.left <= static_cast<float>(fragment.x) &&
           box.bottom - box.top <= static_cast<float>(fragment.y);
}

} // namespace zorva::game::gui
