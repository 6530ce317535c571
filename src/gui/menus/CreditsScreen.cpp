/*
 * Plays a slide show over a still picture: the constructor loads both, each step advances the
 * slides by the screen system's step time, and each draw paints them until the screen is popped.
 */
#include "gui/menus/CreditsScreen.h"

#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lumo/controls/ImageTextPushButton.h"

#include <string>

namespace zorva::game::gui {

namespace {

const char* const k_credits_skin_path = "menu/credits";
const char* const k_credits_background = "data\\Gui\\Backgrounds\\credits-background";

} // namespace

CreditsScreen::CreditsScreen(ScreenSystem& system) : BasicScreen(system, k_credits_skin_path) {
    const std::string path = k_credits_skin_path;
    m_ok = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/ok");
    m_ok->set_on_activated([this] { on_back(); });
    m_slides.load(path + "/slides");
    m_background = m_images.load_image(k_credits_background);
}

// Defined here, where ImageTextPushButton is a complete type, because the unique_ptr has to delete
// it.
CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::on_back() {
    if (is_top_and_idle())
        pop_screen();
}

void CreditsScreen::on_calculate() {
    BasicScreen::on_calculate();
    // The slides take seconds: a step of 20 ms advances them by 0.02. The cast keeps the fraction
    // if the step is a whole number.
    if (ScreenSystem* screens = screen_system())
        m_slides.update(static_cast<float>(screens->step_ms()) / 1000.0f);
}

void CreditsScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    if (m_background)
        g.draw_image(m_background.get(), 0, 0);
    m_slides.draw(g);
}

} // namespace zorva::game::gui
