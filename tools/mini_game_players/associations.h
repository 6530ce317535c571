// The associations' player: its level "demo_assoc" follows the radio's in the demo campaign's
// chapter and starts the demo description "assoc_demo". For each question the player clicks its
// right answer (read from the hosted game's settings) and then the question, waits for the glide
// to settle, presses the host's test button, waits for the win and leaves the completion dialog
// by its continue button for the campaign map. The data's own level serves: the player prepares
// nothing.
//
// The frames it notes (the recorder's start.png and end.png), at points of the demo's sheet
// (tools/make_mini_game_demo/associations_data.cpp):
// - start.png: the answers in their column, nothing at the questions' right (the paper band's
//   colour all over k_assoc_laid_boxes), the paper at k_assoc_background_point.
// - end.png, every answer settled on its question before the test: dark text pixels in each of
//   k_assoc_laid_boxes, the paper unchanged at k_assoc_background_point.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace mini_game_road {
class Road;
}
namespace zorva::associations {
class Associations;
class AssociationElement;
} // namespace zorva::associations

namespace mini_game_players {

inline constexpr const char* k_assoc_level_name = "demo_assoc";
inline constexpr const char* k_assoc_description = "assoc_demo";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_assoc_level_id = "0;12";

struct AssocBox {
    int left, top, right, bottom;
};
// Where each question's answer lies once laid on it (left of the questions' answer shift).
inline constexpr AssocBox k_assoc_laid_boxes[] = {
    {380, 200, 440, 216}, {380, 290, 440, 306}, {380, 380, 440, 396}};
// The paper, off both columns.
inline constexpr AssocBox k_assoc_background_point = {60, 600, 61, 601};

// Seconds after each click, more than a double click's time.
inline constexpr double k_assoc_click_gap = 0.6;

// Clicks the card at its middle, then waits the gap.
void click_assoc_card(mini_game_road::Road& road,
                      const zorva::associations::AssociationElement& card);
// Every right answer laid on its question, waiting for each glide to end.
void lay_assoc_answers(mini_game_road::Road& road, zorva::associations::Associations& game);
// The hosted associations; RoadError when the level's game is not one.
zorva::associations::Associations& hosted_associations(mini_game_road::Road& road);

extern const MiniGamePlayer k_associations_player;

} // namespace mini_game_players
