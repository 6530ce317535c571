// A fault of the skin that a level's renderers meet is told when the level first meets it, not
// at every object or frame that meets it again.
#pragma once

#include <string>

namespace zorva::game::gui {

class GameDesktop;

// Logs the text as a failed expectation once per level and text.
void log_skin_fault_once(GameDesktop& desktop, const std::string& text);

} // namespace zorva::game::gui
