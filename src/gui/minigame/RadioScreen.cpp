/*
 * Connects the panel's buttons to the radio game. Clicks on the wave buttons and the submit button
 * reach the game through callbacks, while the transmitter key is polled in step, which passes on
 * both its press and its release. The game's state decides which buttons step hides, shows or
 * disables, and draw paints the cross-fade in the matched state. The game is held by reference and
 * must outlive the panel.
 */
#include "gui/minigame/RadioScreen.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/radio/Radio.h"
#include "zorva/math/Point2.h"

namespace zorva::game::gui {

namespace {

// The button's normal picture at its place, with the alpha.
void draw_faded_(Lumo::Graphics& g, const lumo::ImageTextPushButton& button, float alpha) {
    Lumo::Image* image = button.state_image(lumo::BasicButton::k_normal);
    if (!image)
        return;
    // The graphics object is shared with whatever draws next, so its colour and colorize flag are
    // saved here and put back after the picture.
    const Lumo::Color colour = g.get_color();
    const bool colorize = g.get_colorize_images();
    // The alpha is on the scale of 0 to 255, not 0 to 1, and loses its fraction: 127.9 is drawn as
    // 127.
    g.set_color(Lumo::Color(255, 255, 255, static_cast<int>(alpha)));
    g.set_colorize_images(true);
    const math::Point2<int> at = button.position();
    g.draw_image(image, at.x, at.y);
    g.set_color(colour);
    g.set_colorize_images(colorize);
}

} // namespace

RadioScreen::RadioScreen(lumo::Control& control, const std::string& root, radio::Radio& game)
    : m_game(game) {
    const auto make = [&](const char* name) {
        return std::make_unique<lumo::ImageTextPushButton>(&control, root + name);
    };
    m_inc_length = make("/inc_wave_user_length");
    m_dec_length = make("/dec_wave_user_length");
    m_inc_amplitude = make("/inc_wave_user_amplitude");
    m_dec_amplitude = make("/dec_wave_user_amplitude");
    m_submit = make("/submit_wave_user");
    m_switch = make("/transmitter_switch");
    // The callbacks capture this, which stays valid because the panel owns the buttons and can be
    // neither copied nor assigned.
    m_inc_length->set_on_activated([this] { m_game.inc_wave_user_length(); });
    m_dec_length->set_on_activated([this] { m_game.dec_wave_user_length(); });
    m_inc_amplitude->set_on_activated([this] { m_game.inc_wave_user_amplitude(); });
    m_dec_amplitude->set_on_activated([this] { m_game.dec_wave_user_amplitude(); });
    m_submit->set_on_activated([this] { m_game.submit_wave_user(); });
    m_submit->hide();
    m_switch->hide();
    // Read after the hiding, so the first step compares with the key's real starting state and
    // reports no press that did not happen.
    m_switch_state = m_switch->state();
}

RadioScreen::~RadioScreen() = default;

void RadioScreen::step() {
    const int state = m_game.state();
    // At alpha 0 the live wave buttons still stand. Once the fade has begun they are hidden, and
    // what remains to be seen of them is the picture that draw paints.
    if (state == radio::Radio::state_matched && m_game.panel_alpha() > 0.0f)
        for (lumo::ImageTextPushButton* button :
             {m_inc_length.get(), m_dec_length.get(), m_inc_amplitude.get(), m_dec_amplitude.get()})
            button->hide();
    if (state == radio::Radio::state_transmitting)
        m_switch->set_visible(true);
    const int pressed = m_switch->state();
    // Only a change counts, so a key held over many steps gives one press. Leaving the selected
    // state for whatever other state is the release; a change between two other states is just
    // remembered.
    if (pressed != m_switch_state) {
        if (pressed == lumo::BasicButton::k_selected)
            m_game.transmitter_press();
        else if (m_switch_state == lumo::BasicButton::k_selected)
            m_game.transmitter_release();
        m_switch_state = pressed;
    }
    // The state is asked again instead of using the copy from the top, so a completion brought
    // about by the press or release above disables the buttons in this same step.
    if (m_game.state() == radio::Radio::state_complete)
        for (lumo::ImageTextPushButton* button :
             {m_inc_length.get(), m_dec_length.get(), m_inc_amplitude.get(), m_dec_amplitude.get(),
              m_submit.get(), m_switch.get()})
            button->disable();
}

void RadioScreen::draw(Lumo::Graphics& g) const {
    if (m_game.state() != radio::Radio::state_matched)
        return;
    const float alpha = m_game.panel_alpha();
    // The two alphas add up to 255: at a panel alpha of 100 the key is drawn with 100 and the wave
    // buttons with 155.
    draw_faded_(g, *m_switch, alpha);
    for (const lumo::ImageTextPushButton* button :
         {m_inc_length.get(), m_dec_length.get(), m_inc_amplitude.get(), m_dec_amplitude.get()})
        draw_faded_(g, *button, 255.0f - alpha);
}

lumo::ImageTextPushButton& RadioScreen::inc_wave_user_length() const {
    return *m_inc_length;
}
lumo::ImageTextPushButton& RadioScreen::dec_wave_user_length() const {
    return *m_dec_length;
}
lumo::ImageTextPushButton& RadioScreen::inc_wave_user_amplitude() const {
    return *m_inc_amplitude;
}
lumo::ImageTextPushButton& RadioScreen::dec_wave_user_amplitude() const {
    return *m_dec_amplitude;
}
lumo::ImageTextPushButton& RadioScreen::submit_wave_user() const {
    return *m_submit;
}
lumo::ImageTextPushButton& RadioScreen::transmitter_switch() const {
    return *m_switch;
}

} // namespace zorva::game::gui
