// The stars that run along the outline of a taken, opened, hinted or trophy picture: the
// outline is traced once, walked at a fixed spacing, and a star sprite put at every step; the
// stars go into the particle list of the renderer that shows them. Beside them, the brush take
// effect and the contour stars that a skin path configures.
#pragma once

#include "gui/renderers/particles/EffectParticles.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Image;
}
namespace zorva::game::core {
class Session;
struct TrophyItemInfo;
} // namespace zorva::game::core
namespace zorva::game::lib {
struct ImageFrame;
}
namespace zorva::game::logic {
class Position;
class ShapeQuad;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class BasicGameRenderer;
class GameDesktop;
class ObjRenderer;
class TrophyAppearRenderer;

// The hint's stars round the picture at the base point, flying out from its centre so that the
// outline grows to 1.75 times its size while they live.
EffectParticleList make_tip_stars(const std::shared_ptr<Lumo::Image>& image, float alpha_factor,
                                  const math::Point2<float>& base);

// The taken object's picture fading where it stood while the take stars run along its outline;
// a contour-and-alpha disappearance on the object renderer's layer. The caller adds it.
std::shared_ptr<BasicGameRenderer> create_take_obj_stars_renderer(
    ObjRenderer& obj_renderer, GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
    const math::Point2<float>& drawer_position, const logic::Position& obj_position);

// The brush take effect under the skin path, on the object renderer's keys, added to the
// desktop here. A skin without "playing_time" or without the stroke file under "data_path" is
// reported once per level, and the effect then ends with the outline, without a brush.
void add_take_obj_brush_renderer(GameDesktop& desktop, ObjRenderer& obj_renderer,
                                 const std::string& skin_path,
                                 const std::shared_ptr<Lumo::Image>& image,
                                 const math::Point2<float>& drawer_position);

// The stars of an opened object, rising from its outline and sparkling inside it; the callback
// runs once when they are gone. The caller adds it.
std::shared_ptr<BasicGameRenderer>
create_open_obj_renderer(GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
                         const math::Point2<float>& drawer_position,
                         const logic::Position& obj_position, std::function<void()> on_complete);

// A trophy fading in at the position on a trophy screen, stars running round it.
std::shared_ptr<TrophyAppearRenderer>
create_trophy_appear_renderer(core::Session& session, const core::TrophyItemInfo& trophy,
                              const std::shared_ptr<Lumo::Image>& image,
                              const math::Point2<int>& position, std::int32_t order);

// Stars round the frame of the picture with the common skin's values under the skin path
// ("star_image_path", "star_image_rows_num", "stars_interval_desired", "stars_num_max",
// "star_life_time"); without a usable star the renderer has none and ends at once. The caller
// adds it.
std::shared_ptr<EffectRendererSimple>
create_contour_stars_renderer(GameDesktop& desktop, std::int32_t layer, std::int32_t order,
                              const std::shared_ptr<Lumo::Image>& image,
                              const lib::ImageFrame& frame, const logic::ShapeQuad& params,
                              const math::Point2<float>& position, const std::string& skin_path);

} // namespace zorva::game::gui
