// The screen system's part in pushing and popping basic screens: their widgets go into the
// widget manager and come out again, the modal ones are counted, and the change effect, when
// one is installed, holds the queued commands until it has covered the screen.
#include "lumo/gui/ScreenSystem.h"

#include "framework/app/LumoAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/app/App.h"
#include "lumo/controls/Control.h"
#include "lumo/effects/ChangeScreenEffect.h"
#include "lumo/gui/BasicScreen.h"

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
    // A tooltip of the screen below would stay drawn over the one that comes.
    hide_tooltip();
    if (auto* basic = dynamic_cast<BasicScreen*>(screen))
        add_screen_widgets(*basic, widget_manager(), m_modal_count, false);
}

void ScreenSystem::on_modal_screen_pushed(screens::Screen* screen) {
    hide_tooltip();
    if (auto* basic = dynamic_cast<BasicScreen*>(screen))
        add_screen_widgets(*basic, widget_manager(), m_modal_count, true);
}

void ScreenSystem::on_screen_popping() {
    auto* basic = dynamic_cast<BasicScreen*>(top_screen());
    if (!basic)
        return;
    if (ChangeScreenEffect* effect = change_screen_effect().get())
        effect->on_screen_removed(*basic);
    if (Lumo::WidgetManager* widgets = widget_manager())
        widgets->remove_widget(basic->control().widget());
    basic->detach_background();
    if (basic->is_modal())
        --m_modal_count;
    basic->on_popped();
}

void ScreenSystem::on_command_done() {
    if (ChangeScreenEffect* effect = change_screen_effect().get())
        effect->on_commands_run();
}

void ScreenSystem::on_calculate() {
    ChangeScreenEffect* effect = change_screen_effect().get();
    if (!effect)
        return;
    // The application layer's step; under a bare framework application, the framework's.
    std::uint64_t step_ms = 0;
    if (App* application = app())
        step_ms = application->tick_step_ms();
    else if (Lumo::g_app)
        step_ms = static_cast<std::uint64_t>(Lumo::g_app->m_frame_time);
    effect->update(static_cast<float>(step_ms) / 1000.0f);
}

bool ScreenSystem::may_run_commands() {
    ChangeScreenEffect* effect = change_screen_effect().get();
    return !effect || effect->may_run_commands();
}

} // namespace zorva::lumo
