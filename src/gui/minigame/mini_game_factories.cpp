/*
 * Maps a mini-game's type number to new objects: the game, its settings and, for three of the
 * types, its precompute data. The three create functions are separate lookups over the same
 * numbers, so the entries for one number must belong together. Each first asks a table of test
 * makers guarded by a mutex, and an entry there replaces the built-in choice completely. A number
 * unknown to a lookup gives null, not an exception, so callers must check the result.
 */
#include "gui/minigame/mini_game_factories.h"

#include "minigames/Gears/Gears.h"
#include "minigames/Gears/GearsSettings.h"
#include "minigames/associations/Associations.h"
#include "minigames/associations/AssociationsSettings.h"
#include "minigames/base/MiniGameBase.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "minigames/board_recovery/BoardRecovery.h"
#include "minigames/board_recovery/BoardRecoverySettings.h"
#include "minigames/carving/Carving.h"
#include "minigames/carving/CarvingSettings.h"
#include "minigames/combination_lock/CombinationLock.h"
#include "minigames/combination_lock/CombinationLockSettings.h"
#include "minigames/jumble/Jumble.h"
#include "minigames/jumble/JumbleSettings.h"
#include "minigames/mini_game_painter/MiniGamePainter.h"
#include "minigames/mini_game_painter/MiniGamePainterSettings.h"
#include "minigames/pick_lock/PickLock.h"
#include "minigames/pick_lock/PickLockSettings.h"
#include "minigames/pipe/game.h"
#include "minigames/pipe/settings.h"
#include "minigames/pipe_move/PipeMove.h"
#include "minigames/pipe_move/PipeMovePrecomputeData.h"
#include "minigames/pipe_move/PipeMoveSettings.h"
#include "minigames/puzzle/Puzzle.h"
#include "minigames/puzzle/PuzzlePrecomputeData.h"
#include "minigames/puzzle/PuzzleSettings.h"
#include "minigames/puzzle_rotation/PuzzleRotation.h"
#include "minigames/puzzle_rotation/PuzzleRotationSettings.h"
#include "minigames/radio/Radio.h"
#include "minigames/radio/RadioSettings.h"
#include "minigames/restore_places/RestorePlaces.h"
#include "minigames/restore_places/RestorePlacesPrecomputeData.h"
#include "minigames/restore_places/RestorePlacesSettings.h"
#include "minigames/walk/game.h"
#include "minigames/walk/settings.h"

#include <map>
#include <mutex>
#include <utility>

namespace zorva::game::gui {

namespace {

// Any of the three makers may be empty. The create function concerned then returns null for that
// type and does not fall back to the built-in class.
struct TestMakers {
    testing::MiniGameSettingsMaker settings;
    testing::MiniGamePrecomputeMaker precompute_data;
    testing::MiniGameMaker game;
};

// The tests' makers; asked from a screen-data loader thread too.
struct TestMakersTable {
    // Guards by_type; the lookup, the setter and the clearing all hold it while they touch the
    // map.
    std::mutex lock;
    std::map<int, TestMakers> by_type;
};

TestMakersTable& test_makers() {
    // Built on the first call, which the language makes safe even when two threads arrive
    // together; later calls get the same table.
    static TestMakersTable table;
    return table;
}

// The test's makers of the type, when a test set some.
bool test_makers_of(int type, TestMakers& out) {
    TestMakersTable& table = test_makers();
    std::lock_guard<std::mutex> hold(table.lock);
    const auto found = table.by_type.find(type);
    if (found == table.by_type.end())
        return false;
    // Copied out under the lock, so the caller runs the maker after the lock is released. A maker
    // may therefore call the create functions itself without blocking on this mutex, and clearing
    // the table meanwhile does not take away the copy in use.
    out = found->second;
    return true;
}

} // namespace

// The caller becomes the game's only owner, whereas settings and precompute data come back as
// shared pointers. A new type needs the same number here and in create_mini_game_settings, and
// also in create_mini_game_precompute_data if it has such data.
std::unique_ptr<lib::MiniGameBase> create_mini_game(int type) {
    if (TestMakers makers; test_makers_of(type, makers))
        return makers.game ? makers.game() : nullptr;
    // The games beside their settings in create_mini_game_settings.
    if (type == 0)
        return std::make_unique<gears::Gears>();
    if (type == 1)
        return std::make_unique<jumble::Jumble>();
    if (type == 2)
        return std::make_unique<puzzle::Puzzle>();
    if (type == 3)
        return std::make_unique<pipe::PipeConnection>();
    if (type == 4)
        return std::make_unique<combination_lock::CombinationLock>();
    if (type == 5)
        return std::make_unique<board_recovery::BoardRecovery>();
    if (type == 6)
        return std::make_unique<walk::Walk>();
    if (type == 7)
        return std::make_unique<mini_game_painter::MiniGamePainter>();
    if (type == 8)
        return std::make_unique<pipe_move::PipeMove>();
    if (type == 9)
        return std::make_unique<radio::Radio>();
    if (type == 10)
        return std::make_unique<associations::Associations>();
    if (type == 11)
        return std::make_unique<carving::Carving>();
    if (type == 12)
        return std::make_unique<pick_lock::PickLock>();
    if (type == 13)
        return std::make_unique<puzzle_rotation::PuzzleRotation>();
    if (type == 14)
        return std::make_unique<restore_places::RestorePlaces>();
    // Reached by negative numbers and by those above 14, unless a test has set makers for them.
    return nullptr;
}

// Returns a newly made settings object on each call, so two calls with the same type share no
// state through this function. Type 8, for example, gives PipeMoveSettings here, PipeMove from
// create_mini_game and PipeMovePrecomputeData from create_mini_game_precompute_data.
std::shared_ptr<lib::MiniGameSettingsBase> create_mini_game_settings(int type) {
    if (TestMakers makers; test_makers_of(type, makers))
        return makers.settings ? makers.settings() : nullptr;
    // One line per type of the table; a type outside it answers null.
    switch (type) {
    case 0:
        return std::make_shared<gears::GearsSettings>();
    case 1:
        return std::make_shared<jumble::JumbleSettings>();
    case 2:
        return std::make_shared<puzzle::PuzzleSettings>();
    case 3:
        return std::make_shared<pipe::PipeSettings>();
    case 4:
        return std::make_shared<combination_lock::CombinationLockSettings>();
    case 5:
        return std::make_shared<board_recovery::BoardRecoverySettings>();
    case 6:
        return std::make_shared<walk::WalkSettings>();
    case 7:
        return std::make_shared<mini_game_painter::MiniGamePainterSettings>();
    case 8:
        return std::make_shared<pipe_move::PipeMoveSettings>();
    case 9:
        return std::make_shared<radio::RadioSettings>();
    case 10:
        return std::make_shared<associations::AssociationsSettings>();
    case 11:
        return std::make_shared<carving::CarvingSettings>();
    case 12:
        return std::make_shared<pick_lock::PickLockSettings>();
    case 13:
        return std::make_shared<puzzle_rotation::PuzzleRotationSettings>();
    case 14:
        return std::make_shared<restore_places::RestorePlacesSettings>();
    default:
        return nullptr;
    }
}

// Null has two meanings here: the type has no precompute data, or the number is unknown. Type 3
// has a game and settings but gives null, just as 99 does, so a null from this function alone does
// not show that a type is invalid.
std::shared_ptr<lib::MiniGamePrecomputeDataBase> create_mini_game_precompute_data(int type) {
    if (TestMakers makers; test_makers_of(type, makers))
        return makers.precompute_data ? makers.precompute_data() : nullptr;
    switch (type) {
    case 2:
        return std::make_shared<puzzle::PuzzlePrecomputeData>();
    case 8:
        return std::make_shared<pipe_move::PipeMovePrecomputeData>();
    case 14:
        return std::make_shared<restore_places::RestorePlacesPrecomputeData>();
    default:
        return nullptr;
    }
}

namespace testing {

// Replaces the type's whole entry, not single makers. Setting only a game maker for type 2 after
// an earlier call had set its settings maker drops that one, and create_mini_game_settings(2) then
// returns null. Numbers outside the built-in range are accepted too, which lets a test add a type
// of its own.
void set_mini_game_makers(int type, MiniGameSettingsMaker settings,
                          MiniGamePrecomputeMaker precompute_data, MiniGameMaker game) {
    TestMakersTable& table = test_makers();
    std::lock_guard<std::mutex> hold(table.lock);
    table.by_type[type] =
        TestMakers{std::move(settings), std::move(precompute_data), std::move(game)};
}

// Brings the built-in classes back for all types at once. Objects that the makers have already
// produced are not touched, since the table holds only the makers. The table outlives a single
// test, so entries left in it would also answer later calls in the same process.
void clear_mini_game_makers() {
    TestMakersTable& table = test_makers();
    std::lock_guard<std::mutex> hold(table.lock);
    table.by_type.clear();
}

} // namespace testing

} // namespace zorva::game::gui
