// The hint's two tips on "demo_fx": the key hinted through its renderer's tip, three bursts a
// second apart growing out of its outline while the plane scrolls a pixel a frame, and the loupe
// over the cup, the scene round the cup enlarged inside the glass. Thirty frames a second.
#include "fx_frames/stage.h"

#include "framework/display/directdraw/DDImage.h"
#include "gui/app/position_transforms.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/tips/TipLoupeRenderer.h"
#include "gui/renderers/tips/TipStarsByContourRenderer.h"
#include "gui/renderers/tips/tip_renderers.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/a3d/render/AnimationRender.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

constexpr float k_tips_frame_time = 1.0f / 30.0f;

} // namespace

void hint_stars_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    gui::ObjRenderer& key = stage.shown_obj_renderer("fx_place_key");
    const auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(key.obj().lock());
    const std::shared_ptr<logic::Plane> plane = desktop.game().plane_by_index(0);
    if (!obj || !plane)
        fail("demo_fx has no key to hint on a plane");
    stage.set_frame_box({440, 300, 760, 540});
    key.show_tip();
    // Held weakly, so that a burst that ended cannot pass for a later one made at its address.
    std::set<std::weak_ptr<const gui::BasicGameRenderer>, std::owner_less<>> bursts;
    stage.run(120, k_tips_frame_time, [&](int frame) {
        desktop.game().add_game_time(k_tips_frame_time);
        if (frame > 0)
            plane->position.x -= 1.0f;
        const zorva::math::Point2<float> at =
            zorva::game::position_to_screen(desktop.game(), obj->position());
        for (const auto& renderer : desktop.renderers())
            if (const auto* burst =
                    dynamic_cast<const gui::TipStarsByContourRenderer*>(renderer.get())) {
                bursts.insert(std::weak_ptr<const gui::BasicGameRenderer>(renderer));
                // Placed at the last update: the scroll of this frame comes with the next.
                if (std::fabs(burst->anchor().x - (at.x + (frame > 0 ? 1.0f : 0.0f))) > 1e-3f ||
                    std::fabs(burst->anchor().y - at.y) > 1e-3f)
                    fail("a burst lost its key while the plane scrolled");
            }
    });
    if (bursts.size() != 3)
        fail("the key's hint made " + std::to_string(bursts.size()) + " bursts, not 3");
}

void hint_loupe_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    gui::ObjRenderer& cup = stage.shown_obj_renderer("fx_place_cup");
    if (!gui::tip_loupe_fits(cup))
        fail("the cup does not fit into the loupe");
    const auto self = std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.shared_renderer(&cup));
    const auto loupe = std::dynamic_pointer_cast<gui::TipLoupeRenderer>(
        gui::create_tip_loupe_renderer(desktop, self));
    if (!loupe || !loupe->texture() || !loupe->animation())
        fail("the loupe has no glass over the cup");
    const zorva::math::Point2<float> centre = loupe->tip_loupe_centre();
    const int side = loupe->texture()->get_width();
    const std::uint32_t middle =
        loupe->texture()->GetBits()[static_cast<std::size_t>(side / 2 * side + side / 2)];
    if (middle >> 24 == 0)
        fail("the loupe's capture has nothing at the cup's middle");
    desktop.add_renderer(loupe);
    stage.set_frame_box({static_cast<int>(centre.x) - 130, static_cast<int>(centre.y) - 130,
                         static_cast<int>(centre.x) + 130, static_cast<int>(centre.y) + 130});
    stage.run(17, k_tips_frame_time);
    if (!loupe->is_finished())
        fail("the loupe's glass did not play to its end");
}

} // namespace fx_frames
