/*
 * Builds a text tooltip, registers it with the base control, and passes later box changes straight
 * on to that control's position and size.
 */
#include "lib/controls/TooltipController.h"

#include "lumo/controls/Tooltip.h"
#include "zorva/properties/property_manager_ids.h"

namespace zorva::game::lib {

TooltipController::TooltipController(lumo::Control* owner, const std::string& tooltip_skin_path,
                                     const std::wstring& text)
    : lumo::Control(owner, std::string(), properties::lang_property_manager_id),
      m_tooltip(std::make_shared<lumo::TextTooltip>(tooltip_skin_path, text)) {
    // Members are built before the constructor's body runs, so the base control receives a
    // finished tooltip.
    set_tooltip(m_tooltip);
}

TooltipController::~TooltipController() = default;

void TooltipController::set_box(const math::Box2<int>& box) {
    Control::set_position(box.position());
    Control::set_dimensions(box.dimensions());
}

} // namespace zorva::game::lib
