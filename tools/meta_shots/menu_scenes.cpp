// The menus' scenes: the new-player dialog with a name typed, the options with the sound slider
// dragged, and the credits opened from the options. The main menu opens neither dialog yet, so
// each is pushed over it through the session controller; everything after comes through input.
#include "meta_shots/meta_shots.h"

#include "common/pixel_distance.h"
#include "make_demo_pictures/menu_pictures.h"

#include "Core/profiles/ProfilesList.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/images/Image.h"
#include "gui/menus/CreditsScreen.h"
#include "gui/menus/OptionsScreen.h"
#include "gui/menus/SelectPlayerScreen.h"
#include "gui/screens/SessionControllerBase.h"
#include "lumo/controls/EditBox.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/Slidebar.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <memory>
#include <string>

namespace meta_shots {

namespace {

namespace gui = zorva::game::gui;
namespace key = win::input::key;
using demo_play::Step;
using lumo_tools::channel_distance;
using zorva::game::GameApp;

std::uint32_t rgb_of(const tool_plates::Rgb& colour) {
    return tool_plates::argb(colour);
}

std::uint32_t rgb_of(const Lumo::Color& colour) {
    return colour.to_argb();
}

// Letters, capitals with Shift.
void type(const std::string& text, win::testing::ScriptedInput& input) {
    for (const char c : text) {
        const bool capital = c >= 'A' && c <= 'Z';
        if (capital)
            input.key_down(key::left_shift);
        input.key(key::a + (capital ? c - 'A' : c - 'a'));
        if (capital)
            input.key_up(key::left_shift);
    }
}

Scene new_player_scene() {
    const std::wstring name = L"Tester";
    return {
        "new-player",
        {menu_then([](gui::ScreenSystem& screens) {
             // As at a first start: the sandbox's player is not there yet.
             zorva::game::core::Session& session = *screens.session_controller()->session();
             session.reset_player();
             zorva::game::core::ProfilesList& profiles = session.profiles();
             while (profiles.count() > 0)
                 profiles.remove(0);
             return std::make_shared<gui::NewPlayerScreen>(screens, true);
         }),
         {"the new-player dialog",
          [](GameApp& app) { return top_is<gui::NewPlayerScreen>(app) != nullptr; },
          3,
          "",
          [](GameApp&, win::testing::ScriptedInput& input) { type("Tester", input); },
          {}},
         {"the typed name",
          [name](GameApp& app) {
              auto* dialog = top_is<gui::NewPlayerScreen>(app);
              return dialog && dialog->name_field().text() == name && dialog->ok_button().enabled();
          },
          3, "new-player.png", end_game,
          [](GameApp& app, const win::PresentedFrame& frame, const demo_play::Frames&) {
              // The name in the field's text colour, inside the field.
              const zorva::lumo::EditBox& field = top_is<gui::NewPlayerScreen>(app)->name_field();
              const std::uint32_t ink =
                  rgb_of(zorva::lumo::skin().color("menu/new-player/edit/text"));
              int inked = 0;
              for (int y = field.m_y; y < field.m_y + field.m_height; ++y)
                  for (int x = field.m_x; x < field.m_x + field.m_width; ++x)
                      inked += channel_distance(pixel_at(frame, x, y), ink) <= 24;
              return inked >= 30 ? std::string() : "the typed name is not drawn in the field's ink";
          }}}};
}

// The thumb's middle at the slider's value, in the window.
int thumb_middle_x(const zorva::lumo::Slidebar& slider) {
    const int thumb = slider.m_thumb_image->get_width();
    return slider.m_x + static_cast<int>(slider.m_value * (slider.m_width - thumb)) + thumb / 2;
}

Scene options_scene() {
    // Where the drag began, the thumb's middle at the start.
    auto grab = std::make_shared<std::pair<int, int>>();
    const auto sound = [](GameApp& app) -> zorva::lumo::Slidebar* {
        auto* dialog = top_is<gui::OptionsScreen>(app);
        return dialog ? &dialog->sound_slider() : nullptr;
    };
    return {
        "options",
        {menu_then([](gui::ScreenSystem& screens) {
             return std::make_shared<gui::OptionsScreen>(screens);
         }),
         {"the options",
          [sound](GameApp& app) { return sound(app) != nullptr; },
          3,
          "",
          [sound, grab](GameApp& app, win::testing::ScriptedInput& input) {
              const zorva::lumo::Slidebar& slider = *sound(app);
              *grab = {thumb_middle_x(slider), slider.m_y + slider.m_height / 2};
              input.move(grab->first, grab->second);
              input.button_down(0, grab->first, grab->second);
          },
          {}},
         {"the thumb held",
          [sound](GameApp& app) { return sound(app) && sound(app)->m_dragging; },
          1,
          "",
          [grab](GameApp&, win::testing::ScriptedInput& input) {
              input.move(grab->first + 40, grab->second);
          },
          {}},
         {"the thumb dragged",
          [](GameApp&) { return true; },
          1,
          "",
          [grab](GameApp&, win::testing::ScriptedInput& input) {
              input.move(grab->first + 80, grab->second);
              input.button_up(0, grab->first + 80, grab->second);
          },
          {}},
         {"the thumb let go",
          [sound](GameApp& app) { return sound(app) && !sound(app)->m_dragging; }, 3, "options.png",
          end_game,
          [sound, grab](GameApp& app, const win::PresentedFrame& frame, const demo_play::Frames&) {
              const zorva::lumo::Slidebar& slider = *sound(app);
              const std::uint32_t face = rgb_of(demo_pictures::k_thumb_face);
              const int y = slider.m_y + slider.m_height / 2;
              if (slider.value() <= 50)
                  return std::string("the drag did not move the sound volume");
              if (channel_distance(pixel_at(frame, thumb_middle_x(slider), y), face) > 12)
                  return std::string("the thumb is not drawn at the slider's value");
              if (channel_distance(pixel_at(frame, grab->first, y), face) <= 12)
                  return std::string("the thumb is still drawn where the drag began");
              return std::string();
          }}}};
}

Scene credits_scene() {
    return {"credits",
            {menu_then([](gui::ScreenSystem& screens) {
                 return std::make_shared<gui::OptionsScreen>(screens);
             }),
             {"the options",
              [](GameApp& app) { return top_is<gui::OptionsScreen>(app) != nullptr; },
              3,
              "",
              [](GameApp& app, win::testing::ScriptedInput& input) {
                  click_middle(top_is<gui::OptionsScreen>(app)->credits_button(), input);
              },
              {}},
             {"the first slide shown whole",
              [](GameApp& app) {
                  auto* credits = top_is<gui::CreditsScreen>(app);
                  return credits && credits->slide_show().current() == 0 &&
                         credits->slide_show().alpha() == 255.0f;
              },
              2, "credits.png", end_game,
              [](GameApp& app, const win::PresentedFrame& frame, const demo_play::Frames&) {
                  // The first slide's plate, left of its letter.
                  const auto at = top_is<gui::CreditsScreen>(app)->slide_show().image_position();
                  const std::uint32_t face = rgb_of(demo_pictures::k_slide0_face);
                  return channel_distance(pixel_at(frame, at.x + 30, at.y + 100), face) <= 12
                             ? std::string()
                             : "the first slide's picture is not drawn at its place";
              }}}};
}

} // namespace

std::vector<Scene> menu_scenes() {
    return {new_player_scene(), options_scene(), credits_scene()};
}

} // namespace meta_shots
