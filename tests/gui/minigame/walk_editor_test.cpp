// The stealth walk's editor on the mini-game screen over the demo's main menu, with the cheating
// switch: F4 makes the developer panel and switches the walk to edit mode, E switches the editor
// to its enemy paths, and the mouse's gestures through the screen's real input edit the demo
// walk's walls and paths; S saves them where the walk reads them, and a save that cannot replace
// a file keeps the old one. The panel's text of a path point's turns, its reading and its
// applying; the overlay of walls and paths, drawn for a look.
#include "gui/minigame/demo_mini_game_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/WalkEditor.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/EditBox.h"
#include "minigames/walk/editor.h"
#include "minigames/walk/enemy_paths.h"
#include "minigames/walk/game.h"
#include "minigames/walk/walls.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/keys.h"
#include "platform/win32/window.h"
#include "zorva/log_capture.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace walk_editor_screen_test {

namespace gui = zorva::game::gui;
namespace fs = std::filesystem;
using zorva::walk::CollisionSegment;
using zorva::walk::Point;
using zorva::walk::Rotation;
using zorva::walk::Walk;
using zorva::walk::WalkEnemyPath;

constexpr int k_type_walk = 6;
// Key numbers by position (USB usage numbers).
constexpr int k_key_e = 8;
// Relative to the program's folder; the tests join it to program() to reach the files on disk, and
// the log names the files by this relative form.
const char k_walk_folder[] = "data/Gui/MiniGames/Walk1";

class WalkEditorScreenTest : public mini_game_test::DemoMiniGameScreenTest {
protected:
    // Named like the base's template and hiding it, hence the qualified call. It fixes the type
    // and the description to the demo walk.
    Walk& pushed() { return DemoMiniGameScreenTest::pushed<Walk>(k_type_walk, "walk_1"); }
    // In edit mode through F4, and with E on the enemy paths.
    Walk& editing(bool enemies) {
        // Set before F4 is pressed, as the editor's keys belong to the cheating mode.
        set_config("debug/@cheating", "true");
        Walk& game = pushed();
        key(win::input::key::f4);
        if (enemies)
            key(k_key_e);
        return game;
    }
    // Closes the game so that the next editing() loads the walk anew. Edits that were not saved
    // with S go with it, and every case of the gestures' table therefore begins with the demo's
    // own walls and paths.
    void gone() {
        controller().pop_screen();
        step();
        m_screen_of_game.reset();
    }

    // Button 0 the select (left), 1 the context (right) button.
    void click(int button, int x, int y) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(x, y);
        input.button_down(button, x, y);
        run_one_step();
        input.button_up(button, x, y);
        run_one_step();
    }
    void left(int x, int y) const { click(0, x, y); }
    void right(int x, int y) const { click(1, x, y); }
    // Pressed at from, moved there in four steps, released.
    void drag(int from_x, int from_y, int to_x, int to_y) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(from_x, from_y);
        input.button_down(0, from_x, from_y);
        run_one_step();
        for (int step = 1; step <= 4; ++step) {
            // Multiplied before it is divided, so the whole-number rounding does not add up and
            // the fourth step lands exactly on the end. From (984, 40) to (960, 64) the mouse
            // passes (978, 46), (972, 52) and (966, 58).
            input.move(from_x + (to_x - from_x) * step / 4, from_y + (to_y - from_y) * step / 4);
            run_one_step();
        }
        input.button_up(0, to_x, to_y);
        run_one_step();
    }
    // Delete held for exactly that many steps of the screens, each one update of the game (a
    // step of the application may run two).
    void hold_delete(int steps) const {
        // Given straight to the screens and not through the window, so that the count of steps
        // stays in the test's hands. Each step with the key held deletes once more, and one step
        // too many would take the next point or path.
        screens().translate(win::WM_KEYDOWN, win::VK_DELETE, 0);
        for (int n = 0; n < steps; ++n)
            step();
        screens().translate(win::WM_KEYUP, win::VK_DELETE, 0);
        // One more step after the release, so that the game has seen the key up before the test
        // looks at the result or holds it again.
        step();
    }
    gui::WalkEditor& panel() const {
        gui::WalkEditor* made = m_screen_of_game->walk_editor();
        // The method returns a reference and cannot hand back null, and the fatal assertions of
        // the test library work in void functions alone, so a missing panel is thrown. It exists
        // from the first F4 on.
        if (!made)
            throw std::runtime_error("no walk editor panel");
        return *made;
    }
};

// Keeps the places and leaves out the turns, so that a path can be compared with a plain list of
// points.
std::vector<Point> points_of(const WalkEnemyPath& path) {
    std::vector<Point> points;
    for (const WalkEnemyPath::PathPoint& point : path.points)
        points.push_back(point.pos);
    return points;
}

// The demo walk: eight walls (the border from (40, 40) round to (40, 672), the dividers, the
// pillar, the hedge from (720, 250) to (860, 250)); a guard's loop through (370, 80), (530, 80),
// (530, 560), (370, 560), and a sentinel's two points a pixel apart at (870, 520). The host's
// buttons, without the mini-games' places in this data, stand at the top left: the gestures keep
// away from there.
TEST_F(WalkEditorScreenTest, TheMousesGesturesEditTheWallsAndThePaths) {
    start();
    // The gestures run first and the expectation after them, on the same game. Some expectations
    // go on with gestures of their own, where a case needs to look at the state between two edits.
    struct Case {
        const char* name;
        bool enemies;
        std::function<void()> gestures;
        std::function<void(Walk&)> expect;
    };
    const Case cases[] = {
        {"a drag of the border's corner moves the ends of both walls there", false,
         [&] { drag(984, 40, 960, 64); },
         [](Walk& game) {
             // Wall 0 runs from (40, 40) to (984, 40) and wall 1 from there to (984, 672). They
             // share no point object, only equal coordinates, so the drag has to find and move
             // both ends.
             const auto& walls = game.collisions().segments();
             ASSERT_EQ(walls.size(), 8u);
             EXPECT_EQ(walls[0].segment.p1, Point(960, 64));
             EXPECT_EQ(walls[1].segment.p0, Point(960, 64));
             EXPECT_EQ(walls[0].segment.p0, Point(40, 40)) << "the other ends stay";
             EXPECT_EQ(walls[1].segment.p1, Point(984, 672));
         }},
        {"the first right click sets the anchor, two more draw a chain, the last snapping onto a "
         "wall's end",
         false,
         [&] {
             // With no anchor yet this click draws nothing; the next two add a wall each, which
             // takes the eight walls to ten.
             right(100, 600);
             right(200, 600);
             // Four pixels off the wall's end at (300, 230) in both directions, near enough to be
             // pulled onto it.
             right(296, 234);
         },
         [](Walk& game) {
             const auto& walls = game.collisions().segments();
             ASSERT_EQ(walls.size(), 10u);
             EXPECT_EQ(walls[8], (CollisionSegment{{{100, 600}, {200, 600}}, true}));
             EXPECT_EQ(walls[9], (CollisionSegment{{{200, 600}, {300, 230}}, true}));
             // The anchor follows to the place snapped to, not to the place clicked, so a further
             // click would continue the chain from the wall's end.
             EXPECT_EQ(game.editor().anchor(), Point(300, 230));
         }},
        {"a press on a wall's end gives it the editor's blocking of sight; the panel's check "
         "takes it back and gives it to new walls",
         false, [&] { left(720, 250); },
         [&](Walk& game) {
             // The hedge is the last of the eight and does not block sight in the demo's file. The
             // editor's own setting starts as blocking, and touching the wall's end is enough to
             // pass it on.
             const auto& walls = game.collisions().segments();
             EXPECT_TRUE(walls[7].blocks_vision) << "the hedge, touched";
             panel().circular_button().set_checked(false);
             // Carries the changed check to the editor and to the selected wall.
             panel().apply();
             EXPECT_FALSE(game.collisions().segments()[7].blocks_vision);
             // The press on the hedge left the anchor at (720, 250), so this one click already
             // draws a wall. It takes the setting just changed and does not block sight.
             right(600, 300);
             ASSERT_EQ(game.collisions().segments().size(), 9u);
             EXPECT_EQ(game.collisions().segments()[8],
                       (CollisionSegment{{{720, 250}, {600, 300}}, false}));
         }},
        {"Delete held at a selected corner takes both walls that meet there", false,
         [&] {
             // The border's right and bottom walls meet here. A single step with Delete held
             // removes both, eight becoming six.
             left(984, 672);
             hold_delete(1);
         },
         [](Walk& game) {
             const auto& walls = game.collisions().segments();
             ASSERT_EQ(walls.size(), 6u);
             for (const CollisionSegment& wall : walls)
                 EXPECT_FALSE(wall.segment.p0 == Point(984, 672) ||
                              wall.segment.p1 == Point(984, 672));
         }},
        {"with no current path a right click makes a path of two points", true,
         [&] {
             // Nothing lies near this place, so the press selects no path and leaves just an
             // anchor. The right click then needs a new path and gives it the anchor as its first
             // point.
             left(150, 400);
             right(250, 400);
         },
         [](Walk& game) {
             const auto& paths = game.editor().paths();
             ASSERT_EQ(paths.size(), 3u);
             EXPECT_EQ(points_of(*paths[2]), (std::vector<Point>{{150, 400}, {250, 400}}));
             EXPECT_FALSE(paths[2]->circular);
             EXPECT_TRUE(game.editor().modified());
         }},
        {"after a middle point is selected the new point goes to the path's end", true,
         [&] {
             // Selects point 1 of the loop's four. The new point does not go in after it but
             // becomes point 4, and the selection moves there, so the next right click would
             // continue from the new end.
             left(530, 80);
             right(700, 150);
         },
         [](Walk& game) {
             const auto& paths = game.editor().paths();
             ASSERT_EQ(paths.size(), 2u);
             EXPECT_EQ(
                 points_of(*paths[0]),
                 (std::vector<Point>{{370, 80}, {530, 80}, {530, 560}, {370, 560}, {700, 150}}));
             EXPECT_EQ(game.editor().path_point_id().point_index, 4);
         }},
        {"a right click near a point of the same path snaps onto it", true,
         [&] {
             left(370, 80);
             // Three pixels to the right of the loop's last point and four above it, a distance of
             // five. The path gets a fifth point of its own at the very same place, not a link
             // back to the fourth.
             right(373, 556);
         },
         [](Walk& game) {
             const WalkEnemyPath& loop = *game.editor().paths()[0];
             ASSERT_EQ(loop.points.size(), 5u);
             EXPECT_EQ(loop.points[4].pos, Point(370, 560));
         }},
        {"Delete held takes the point at the anchor, then the one beside it, then the path", true,
         [&] {
             // The sentinel's points are (870, 520) and (870, 521), so close that a deletion by
             // nearness could take both at once. One step must take the first alone.
             left(870, 520);
             hold_delete(1);
         },
         [&](Walk& game) {
             const auto& paths = game.editor().paths();
             ASSERT_EQ(paths.size(), 2u) << "one step: the point at the anchor";
             EXPECT_EQ(points_of(*paths[1]), (std::vector<Point>{{870, 521}}));
             // No click in between: after the first deletion the selection has passed to the point
             // left over. With that one gone the path is empty and is removed as well, while the
             // guard's loop keeps its four points.
             hold_delete(1);
             ASSERT_EQ(game.editor().paths().size(), 1u) << "the path lost its last point";
             EXPECT_EQ(points_of(*game.editor().paths()[0]).size(), 4u) << "the loop stays";
             EXPECT_TRUE(game.editor().modified());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Walk& game = editing(c.enemies);
        // Checked before the gestures, since the same clicks mean walls in one mode and path
        // points in the other.
        ASSERT_EQ(game.mode(), Walk::edit);
        ASSERT_EQ(game.editor().mode(), c.enemies ? zorva::walk::WalkEditor::enemies
                                                  : zorva::walk::WalkEditor::obstacles);
        c.gestures();
        // A fatal assertion in here leaves this function object alone, not the test, so the screen
        // below is still closed and the remaining cases start clean.
        c.expect(game);
        gone();
    }
}

TEST_F(WalkEditorScreenTest, TheSaveKeyWritesWallsAndPathsThatReadBackEqual) {
    start();
    Walk& game = editing(false);
    right(100, 600);
    right(200, 600);
    // Switches the same game to the paths, keeping the wall just drawn. Both kinds of edits are
    // then waiting when S is pressed.
    key(k_key_e);
    left(530, 560);
    right(600, 620);
    ASSERT_TRUE(game.collisions().modified());
    ASSERT_TRUE(game.editor().modified());
    key(win::input::key::s);
    // Both marks are cleared although the editor stands on the paths: the save does not depend on
    // the mode.
    EXPECT_FALSE(game.collisions().modified());
    EXPECT_FALSE(game.editor().modified());

    const fs::path folder = program() / k_walk_folder;
    // Read into new objects from the disk, so the comparison is between what was written and what
    // the game still holds.
    zorva::walk::WalkCollisions walls;
    ASSERT_TRUE(walls.load((folder / "obstacles.dat").string()));
    EXPECT_EQ(walls.segments(), game.collisions().segments());
    ASSERT_EQ(walls.segments().size(), 9u);
    zorva::walk::WalkEnemyPaths paths;
    ASSERT_TRUE(zorva::walk::load_enemy_paths((folder / "enemies.dat").string(), paths));
    ASSERT_EQ(paths.size(), game.editor().paths().size());
    // The lists hold pointers, and comparing them directly would compare addresses; the points and
    // the closing of each path are compared instead.
    for (std::size_t n = 0; n < paths.size(); ++n) {
        EXPECT_EQ(paths[n]->points, game.editor().paths()[n]->points);
        EXPECT_EQ(paths[n]->circular, game.editor().paths()[n]->circular);
    }
    EXPECT_EQ(paths[0]->points.back().pos, Point(600, 620));
    EXPECT_TRUE(fs::exists(program() / "hero.txt")) << "in the current folder";
}

TEST_F(WalkEditorScreenTest, ASaveThatCannotReplaceTheFilesKeepsTheOldOnesAndSaysSo) {
    start();
    const fs::path folder = program() / k_walk_folder;
    // The whole contents are kept as text, so that even a partly written file would show as a
    // difference.
    const std::string walls_before = m_sandbox->read_file((folder / "obstacles.dat").string());
    const std::string paths_before = m_sandbox->read_file((folder / "enemies.dat").string());
    // Where the temporary files would go stand folders: nothing can be written there, as root
    // too.
    fs::create_directories(folder / "obstacles.dat.tmp");
    fs::create_directories(folder / "enemies.dat.tmp");
    Walk& game = editing(false);
    right(100, 600);
    right(200, 600);
    key(k_key_e);
    // Both an unsaved wall and an unsaved path are needed, so that each of the two files has
    // something to write.
    left(150, 400);
    right(250, 400);
    zorva::testing::LogCapture log;
    key(win::input::key::s);
    EXPECT_EQ(log.count("Walk: could not save the walls to data/Gui/MiniGames/Walk1/obstacles.dat"),
              1u)
        << log.messages();
    // The failure of the walls does not stop the save: the paths are tried and reported on their
    // own.
    EXPECT_EQ(log.count("Walk: could not save the enemy paths to "
                        "data/Gui/MiniGames/Walk1/enemies.dat"),
              1u)
        << log.messages();
    EXPECT_EQ(m_sandbox->read_file((folder / "obstacles.dat").string()), walls_before);
    EXPECT_EQ(m_sandbox->read_file((folder / "enemies.dat").string()), paths_before);
    EXPECT_TRUE(game.collisions().modified()) << "still to be saved";
    EXPECT_TRUE(game.editor().modified());
}

TEST_F(WalkEditorScreenTest, TheF4PanelIsMadeOnceAndShowsAndAppliesThePathPointsTurns) {
    start();
    set_config("debug/@cheating", "true");
    // Pushed directly and not through editing(), because the test needs to look before the first
    // F4.
    Walk& game = pushed();
    EXPECT_EQ(m_screen_of_game->walk_editor(), nullptr);
    key(win::input::key::f4);
    gui::WalkEditor* made = m_screen_of_game->walk_editor();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(game.mode(), Walk::edit);
    key(win::input::key::f4);
    EXPECT_EQ(m_screen_of_game->walk_editor(), made) << "made once";
    // F4 leads back to play with the panel kept but hidden, which is why its parts can still be
    // asked below.
    EXPECT_EQ(game.mode(), Walk::play);
    EXPECT_FALSE(panel().rotations_box().m_visible);
    // This one check has two meanings: with the walls it tells whether they block sight, with the
    // paths whether the path is a loop. It is shown in both modes, unlike the turns' box.
    EXPECT_FALSE(panel().circular_button().visible());
    key(win::input::key::f4);
    EXPECT_EQ(game.mode(), Walk::edit);
    EXPECT_FALSE(panel().rotations_box().m_visible) << "the walls' mode has no turns";
    EXPECT_TRUE(panel().circular_button().visible());
    EXPECT_TRUE(panel().circular_button().checked()) << "new walls block sight";

    key(k_key_e);
    EXPECT_TRUE(panel().rotations_box().m_visible);
    left(870, 520);
    // Each turn is written in brackets with its two numbers parted by a semicolon, and a comma
    // follows the last one too. The first number is minus half pi as a float, with digits enough
    // to read back the same.
    EXPECT_EQ(panel().rotations_box().text(), L"(-1.5707964; 1),(0; 1.5),");
    EXPECT_FALSE(panel().circular_button().checked());
    // A point of the loop without turns: the box has to be emptied and must not keep the
    // sentinel's text.
    left(530, 80);
    EXPECT_EQ(panel().rotations_box().text(), L"");
    EXPECT_TRUE(panel().circular_button().checked()) << "the loop";

    // Typed: each change of the text is applied to the selected point.
    panel().rotations_box().set_text(L"(1.5; 2),(-0.5; 0.25),");
    // Changing the text does nothing to the path by itself; the change is noticed in the next
    // step.
    run_one_step();
    const WalkEnemyPath& loop = *game.editor().paths()[0];
    EXPECT_EQ(loop.points[1].rotations, (std::vector<Rotation>{{1.5f, 2}, {-0.5f, 0.25f}}));
    EXPECT_TRUE(game.editor().modified());
    // The second entry lacks its semicolon. The one before it still counts, and together they
    // replace the two earlier turns, so a single turn is left.
    panel().rotations_box().set_text(L"(1; 2),(3 4),");
    run_one_step();
    EXPECT_EQ(loop.points[1].rotations, (std::vector<Rotation>{{1, 2}}))
        << "an entry without \";\" ends the reading";
    // The loop is opened while the box still holds the text with the bad entry; applying must
    // leave the turn already read as it was.
    panel().circular_button().set_checked(false);
    panel().apply();
    EXPECT_FALSE(loop.circular);
    EXPECT_EQ(loop.points[1].rotations, (std::vector<Rotation>{{1, 2}}));
}

// The reading is forgiving. Text before an opening bracket is skipped, a closing bracket or comma
// may be missing, and a number is read as far as it goes: "3x" gives 3, "abc" gives 0 and "-1e-1"
// gives -0.1. A bracket without a semicolon ends it, keeping the entries before, and text without
// a bracket gives no turns at all.
TEST(WalkRotationsText, IsReadEntryByEntryUpToTheFirstWithoutASeparator) {
    const struct {
        const wchar_t* text;
        std::vector<Rotation> read;
    } cases[] = {
        {L"(1.5; 2),(0; 1.25),", {{1.5f, 2}, {0, 1.25f}}},
        {L"(1.5; 2),(0 1.25),", {{1.5f, 2}}},
        {L"(abc;2)", {{0, 2}}},
        {L"(-1e-1;3x)(4;5", {{-0.1f, 3}, {4, 5}}},
        {L"  junk (7; 8) more (9;10)", {{7, 8}, {9, 10}}},
        {L"", {}},
        {L"(<dangle>;<dtime>), ...", {{0, 0}}},
        {L"no entries; here", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zorva::to_narrow_string(c.text));
        EXPECT_EQ(gui::read_walk_rotations(c.text), c.read);
    }
}

TEST(WalkRotationsText, TenThousandEntriesReadInOneScanAndWriteBackTheSame) {
    std::vector<Rotation> rotations;
    // The first number climbs from -3 to 6.999 in thousandths, most of which a float holds
    // inexactly, so text with too few digits would show up. The second goes round from 0.5 to 6.5.
    for (int n = 0; n < 10000; ++n)
        rotations.push_back({static_cast<float>(n) * 0.001f - 3, static_cast<float>(n % 7) + 0.5f});
    const std::wstring text = gui::walk_rotations_text(rotations);
    EXPECT_EQ(gui::read_walk_rotations(text), rotations) << "every float reads back as it was";
    EXPECT_EQ(gui::walk_rotations_text(gui::read_walk_rotations(text)), text);
}

TEST_F(WalkEditorScreenTest, TheOverlayShowsTheWallsInTheirColoursAndThePathsWithArrows) {
    start();
    Walk& game = editing(true);
    // Makes this point the anchor, whose marker must then be drawn over the ordinary one at the
    // same place.
    left(530, 560);
    ASSERT_EQ(game.editor().anchor(), Point(530, 560));
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(1024, 768);
    {
        // In a block of its own, so that the drawing is finished with before the pixels are read.
        Lumo::Graphics g(image.get());
        m_screen_of_game->control().draw_into(g, 0, 0);
    }
    // Written before the colours are checked, so there is a picture to look at when one of them is
    // wrong.
    ASSERT_TRUE(
        gui_test::write_look_picture("walk_editor_overlay.png", image->m_bits.get(), 1024, 768));
    const auto at = [&](int x, int y) {
        // The rows lie one after another, 1024 pixels each, and the alpha is masked off to compare
        // the colour alone.
        return image->m_bits[static_cast<std::size_t>(y * 1024 + x)] & 0xFFFFFFu;
    };
    // The places are chosen clear of other marks: the border's left side, then the middle of the
    // hedge, (720 + 860) / 2 = 790, and of the loop's first side, (370 + 530) / 2 = 450.
    EXPECT_EQ(at(40, 400), 0xFFFFFFu) << "a wall that blocks sight, white";
    EXPECT_EQ(at(790, 250), 0x00FF00u) << "the hedge, which does not, green";
    EXPECT_EQ(at(450, 80), 0xFF0000u) << "the loop's first arrow, red";
    // Two pixels left of and above the point at (370, 80), off the lines that meet there, so the
    // red can come from the marker alone.
    EXPECT_EQ(at(368, 78), 0xFF0000u) << "a point's marker";
    // Halfway between the fourth point at y 560 and the first at y 80. No pair of neighbours in
    // the list gives this side; it is drawn because the path is a loop.
    EXPECT_EQ(at(370, 320), 0x9B0000u) << "the arrow closing the loop, dark red";
    EXPECT_EQ(at(530, 560), 0x0000FFu) << "the anchor's marker, blue";
}

} // namespace walk_editor_screen_test
