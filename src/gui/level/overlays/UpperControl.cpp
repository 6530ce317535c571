/*
 * Lets an owner paint over a screen-sized control through a stored function.
 */
#include "gui/level/overlays/UpperControl.h"

#include "lumo/config/ConfigValue.h"
#include "zorva/properties/property_manager_ids.h"

#include <utility>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<int> g_upper_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_upper_screen_ly("screen/@ly", 768);

} // namespace

UpperControl::UpperControl(lumo::Control* parent)
    : Control(std::string(), properties::lang_property_manager_id) {
    set_position({0, 0});
    // The size is read once, at construction; nothing here follows a later change of the screen's
    // size.
    set_dimensions({g_upper_screen_lx.value(), g_upper_screen_ly.value()});
    if (parent)
        parent->add_control(this);
}

UpperControl::~UpperControl() = default;

void UpperControl::set_draw_function(DrawFunction draw_function) {
    m_draw_function = std::move(draw_function);
}

void UpperControl::on_draw(Lumo::Graphics& g) {
    // The base draws first so that the owner's function paints over it.
    Control::on_draw(g);
    // Calling an empty std::function would throw, hence the test.
    if (m_draw_function)
        m_draw_function(g);
}

} // namespace zorva::game::gui
