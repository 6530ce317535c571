/*
 * Opens the combination lock by clicking its drums, then leaves for the campaign map.
 * play_combination_lock_ fetches the answer as text, turn_lock_drums_to works through the drums
 * from the first, and lock_drum_shows tells it after each roll which character stands there. The
 * helpers read the lock through const references; it is the clicks that turn it.
 */
#include "mini_game_players/combination_lock.h"

#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/combination_lock/CombinationLock.h"
#include "minigames/combination_lock/CombinationLockRoller.h"
#include "minigames/combination_lock/CombinationLockSettings.h"
#include "record_mini_game/mini_game_road.h"

#include <string>

namespace mini_game_players {

namespace {

namespace gui = zorva::game::gui;
using zorva::combination_lock::CombinationLock;

// Longer than any roll and than either submit animation of "lock_1".
constexpr double k_roll_wait = 10.0;
// Into the success animation: the sign shows and the symbols have begun to pulse.
constexpr double k_into_success = 0.6;

void play_combination_lock_(mini_game_road::Road& road) {
    gui::MiniGameScreen& screen = road.wait_for_top<gui::MiniGameScreen>();
    CombinationLock* lock = road.mini_game<CombinationLock>();
    if (!lock)
        throw mini_game_road::RoadError("the level's mini-game is not the combination lock");
    road.note_frame();
    turn_lock_drums_to(road, *lock, combination_lock_answer(*lock));
    road.click_on(screen.test_button());
    if (!road.wait_until([lock] { return lock->solved(); }, k_roll_wait))
        throw mini_game_road::RoadError("the right code did not open the lock");
    // The closing frame is noted before waiting for the completion dialog, so that it shows the
    // lock's animation.
    road.wait(k_into_success);
    road.note_frame();
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace

std::wstring combination_lock_answer(const CombinationLock& lock) {
    return zorva::lumo::skin().text(lock.settings().lang_xml_path);
}

wchar_t lock_drum_shows(const CombinationLock& lock, unsigned n) {
    const int index = lock.rollers().at(n)->symbol_index();
    const std::wstring symbols = lock.roller_symbols(n);
    // The sign is tested before the cast, as -1 would become a huge index. With symbols "ABC",
    // index 1 gives B and index 3 gives the zero character.
    return index < 0 || static_cast<std::size_t>(index) >= symbols.size()
               ? L'\0'
               : symbols[static_cast<std::size_t>(index)];
}

void turn_lock_drums_to(mini_game_road::Road& road, const CombinationLock& lock,
                        const std::wstring& code) {
    // Stops at the shorter of the two: drums beyond the code stay as they are, characters beyond
    // the drums are ignored.
    for (unsigned n = 0; n < lock.rollers().size() && n < code.size(); ++n) {
        const zorva::combination_lock::CombinationLockRoller& drum = *lock.rollers()[n];
        const zorva::math::Box2<int> rect = drum.roller_rect();
        // A drum already showing its character is not clicked. With 4 symbols at most four clicks
        // are made; a mismatch after the fourth throws.
        for (std::size_t turn = 0; lock_drum_shows(lock, n) != code[n]; ++turn) {
            if (turn >= drum.symbol_count())
                throw mini_game_road::RoadError("drum " + std::to_string(n) +
                                                " never shows its character of the code");
            road.click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            // The press reaches the game with the next ticks.
            if (!road.wait_until([&drum] { return drum.rolling(); }, k_roll_wait))
                throw mini_game_road::RoadError("drum " + std::to_string(n) + " does not roll");
            // The start of the roll is awaited first: straight after the click the drum may still
            // be at rest, and this test would pass at once with the old symbol showing.
            if (!road.wait_until([&drum] { return !drum.rolling(); }, k_roll_wait))
                throw mini_game_road::RoadError("drum " + std::to_string(n) + " rolls on");
        }
    }
}

const MiniGamePlayer k_combination_lock_player = {"combination_lock", nullptr, nullptr,
                                                  play_combination_lock_};

} // namespace mini_game_players
