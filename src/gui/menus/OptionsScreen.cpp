/*
 * Runs the options dialog: two volume sliders, three check boxes and the buttons that end it or
 * open the credits. The controls are filled once from the screen system and the user settings;
 * from then on each change is written to the settings and applied straight away, so no button has
 * to commit anything. Ok, cancel and the back action only report an id to the callback, and
 * whoever set it takes the dialog off the stack.
 */
#include "gui/menus/OptionsScreen.h"

#include "gui/app/UserSettings.h"
#include "gui/menus/CreditsScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/Slidebar.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

#include <functional>
#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

const char* const k_options_skin_path = "menu/options-screen";

std::string options_path(const char* suffix) {
    return std::string(k_options_skin_path) + suffix;
}

} // namespace

// The controls come first, then their listeners, and the values last, because sync_controls_()
// uses the controls without testing them.
OptionsScreen::OptionsScreen(ScreenSystem& system)
    : BasicModalScreen(system, k_options_skin_path),
      m_settings(std::make_unique<UserSettings>(system)) {
    lumo::Control* root = &control();
    m_ok = std::make_unique<lumo::ImageTextPushButton>(root, options_path("/ok"));
    m_cancel = std::make_unique<lumo::ImageTextPushButton>(root, options_path("/cancel"));
    m_credits = std::make_unique<lumo::ImageTextPushButton>(root, options_path("/credits"));
    m_music = std::make_unique<lumo::Slidebar>(root->widget(), options_path("/music"));
    m_sound = std::make_unique<lumo::Slidebar>(root->widget(), options_path("/sound"));
    m_full_screen = std::make_unique<lumo::ImageCheckButton>(root, options_path("/full-screen"));
    m_acceleration = std::make_unique<lumo::ImageCheckButton>(root, options_path("/acceleration"));
    m_custom_cursors =
        std::make_unique<lumo::ImageCheckButton>(root, options_path("/custom-cursors"));
    // The settings start from the mode the window is in now, the same source sync_controls_() uses
    // for the check box. A checked box means full screen, hence the negation.
    m_settings->set_full_screen(!system.is_windowed());
    m_ok->set_on_activated([this] { on_button_(ok); });
    m_cancel->set_on_activated([this] { on_button_(cancel); });
    m_credits->set_on_activated([this] { on_credits_(); });
    m_full_screen->set_listener([this](bool checked) { on_full_screen_(checked); });
    m_acceleration->set_listener([this](bool checked) { on_acceleration_(checked); });
    m_custom_cursors->set_listener([this](bool checked) { on_custom_cursors_(checked); });
    m_music->set_value_changed_callback([this](int percent) { on_music_volume_(percent); });
    m_sound->set_value_changed_callback([this](int percent) { on_sound_volume_(percent); });
    // The button is hidden but its id stays in use: on_back() reports it.
    m_cancel->hide();
    sync_controls_();
}

OptionsScreen::~OptionsScreen() = default;

// For owners that only want to know that the dialog is done: the button's id is dropped, so ok,
// cancel and back all run the same function. An empty function is allowed and does nothing.
void OptionsScreen::set_close_callback(std::function<void()> on_close) {
    set_callback([on_close = std::move(on_close)](ButtonId) {
        if (on_close)
            on_close();
    });
}

void OptionsScreen::on_back() {
    on_button_(cancel);
}

void OptionsScreen::on_button_(ButtonId id) {
    // A copy: the receiver pops the dialog, which may be its last owner's doing.
    if (const std::function<void(ButtonId)> notify = callback())
        notify(id);
}

// The credits go on top of the dialog without reporting to the callback, so the options are still
// there afterwards.
void OptionsScreen::on_credits_() {
    if (ScreenSystem* screens = screen_system())
        push_screen(std::make_shared<CreditsScreen>(*screens));
}

// Copies the present state into the controls. Without 3D support the acceleration box is cleared
// and disabled, so it can't ask for something the system doesn't have.
void OptionsScreen::sync_controls_() {
    ScreenSystem* screens = screen_system();
    if (!screens)
        return;
    m_full_screen->set_checked(!screens->is_windowed());
    if (screens->is_3d_available()) {
        m_acceleration->set_checked(screens->is_3d_accelerated());
    } else {
        m_acceleration->set_checked(false);
        m_acceleration->disable();
    }
    m_custom_cursors->set_checked(screens->custom_cursors());
    m_music->set_value(m_settings->music_volume());
    m_sound->set_value(m_settings->sound_volume());
}

// The window mode can change by other means than this box, so the box is set from the real mode on
// every step. It also falls back by itself when a requested switch did not happen.
void OptionsScreen::on_calculate() {
    BasicModalScreen::on_calculate();
    if (ScreenSystem* screens = screen_system())
        m_full_screen->set_checked(!screens->is_windowed());
}

void OptionsScreen::on_full_screen_(bool checked) {
    m_settings->set_full_screen(checked);
    m_settings->apply();
}

void OptionsScreen::on_acceleration_(bool checked) {
    m_settings->set_acceleration_3d(checked);
    m_settings->apply();
}

void OptionsScreen::on_custom_cursors_(bool checked) {
    m_settings->set_custom_cursors(checked);
    m_settings->apply();
}

// Applied for each value the slider reports, so the music follows the drag instead of waiting for
// its end.
void OptionsScreen::on_music_volume_(int percent) {
    m_settings->set_music_volume(percent);
    m_settings->apply();
}

void OptionsScreen::on_sound_volume_(int percent) {
    m_settings->set_sound_volume(percent);
    // The slider reports every move of a drag, then once more at the release with its dragging
    // flag already cleared: the sound plays once per release, at the final volume.
    if (!m_sound->m_dragging)
        lumo::play_sound(lumo::skin().resource_path_at(options_path("/measuring-sound")), false,
                         false);
    m_settings->apply();
}

// The titles are drawn after the base class, so they lie over the dialog's own picture.
void OptionsScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicModalScreen::on_screen_control_draw(g);
    lumo::Skin& skin = lumo::skin();
    g.set_font(skin.font(options_path("/volumes_titles/font")));
    for (const char* slider : {"/sound", "/music"}) {
        // Place and colour come from the title's own node, the words from the slider's: for
        // "/sound" these are "menu/options-screen/sound/title" and "menu/options-screen/sound".
        const std::string title = options_path(slider) + "/title";
        const math::Point2<int> at = skin.position(title);
        g.set_color(skin.color(title));
        g.draw_string(skin.text(options_path(slider)), at.x, at.y);
    }
    const std::string boxes = options_path("/check_boxes_titles");
    // All three box titles share this left edge; only the height follows the box.
    const int x = skin.int_value(boxes, "x");
    Lumo::Font* font = skin.font(boxes + "/font");
    g.set_font(font);
    g.set_color(skin.color(boxes));
    // A missing font counts as height 0 rather than being asked for its size.
    const int height = font ? font->get_height() : 0;
    // The boxes are laid out from "/acceleration" and "/custom-cursors"; their titles are the
    // texts "/acceleration_3d" and "/custom_cursors".
    const std::pair<const char*, const lumo::ImageCheckButton*> titles[] = {
        {"/full-screen", m_full_screen.get()},
        {"/acceleration_3d", m_acceleration.get()},
        {"/custom_cursors", m_custom_cursors.get()}};
    // The font's height is added to the top of the box: a box at y 200 with a font 18 high puts
    // its title at 218. Moving a box in the skin thus moves its title too.
    for (const auto& [text, box] : titles)
        g.draw_string(skin.text(options_path(text)), x, box->position().y + height);
}

} // namespace zorva::game::gui
