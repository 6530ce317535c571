/*
 * Plays the associations level by mouse, from its first frame to the campaign map. play_, reached
 * through k_associations_player, takes the hosted game, lets lay_assoc_answers pair the cards one
 * question at a time, then has the game judge them through the test button. The game's own state
 * is read after the clicks, and a card or win that fails to follow throws a RoadError.
 */
#include "mini_game_players/associations.h"

#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/associations/AssociationElement.h"
#include "minigames/associations/Associations.h"
#include "minigames/associations/AssociationsSettings.h"
#include "record_mini_game/mini_game_road.h"
#include "zorva/math/Box2.h"

#include <string>
#include <vector>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace associations_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::associations::Associations;

// Gives the corners as text for the error message below, as in "380;200 to 440;216".
std::string box_text_(const zorva::math::Box2<int>& box) {
    return std::to_string(box.left) + ";" + std::to_string(box.top) + " to " +
           std::to_string(box.right) + ";" + std::to_string(box.bottom);
}

// A glide across the screen takes well under a second.
constexpr double k_glide_limit = 3.0;

void play_(mini_game_road::Road& road) {
    gui::MiniGameScreen& screen = road.wait_for_top<gui::MiniGameScreen>();
    road.note_frame();
    Associations& game = hosted_associations(road);
    lay_assoc_answers(road, game);
    road.note_frame();
    road.click_on(screen.test_button());
    if (!road.wait_until([&game] { return game.complete(); }, 1.0))
        throw mini_game_road::RoadError("the associations with every answer laid were not won");
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace associations_player

void click_assoc_card(mini_game_road::Road& road,
                      const zorva::associations::AssociationElement& card) {
    // Halving the sums of opposite edges gives the middle: 380 to 440 and 200 to 216 make a click
    // at 410;208.
    const zorva::math::Box2<int> box = card.box();
    road.click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    // Apart by more than a double click's time: the next click is a click of its own.
    road.wait(k_assoc_click_gap);
}

void lay_assoc_answers(mini_game_road::Road& road, zorva::associations::Associations& game) {
    using namespace associations_player;
    // Entry q is the index of the answer belonging to question q: with 2 at entry 0, answers[2]
    // goes onto questions[0].
    const std::vector<unsigned>& right = game.settings()->answers_right;
    const auto questions = game.questions();
    const auto answers = game.answers();
    for (std::size_t q = 0; q < right.size() && q < questions.size(); ++q) {
        // An index past the last answer leaves this question without a card.
        if (right[q] >= answers.size())
            continue;
        auto* answer = answers[right[q]];
        click_assoc_card(road, *answer);
        click_assoc_card(road, *questions[q]);
        // An answer that never set off also counts as not moving, so this wait alone proves
        // nothing; the question_index check after it does.
        if (!road.wait_until([answer] { return !answer->moving(); }, k_glide_limit))
            throw mini_game_road::RoadError("an answer laid on its question never settled");
        if (answer->question_index != static_cast<int>(q))
            throw mini_game_road::RoadError(
                "an answer clicked onto a question did not lie there: the answer's box " +
                box_text_(answer->box()) + ", the question's " + box_text_(questions[q]->box()));
    }
}

zorva::associations::Associations& hosted_associations(mini_game_road::Road& road) {
    auto* game = road.mini_game<zorva::associations::Associations>();
    // Checking settings here lets lay_assoc_answers read through settings() without a test of its
    // own.
    if (!game || !game->settings())
        throw mini_game_road::RoadError("the level's mini-game is not the associations");
    return *game;
}

const MiniGamePlayer k_associations_player = {"associations", nullptr, nullptr,
                                              associations_player::play_};

} // namespace mini_game_players
