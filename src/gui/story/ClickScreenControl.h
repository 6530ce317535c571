// The screen control of the story screens that end on a press: besides a click, the space bar
// reaches the screen's on_any_input while the screen is on top.
#pragma once

#include "lumo/controls/ScreenControl.h"

#include <string>

namespace zorva::game::gui {

class ClickScreenControl : public lumo::ScreenControl {
public:
    ClickScreenControl(const std::string& skin_path, lumo::BasicScreen* screen)
        : ScreenControl(skin_path, screen) {}

    bool handle(const lumo::events::Event& event) override;
};

} // namespace zorva::game::gui
