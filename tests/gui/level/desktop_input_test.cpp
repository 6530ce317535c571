// The level desktop's input on the test field: the road of a left press into the level game
// (k_scene_press, the ghosts, k_scene_click_allowed, the display's click test, k_game_click, the
// game's click), the handled flag of each event class, the scrolling keys, and the developer keys
// with and without "debug/@cheating", the level editor's routing and its focus rule included.
#include "gui/level/desktop_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "gui/editor/EditorInterface.h"
#include "gui/effects/Ghost.h"
#include "gui/level/interface/Interface.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "logic/tasks/Mission.h"
#include "lumo/gui/Skin.h"
#include "lumo/input/Input.h"
#include "lumo/input/events.h"
#include "platform/core/codepage.h"
#include "platform/testing/ScriptedAnswers.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using gui_test::DesktopTest;

// A ghost that stays and notes where the presses it was given fell; it leaves the game's input
// as it was, so that the road's other switches decide.
class NotingGhost : public gui::GhostRenderer {
public:
    explicit NotingGhost(gui::GameDesktop& desktop)
        : GhostRenderer(desktop, std::make_shared<gui::Ghost>(desktop, 0.0f)) {
        desktop.release_game_input_off();
    }
    ~NotingGhost() override { desktop->hold_game_input_off(); }
    bool is_finished() override { return false; }
    void on_click(const zorva::math::Point2<int>& point) override { clicks.push_back(point); }

    std::vector<zorva::math::Point2<int>> clicks;
};

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesktopInputTest : public DesktopTest {
protected:
    void TearDown() override {
        set_config("debug/@cheating", "false");
        DesktopTest::TearDown();
    }

    // The field with "debug/@cheating" on, and so with an editor.
    gui::GameDesktop& cheating_level() {
        start();
        set_config("debug/@cheating", "true");
        return pushed_level("0;0");
    }
    // A press of the key as the screen system delivers it; true when the desktop handled it.
    bool press(gui::GameDesktop& desktop, int key, bool ctrl = false) {
        zorva::lumo::Input input;
        if (ctrl)
            input.set_key_state(win::VK_CONTROL, 1);
        const zorva::lumo::KeyPressEvent event(input, key, false);
        return desktop.handle(event);
    }
};

// Nothing lies there on the field: the game's click there is a bad click (22).
constexpr int k_empty_x = 900, k_empty_y = 100;
// On the display's panel, at the bottom of the screen.
constexpr int k_panel_x = 512, k_panel_y = 740;

TEST_F(DesktopInputTest, ALeftPressTakesTheClickRoadAsFarAsTheGameLetsIt) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    ASSERT_TRUE(desktop.interface());
    ASSERT_TRUE(desktop.interface()->hit_test({k_panel_x, k_panel_y})) << "the panel's pixel";
    auto ghost = std::make_shared<NotingGhost>(desktop);
    desktop.add_renderer(ghost);
    note_kinds({logic::k_bad_click, logic::k_scene_press, logic::k_scene_click_allowed,
                logic::k_game_click, logic::k_scene_release});
    bool swallow = false;
    listen(logic::k_scene_click_allowed, [&](logic::GameAction& action) {
        if (auto value = action.data<logic::GameActionData_Value<bool>>())
            value->value = value->value && !swallow;
    });
    zorva::game::CursorManager& cursor = screens().cursor_manager();
    struct Case {
        const char* what;
        bool locked;
        bool cursor_hidden;
        bool input;
        bool swallow;
        int x;
        int y;
        std::vector<int> kinds; // heard for the press, then the release
        bool ghost_told;
    } const cases[] = {
        {"playing", false, false, true, false, k_empty_x, k_empty_y, {23, 25, 27, 22, 28}, true},
        {"locked", true, false, true, false, k_empty_x, k_empty_y, {28}, false},
        {"cursor hidden", false, true, true, false, k_empty_x, k_empty_y, {28}, false},
        {"game input off", false, false, false, false, k_empty_x, k_empty_y, {23, 25, 28}, true},
        {"swallowed by a listener of 25",
         false,
         false,
         true,
         true,
         k_empty_x,
         k_empty_y,
         {23, 25, 28},
         true},
        {"on the display", false, false, true, false, k_panel_x, k_panel_y, {23, 25, 28}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_kinds.clear();
        ghost->clicks.clear();
        move_mouse(c.x, c.y);
        if (c.locked)
            desktop.lock_game();
        if (c.cursor_hidden)
            cursor.hide();
        desktop.set_game_input_enabled(c.input);
        swallow = c.swallow;
        EXPECT_TRUE(desktop.handle(zorva::lumo::SelectPressEvent(screens().input())))
            << "the press ends at the scene";
        EXPECT_FALSE(desktop.handle(zorva::lumo::SelectReleaseEvent(screens().input())));
        EXPECT_EQ(m_kinds, c.kinds);
        ASSERT_EQ(ghost->clicks.size(), c.ghost_told ? 1u : 0u);
        if (c.ghost_told) {
            EXPECT_EQ(ghost->clicks[0], zorva::math::Point2<int>(c.x, c.y));
        }
        if (c.locked)
            desktop.unlock_game();
        if (c.cursor_hidden)
            cursor.show();
        desktop.set_game_input_enabled(true);
    }
}

TEST_F(DesktopInputTest, WithoutADisplayEveryPressReachesTheGame) {
    start();
    gui::GameDesktop& desktop = pushed_level("");
    ASSERT_FALSE(desktop.interface());
    note_kinds({logic::k_bad_click, logic::k_game_click});
    move_mouse(k_panel_x, k_panel_y);
    EXPECT_TRUE(desktop.handle(zorva::lumo::SelectPressEvent(screens().input())));
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_game_click, logic::k_bad_click}));
}

TEST_F(DesktopInputTest, EachEventClassIsHandledAsTheSceneNeedsIt) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    int menus = 0, pauses = 0;
    desktop.set_on_menu([&] { ++menus; });
    desktop.set_on_pause([&] { ++pauses; });
    const gui::GameDesktop::Impl_& d = Access::impl(desktop);

    // A move is the scene's only while the game may be played.
    EXPECT_TRUE(desktop.handle(zorva::lumo::PositionEvent(screens().input(), {0, 0})));
    desktop.lock_game();
    EXPECT_FALSE(desktop.handle(zorva::lumo::PositionEvent(screens().input(), {0, 0})));

    // The arrows are tracked while locked too; their release clears them.
    EXPECT_FALSE(press(desktop, win::VK_LEFT));
    EXPECT_FALSE(press(desktop, win::VK_RIGHT));
    EXPECT_TRUE(d.m_scroll_left_key);
    EXPECT_TRUE(d.m_scroll_right_key);
    EXPECT_FALSE(desktop.handle(zorva::lumo::KeyReleaseEvent(screens().input(), win::VK_LEFT)));
    EXPECT_FALSE(d.m_scroll_left_key);
    EXPECT_TRUE(d.m_scroll_right_key);
    desktop.handle(zorva::lumo::KeyReleaseEvent(screens().input(), win::VK_RIGHT));
    EXPECT_FALSE(d.m_scroll_right_key);
    desktop.unlock_game();

    // Escape is the menu's and ends here; Space pauses and goes on to the other controls.
    EXPECT_TRUE(press(desktop, win::VK_ESCAPE));
    EXPECT_FALSE(press(desktop, win::VK_SPACE));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(pauses, 1);
    desktop.set_on_menu({});
    EXPECT_FALSE(press(desktop, win::VK_ESCAPE)) << "without a menu nothing takes the key";

    // An event another control took is left alone, but the release still tells k_scene_release.
    note_kinds({logic::k_scene_press, logic::k_scene_release});
    zorva::lumo::SelectPressEvent taken(screens().input());
    taken.set_handled(&desktop);
    EXPECT_FALSE(desktop.handle(taken));
    zorva::lumo::SelectReleaseEvent released(screens().input());
    released.set_handled(&desktop);
    desktop.handle(released);
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_scene_release});
}

TEST_F(DesktopInputTest, WithoutCheatingOnlyEscapeSpaceAndTheArrowsAct) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    ASSERT_FALSE(desktop.editor());
    ASSERT_TRUE(desktop.game().mission());
    win::testing::MessageBoxScript boxes;
    const std::size_t screens_before = controller().screens().size();
    for (int key : std::initializer_list<int>{'C', 'X', 'R', 'E', 'V', 'Z', int(win::VK_DELETE),
                                              int(win::VK_F2), int(win::VK_F3), int(win::VK_F4),
                                              int(win::VK_F5), int(win::VK_F6), int(win::VK_F7),
                                              int(win::VK_OEM_PLUS), int(win::VK_OEM_MINUS)}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(press(desktop, key));
    }
    EXPECT_FALSE(press(desktop, 'S', true));
    EXPECT_EQ(desktop.game().mission()->state(), logic::Mission::in_progress);
    EXPECT_EQ(desktop.game().marking_mode(), 0);
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(controller().screens().size(), screens_before) << "no restart";
}

TEST_F(DesktopInputTest, CheatingKeysFailCompleteAndRestartTheLevel) {
    gui::GameDesktop& desktop = cheating_level();
    ASSERT_TRUE(desktop.editor());
    const std::shared_ptr<logic::Mission> mission = desktop.game().mission();
    ASSERT_TRUE(mission);
    EXPECT_FALSE(press(desktop, 'X'));
    EXPECT_EQ(mission->state(), logic::Mission::failed);
    EXPECT_FALSE(Access::impl(desktop).m_forced_completion);
    EXPECT_FALSE(press(desktop, 'C'));
    EXPECT_EQ(mission->state(), logic::Mission::completed);
    EXPECT_TRUE(Access::impl(desktop).m_forced_completion);

    EXPECT_FALSE(press(desktop, 'R'));
    step();
    EXPECT_TRUE(dynamic_cast<gui::CommonLoadingScreen*>(screens().top_screen()))
        << "the level comes again behind the loading screen";
}

TEST_F(DesktopInputTest, CtrlSWritesTheLanguageTextsBeforeItSaysSo) {
    gui::GameDesktop& desktop = cheating_level();
    zorva::lumo::Skin& language = zorva::lumo::skin();
    const std::filesystem::path file = language.texts_path();
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    win::testing::MessageBoxScript boxes;

    language.set_text("menu/test/saved", L"written");
    EXPECT_FALSE(press(desktop, 'S', true));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Texts has been saved.");
    EXPECT_EQ(boxes.requests()[0].caption, "Message");
    EXPECT_EQ(boxes.requests()[0].type, win::MB_OK);
    const std::string written = file_text(file);
    EXPECT_NE(written.find("written"), std::string::npos);

    // A language file the game may not replace stays as it is, and the box says so.
    boxes.clear();
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    language.set_text("menu/test/refused", L"refused");
    EXPECT_FALSE(press(desktop, 'S', true));
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_EQ(boxes.requests().size(), 1u);
    const std::string text = boxes.requests()[0].text;
    EXPECT_EQ(text.rfind("Texts have not been saved: ", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("Texts have not been saved: ").size()) << "with the reason";
    EXPECT_EQ(boxes.requests()[0].caption, "Message");
    EXPECT_EQ(boxes.requests()[0].type, win::MB_OK);
    EXPECT_EQ(file_text(file), written);
}

TEST_F(DesktopInputTest, TheEditorKeysActInEditModeOnlyWhileItsPanelLeavesTheFocus) {
    gui::GameDesktop& desktop = cheating_level();
    gui::EditorInterface* editor = desktop.editor();
    ASSERT_TRUE(editor);
    const std::shared_ptr<logic::Mission> mission = desktop.game().mission();
    ASSERT_TRUE(mission);
    win::testing::MessageBoxScript boxes;

    // F4 into edit mode: the dialog, a renderer for every place, then the mode.
    EXPECT_FALSE(press(desktop, win::VK_F4));
    EXPECT_EQ(desktop.game().marking_mode(), 1);
    EXPECT_TRUE(editor->visible());
    EXPECT_TRUE(editor->enabled());
    EXPECT_TRUE(desktop.editor_dialog().shown());
    auto& places = editor->places().places();
    ASSERT_GE(places.size(), 3u) << "demo01's places";
    EXPECT_EQ(editor->place_renderers().size(), places.size());

    // C on the first place, V on the second: the second gets the first's shape.
    const auto shape_of = [](logic::Place& place) -> zorva::game::logic::ShapeQuad& {
        return place.m_obj_creation_data.positions.at(0).m_drawing_params;
    };
    logic::Place& first = places.front();
    logic::Place& second = *std::next(places.begin());
    shape_of(first).corner(0) = {1.0f, 2.0f};
    ASSERT_NE(shape_of(first), shape_of(second));
    editor->select_place(places.begin());
    EXPECT_FALSE(press(desktop, 'C'));
    editor->select_place(std::next(places.begin()));
    EXPECT_FALSE(press(desktop, 'V'));
    EXPECT_EQ(shape_of(second), shape_of(first));

    // Delete takes the selected place and its renderer; Z brings it back, X takes it again.
    const std::size_t count = places.size();
    const std::int32_t deleted_id = second.m_id;
    const auto has_deleted = [&] {
        return std::any_of(places.begin(), places.end(),
                           [&](const logic::Place& p) { return p.m_id == deleted_id; });
    };
    struct Case {
        int key;
        std::size_t places;
        bool has_deleted;
    } const keys[] = {
        {win::VK_DELETE, count - 1, false},
        {'Z', count, true},
        {'X', count - 1, false},
    };
    for (const Case& c : keys) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(press(desktop, c.key));
        EXPECT_EQ(places.size(), c.places);
        EXPECT_EQ(editor->place_renderers().size(), c.places);
        EXPECT_EQ(has_deleted(), c.has_deleted);
    }
    EXPECT_EQ(mission->state(), logic::Mission::in_progress) << "C and X are the editor's here";
    // The level has one plane: plus and minus keep it (their stepping is the lists' test).
    EXPECT_FALSE(press(desktop, win::VK_OEM_PLUS));
    EXPECT_FALSE(press(desktop, win::VK_OEM_MINUS));
    EXPECT_EQ(editor->plane_index(), 0u);

    // E asks first: No changes nothing, Yes clears the flags.
    for (logic::Place& place : places)
        place.set_obj_everpresent(true);
    const auto everpresent = [&] {
        return std::count_if(places.begin(), places.end(),
                             [](const logic::Place& p) { return p.obj_everpresent(); });
    };
    boxes.answer(win::IDNO);
    boxes.answer(win::IDYES);
    EXPECT_FALSE(press(desktop, 'E'));
    EXPECT_EQ(everpresent(), static_cast<std::ptrdiff_t>(places.size()));
    EXPECT_FALSE(press(desktop, 'E'));
    EXPECT_EQ(everpresent(), 0);
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[0].text,
              win::utf8_to_cp1251("Обнулить всем точкам obj_everpresent ?"));
    EXPECT_EQ(boxes.requests()[0].caption, win::utf8_to_cp1251("Подтверждение"));
    EXPECT_EQ(boxes.requests()[0].type, win::MB_ICONQUESTION | win::MB_YESNO);

    // A control of the panel holds the focus: only F2 to F7 act.
    zorva::lumo::Control field(editor, "", "");
    field.widget()->m_has_focus = true;
    boxes.clear();
    for (logic::Place& place : places)
        place.set_obj_everpresent(true);
    // Undo and redo replaced every place: the first is another object now.
    logic::Place& front = places.front();
    editor->select_place(places.begin());
    const logic::ShapeQuad shape_before = shape_of(front);
    const std::size_t screens_before = controller().screens().size();
    for (int key : std::initializer_list<int>{int(win::VK_DELETE), 'Z', 'X', 'V', 'E', 'R', 'C',
                                              int(win::VK_OEM_PLUS), int(win::VK_OEM_MINUS)}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(press(desktop, key));
    }
    step();
    EXPECT_EQ(places.size(), count - 1);
    EXPECT_EQ(editor->first_selected_place(), &front);
    EXPECT_EQ(shape_of(front), shape_before);
    EXPECT_EQ(everpresent(), static_cast<std::ptrdiff_t>(places.size()));
    EXPECT_EQ(mission->state(), logic::Mission::in_progress);
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(controller().screens().size(), screens_before) << "no restart";
    EXPECT_FALSE(press(desktop, win::VK_F6));
    EXPECT_FALSE(editor->visible());
    EXPECT_FALSE(press(desktop, win::VK_F7));
    EXPECT_TRUE(editor->visible());
    EXPECT_EQ(editor->position().x + editor->dimensions().width, desktop.dimensions().width)
        << "at the right edge";
    EXPECT_FALSE(press(desktop, win::VK_F5));
    EXPECT_EQ(editor->position(), zorva::math::Point2<int>(0, 0));
    EXPECT_TRUE(desktop.editor_dialog().shown());
    // F4 out of edit mode: the dialog and the renderers go, the marking gets the editor's
    // places, then the mode.
    EXPECT_FALSE(press(desktop, win::VK_F4));
    EXPECT_EQ(desktop.game().marking_mode(), 0);
    EXPECT_FALSE(editor->visible());
    EXPECT_FALSE(editor->enabled());
    EXPECT_FALSE(desktop.editor_dialog().shown());
    EXPECT_TRUE(editor->place_renderers().empty());
    EXPECT_EQ(desktop.game().level_marking_data().places().size(), count - 1);
    // Out of edit mode too, a field that types takes C and X as letters: they neither complete
    // nor fail the level.
    for (int key : {int('C'), int('X'), int(win::VK_SPACE), int(win::VK_LEFT)}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(press(desktop, key));
    }
    EXPECT_EQ(mission->state(), logic::Mission::in_progress);
    field.widget()->m_has_focus = false;
}

TEST_F(DesktopInputTest, TheEditorGetsEveryPressAfterTheGameInEditMode) {
    gui::GameDesktop& desktop = cheating_level();
    gui::EditorInterface* editor = desktop.editor();
    ASSERT_TRUE(editor);
    note_kinds({logic::k_bad_click, logic::k_scene_press, logic::k_scene_right_press});
    ASSERT_FALSE(press(desktop, win::VK_F4));
    // In edit mode the presses are the editor's: nothing goes into the game, and a left press
    // on a place beside the editor's panel selects it.
    const auto beside_panel = [&](const logic::Place& p) {
        const zorva::math::Point2<float> at = p.m_obj_creation_data.first_position().m_point;
        return !editor->contains({static_cast<int>(at.x), static_cast<int>(at.y)});
    };
    auto& places = editor->places().places();
    const auto found = std::find_if(places.begin(), places.end(), beside_panel);
    ASSERT_NE(found, places.end());
    logic::Place& place = *found;
    const zorva::math::Point2<float> point = place.m_obj_creation_data.first_position().m_point;
    move_mouse(static_cast<int>(point.x), static_cast<int>(point.y));
    EXPECT_TRUE(desktop.handle(zorva::lumo::SelectPressEvent(screens().input())));
    EXPECT_EQ(editor->first_selected_place(), &place);
    EXPECT_TRUE(desktop.handle(zorva::lumo::ContextPressEvent(screens().input())));
    EXPECT_TRUE(m_kinds.empty());
}

// Saving needs the level's saved game: F2 keeps the level as it is, F3 brings it back.
TEST_F(DesktopInputTest, F2ThenF3SavedGameRoundTrip) {
    gui::GameDesktop& desktop = cheating_level();
    ASSERT_TRUE(desktop.game().find_obj(zorva::BasicStrDup("box")));
    EXPECT_FALSE(press(desktop, win::VK_F2));
    move_mouse(600, 200);
    desktop.handle(zorva::lumo::SelectPressEvent(screens().input()));
    step();
    ASSERT_FALSE(desktop.game().find_obj(zorva::BasicStrDup("box"))) << "the box was taken";
    EXPECT_FALSE(press(desktop, win::VK_F3));
    EXPECT_TRUE(desktop.game().find_obj(zorva::BasicStrDup("box"))) << "the saved game is back";
}

} // namespace
