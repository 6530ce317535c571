// The trophy room's steps of the campaign road: from the main menu, its trophy room button opens
// the room in view mode with the player's trophies (the free cup taken as the room first comes
// up), a look round, and its back button returns to the menu.
#pragma once

namespace mini_game_road {
class Road;
}

namespace demo_play {

// From the main menu on top back to it; RoadError when a screen never comes.
void visit_trophy_room(mini_game_road::Road& road);

} // namespace demo_play
