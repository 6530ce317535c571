// The screen system's part in pushing and popping basic screens: their widgets go into the
// widget manager and come out again, and the modal ones are counted.
#include "zorva/lumo/gui/ScreenSystem.h"

#include "framework/widgets/WidgetManager.h"
#include "zorva/lumo/controls/Control.h"
#include "zorva/lumo/gui/BasicScreen.h"

namespace zorva::lumo {

namespace {

void add_screen_widgets(BasicScreen& screen, Lumo::WidgetManager* widgets, int& modal_count,
                        bool modal) {
    screen.attach_background();
    if (widgets)
        widgets->add_widget(screen.control().widget());
    if (modal)
        ++modal_count;
    screen.start_screen_effect();
}

} // namespace

void ScreenSystem::on_screen_pushed(screens::Screen* screen) {
    if (auto* basic = dynamic_cast<BasicScreen*>(screen))
        add_screen_widgets(*basic, widget_manager(), m_modal_count, false);
}

void ScreenSystem::on_modal_screen_pushed(screens::Screen* screen) {
    if (auto* basic = dynamic_cast<BasicScreen*>(screen))
        add_screen_widgets(*basic, widget_manager(), m_modal_count, true);
}

void ScreenSystem::on_screen_popping() {
    auto* basic = dynamic_cast<BasicScreen*>(top_screen());
    if (!basic)
        return;
    if (Lumo::WidgetManager* widgets = widget_manager())
        widgets->remove_widget(basic->control().widget());
    basic->detach_background();
    if (basic->is_modal())
        --m_modal_count;
    basic->on_popped();
}

} // namespace zorva::lumo
