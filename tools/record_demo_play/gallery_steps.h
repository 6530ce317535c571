// The galleries' steps of the campaign road: from the main menu, its gallery button opens the
// chapters' choice, chapter 0's gallery shows the study completed before; a click on the box
// zooms the picture to the full screen, a second one takes it back, and the back buttons return
// to the menu.
#pragma once

namespace mini_game_road {
class Road;
}

namespace demo_play {

// From the main menu on top back to it; RoadError when a screen never comes or the gallery has
// no picture.
void visit_gallery(mini_game_road::Road& road);

} // namespace demo_play
