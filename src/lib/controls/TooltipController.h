// An invisible hover area that shows a text tooltip while the cursor rests on it: laid over a
// part of the heads-up display or of a task-list element, whose owner moves and sizes it.
#pragma once

#include "lumo/controls/Control.h"
#include "zorva/math/Box2.h"

#include <memory>
#include <string>

namespace zorva::lumo {
class TextTooltip;
}

namespace zorva::game::lib {

class TooltipController : public lumo::Control {
public:
    // The tooltip is built from its skin path and the text and handed to the control framework,
    // which shows it on hover.
    TooltipController(lumo::Control* owner, const std::string& tooltip_skin_path,
                      const std::wstring& text);
    ~TooltipController() override;

    // At the box's minimum corner, with its size.
    void set_box(const math::Box2<int>& box);
    void set_position(const math::Point2<int>& position) { Control::set_position(position); }
    void set_dimensions(const math::Dimensions2<int>& size) { Control::set_dimensions(size); }

    const std::shared_ptr<lumo::TextTooltip>& text_tooltip() const { return m_tooltip; }

private:
    std::shared_ptr<lumo::TextTooltip> m_tooltip; // shown while the cursor rests on the control
};

} // namespace zorva::game::lib
