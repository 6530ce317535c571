// The menus' scenes: the main menu welcoming the sandbox's player, the new-player dialog with a
// name typed, the options with the sound slider dragged, and the credits opened from the
// options. The dialogs are pushed over the main menu through the session controller; everything
// after comes through input.
#include "meta_shots/meta_shots.h"

#include "common/pixel_distance.h"
#include "make_demo_pictures/menu_pictures.h"

#include "Core/profiles/ProfilesList.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/images/Image.h"
#include "gui/app/game_functions.h"
#include "gui/menus/CreditsScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/OptionsScreen.h"
#include "gui/menus/SelectPlayerScreen.h"
#include "gui/screens/SessionControllerBase.h"
#include "lumo/controls/EditBox.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/Slidebar.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <algorithm>
#include <memory>
#include <string>

namespace meta_shots {

namespace {

namespace gui = zorva::game::gui;
namespace key = win::input::key;
using demo_play::Step;
using lumo_tools::channel_distance;
using zorva::game::GameApp;

// Both overloads bring their colour to one packed 32-bit form, so a demo picture's colour and a
// skin's colour can each be compared with what pixel_at reads from a frame.
std::uint32_t rgb_of(const tool_plates::Rgb& colour) {
    return tool_plates::argb(colour);
}

std::uint32_t rgb_of(const Lumo::Color& colour) {
    return colour.to_argb();
}

// Letters, capitals with Shift.
void type(const std::string& text, win::testing::ScriptedInput& input) {
    // Shift is pressed and released around each capital alone, so the letter after it is not
    // shifted: "Tester" sends Shift down, T, Shift up, then e, s, t, e, r.
    for (const char c : text) {
        const bool capital = c >= 'A' && c <= 'Z';
        if (capital)
            input.key_down(key::left_shift);
        // Counts on the key codes from a to z being consecutive: 'T' gives a + 19 and 'e' gives a
        // + 4. Only the letters A to Z and a to z may be passed, because any other character takes
        // the lower-case branch and gives an offset outside the letters.
        input.key(key::a + (capital ? c - 'A' : c - 'a'));
        if (capital)
            input.key_up(key::left_shift);
    }
}

// The version's line: its place in the common skin, the glyphs within a line of its font of it.
constexpr int k_version_line_height = 24;
// The screen's logical width: the version ends at its last column.
constexpr int k_screen_width = 1024;

Scene main_menu_scene() {
    return {"main-menu",
            {{"the main menu, the sandbox's player welcomed and the version drawn",
              [](GameApp& app) {
                  auto* menu = top_is<gui::MainMenuScreen>(app);
                  const zorva::game::core::Session* session = zorva::game::current_session();
                  // version_x() must be positive before the picture is taken, because the check
                  // starts its search for the version at that column. A session without a player
                  // would leave nobody for the welcome line to name.
                  return menu && menu->version_x() > 0 && session && session->has_player();
              },
              5, "main-menu.png", end_game,
              [](GameApp& app, const win::PresentedFrame& frame, const demo_play::Frames&) {
                  // The dereference needs the main menu still on top with its show effect over,
                  // since top_is returns null otherwise.
                  gui::MainMenuScreen& menu = *top_is<gui::MainMenuScreen>(app);
                  zorva::lumo::TextSpot& welcome = menu.welcome().spot();
                  if (welcome.text() != L"Welcome, Tester!")
                      return std::string("the welcome line does not name the player");
                  // The welcome line in its colour inside its box.
                  const std::uint32_t ink = rgb_of(welcome.color());
                  const auto at = welcome.position();
                  const auto size = welcome.dimensions();
                  // Each matching pixel adds one. Pixels blended too far towards the background,
                  // more than 24 from the ink, are not counted, so the limit of 30 asks for solid
                  // glyph parts and not merely a tinted edge.
                  int inked = 0;
                  for (int y = at.y; y < at.y + size.height; ++y)
                      for (int x = at.x; x < at.x + size.width; ++x)
                          inked += channel_distance(pixel_at(frame, x, y), ink) <= 24;
                  if (inked < 30)
                      return std::string("the welcome line is not drawn in its colour");
                  // The version right-aligned to the screen: its last inked column at the edge.
                  const std::string version = "menu/main/version";
                  const std::uint32_t grey = rgb_of(zorva::lumo::skin_common().color(version));
                  const int top = zorva::lumo::skin_common().position(version).y;
                  // Stays -1 when no pixel of the version's colour is found, which then fails the
                  // edge test below as well.
                  int right = -1;
                  // The band reaches one line height above and below the skin's position, 48 rows
                  // in all, so the glyphs are found on either side of it.
                  for (int y = top - k_version_line_height; y < top + k_version_line_height; ++y)
                      for (int x = menu.version_x(); x < k_screen_width; ++x)
                          if (channel_distance(pixel_at(frame, x, y), grey) <= 24)
                              right = std::max(right, x);
                  // The last column is 1023, so an inked column from 1020 to 1023 passes. This
                  // leaves room for a few blank columns after the last glyph.
                  if (right < k_screen_width - 4)
                      return "the version's right edge is at x " + std::to_string(right) +
                             ", not at the screen's";
                  // An empty string means the check passed; any other text is the reason it
                  // failed.
                  return std::string();
              }}}};
}

Scene new_player_scene() {
    // Copied into the condition of the last step, which runs after this function has returned.
    const std::wstring name = L"Tester";
    return {
        "new-player",
        {menu_then([](gui::ScreenSystem& screens) {
             // As at a first start: the sandbox's player is not there yet.
             zorva::game::core::Session& session = *screens.session_controller()->session();
             // The current player is dropped before the profiles are emptied, so the session does
             // not keep a player whose profile has been removed.
             session.reset_player();
             zorva::game::core::ProfilesList& profiles = session.profiles();
             // Removes the first profile until none is left; the count is read again each time
             // because the list shrinks under the loop.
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
              // Waits for the whole name, not just for the keys to be sent, and for the OK button
              // to accept it.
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
    // The thumb travels the slider's width less its own, so it stays inside at both ends. With m_x
    // 100, width 200, thumb 20 and m_value 0.5 the middle is 100 + 90 + 10 = 200.
    return slider.m_x + static_cast<int>(slider.m_value * (slider.m_width - thumb)) + thumb / 2;
}

// Press, moves and release are separate steps so that the game handles each before the next
// arrives. The steps share the grab point through a shared_ptr: their lambdas hold copies of the
// pointer and outlive this function.
Scene options_scene() {
    // Where the drag began, the thumb's middle at the start.
    auto grab = std::make_shared<std::pair<int, int>>();
    // Null until the options are on top and at rest. The conditions test for that; the inputs and
    // the check dereference the result directly.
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
              // Pressing on the thumb's middle should set m_dragging, which the next step waits
              // for before it moves the mouse.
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
              // Released at the point of the last move, 80 pixels right of the grab, so that
              // letting go adds no further movement.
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
              // Tells a drag from no drag only if the volume starts at 50 or below. This is
              // value(), on another scale than the m_value that thumb_middle_x uses as a fraction.
              if (slider.value() <= 50)
                  return std::string("the drag did not move the sound volume");
              if (channel_distance(pixel_at(frame, thumb_middle_x(slider), y), face) > 12)
                  return std::string("the thumb is not drawn at the slider's value");
              // The old middle is clear only if the thumb moved further than half its width, so a
              // shorter drag or a wider thumb picture could fail here.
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
                  // Waits for the first slide at full opacity, since a half-faded picture would
                  // not match its face colour. The comparison is exact, so alpha has to reach 255
                  // itself.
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

// Only describes the scenes: the calls into the game sit in lambdas that run when the steps are
// played. Each scene begins at the main menu and has end_game as its last input.
std::vector<Scene> menu_scenes() {
    return {main_menu_scene(), new_player_scene(), options_scene(), credits_scene()};
}

} // namespace meta_shots
