/*
 * Shows one picture over the whole logical screen and turns input into a single callback. Key
 * presses reach the screen through its own control class, which passes them to on_any_input, and
 * that runs the callback if one is set. The factory ties picture and callback to a screen on the
 * current screen system but does not push it; that is left to the caller.
 */
#include "gui/screens/ScreenWithImage.h"

#include "gui/app/game_functions.h"
#include "gui/screens/ScreenSystem.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/input/events.h"

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<int> g_screen_with_image_width("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_screen_with_image_height("screen/@ly", 768);

// The screen's control also takes every key press as any input, not only a click.
class AnyInputScreenControl : public lumo::ScreenControl {
public:
    explicit AnyInputScreenControl(lumo::BasicScreen* screen) : ScreenControl("", screen) {}

    bool handle(const lumo::events::Event& event) override {
        lumo::BasicScreen* owner = screen();
        const screens::ScreenSystem* system = owner->screen_system();
        // A key counts only while this screen is on top and nobody has handled the event yet, so a
        // key meant for a screen above does not run the callback. Everything else takes the usual
        // ScreenControl path.
        if (system && system->top_screen() == owner && !event.handled() &&
            dynamic_cast<const lumo::KeyPressEvent*>(&event)) {
            owner->on_any_input();
            return true;
        }
        return ScreenControl::handle(event);
    }
};

} // namespace

ScreenWithImage::ScreenWithImage(ScreenSystem& system)
    : BasicScreen(system, "", std::make_unique<AnyInputScreenControl>(this)) {
    control().set_position({0, 0});
    control().set_dimensions(
        {g_screen_with_image_width.value(), g_screen_with_image_height.value()});
}

ScreenWithImage::~ScreenWithImage() = default;

void ScreenWithImage::on_any_input() {
    // Calling an empty std::function would throw, so a screen without a callback ignores the
    // input.
    if (m_on_any_input)
        m_on_any_input();
}

void ScreenWithImage::on_screen_control_draw(Lumo::Graphics& g) {
    // The base draws first, so the picture lies over it.
    BasicScreen::on_screen_control_draw(g);
    if (m_image)
        g.draw_image(m_image.get(), 0, 0);
}

std::shared_ptr<ScreenWithImage> make_screen_with_image(std::shared_ptr<Lumo::DDImage> image,
                                                        std::function<void()> on_any_input) {
    ScreenSystem* system = screen_system();
    if (!system)
        return nullptr;
    auto screen = std::make_shared<ScreenWithImage>(*system);
    screen->set_image(std::move(image));
    screen->set_on_any_input(std::move(on_any_input));
    return screen;
}

} // namespace zorva::game::gui
