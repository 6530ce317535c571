// The take and open effects of an object: the contour-and-stars disappearance, the brush
// disappearance and the open-object effect. The level desktop asks for them when an object is
// taken or, with the developer switch, clicked open. For now none is made.
#pragma once

#include "logic/objects/Position.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class BasicGameRenderer;
class GameDesktop;
class ObjRenderer;

// Answers none.
std::shared_ptr<BasicGameRenderer> create_take_obj_stars_renderer(
    ObjRenderer& obj_renderer, GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
    const math::Point2<float>& drawer_position, const logic::Position& obj_position);
// Adds nothing.
void add_take_obj_brush_renderer(GameDesktop& desktop, ObjRenderer& obj_renderer,
                                 const std::string& skin_path,
                                 const std::shared_ptr<Lumo::Image>& image,
                                 const math::Point2<float>& drawer_position);
// Answers none.
std::shared_ptr<BasicGameRenderer>
create_open_obj_renderer(GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
                         const math::Point2<float>& drawer_position,
                         const logic::Position& obj_position, std::function<void()> on_complete);

} // namespace zorva::game::gui
