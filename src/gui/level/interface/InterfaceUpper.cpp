/*
 * Draws one fixed picture over the heads-up display. The display is looked up afresh at each draw,
 * so the picture follows its visibility without being notified.
 */
#include "gui/level/interface/InterfaceUpper.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"

namespace zorva::game::gui {

InterfaceUpper::InterfaceUpper(GameDesktop& desktop, std::int32_t layer, std::int32_t order,
                               std::shared_ptr<Lumo::Image> picture,
                               const math::Point2<int>& position)
    : InterfaceElementBasicRenderer(desktop, layer, order), m_picture(std::move(picture)),
      m_position(position) {}

InterfaceUpper::~InterfaceUpper() = default;

bool InterfaceUpper::is_finished() {
    // The picture is set only in the constructor, so the answer never changes during the
    // renderer's life.
    return !m_picture;
}

void InterfaceUpper::draw(Lumo::Graphics& g) {
    const Interface* display = desktop->interface();
    // The desktop may have no display, so the pointer is tested before is_shown() is called on it.
    if (m_picture && display && display->is_shown())
        g.draw_image(m_picture.get(), m_position.x, m_position.y);
}

void InterfaceUpper::draw_under(Lumo::Graphics&) {}

void InterfaceUpper::update(float) {}

} // namespace zorva::game::gui
