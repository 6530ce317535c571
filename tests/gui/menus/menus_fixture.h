// The menu screens' tests: the demo at its main menu with a player, screens pushed over it as
// modal screens and stepped until no screen command waits, and the results confirmation laid
// out for the screens that ask through it.
#pragma once

#include "gui/level/desktop_fixture.h"

#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/screens/push_screen.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/BasicScreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gui_test {

// The results confirmation's buttons apart, over the whole window: places and looks.
inline constexpr char k_confirm_remove_results_places[] = R"(
  <confirm-remove-results dimensions="1024; 768" position="0; 0">
    <ok position="332; 170"/><cancel position="532; 170"/>
  </confirm-remove-results>
)";
inline constexpr char k_confirm_remove_results_looks[] = R"(
  <confirm-remove-results>
    <ok type="default" text_path="ok"/><cancel type="default" text_path="cancel"/>
  </confirm-remove-results>
)";

// The drawn colour against the picture's, within what the 16-bit screen keeps.
inline bool near_colour(std::uint32_t drawn, std::uint32_t colour) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((drawn >> shift) & 0xFF);
        const int b = static_cast<int>((colour >> shift) & 0xFF);
        if (a - b > 8 || b - a > 8)
            return false;
    }
    return true;
}

// The screen's control with its children over a cleared picture of the whole screen.
inline std::unique_ptr<Lumo::MemoryImage> drawn_screen(zorva::lumo::BasicScreen& screen) {
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(1024, 768);
    image->clear();
    Lumo::Graphics g(image.get());
    screen.control().draw_into(g, 0, 0);
    return image;
}

class MenusTest : public LevelScreensTest {
protected:
    // The screen pushed over the menu as a modal screen and run until it is on top.
    template <class S>
    std::shared_ptr<S> opened() {
        auto screen = std::make_shared<S>(screens());
        zorva::game::gui::push_modal_screen(screen);
        settle();
        return screen;
    }
    // The profiles, the current player (none for empty) and the last logged name.
    void set_players(const std::vector<std::string>& names, const std::string& current,
                     const std::string& last) const {
        zorva::game::core::Session& s = session();
        s.reset_player();
        zorva::game::core::ProfilesList& list = s.profiles();
        while (list.count() > 0)
            list.remove(0);
        for (const std::string& name : names)
            list.add(std::make_shared<zorva::game::core::Profile>(name));
        if (!current.empty())
            s.set_player(list.profile_by_name(current));
        zorva::lumo::user_config().set<std::string>("profiles/@last_logged", last);
    }
};

} // namespace gui_test
