// The heads-up display's and the task entries' lessons over the desktop's small field, whose task
// list, display and skin switches each test sets: entries that ask for a compound object or for
// the ring to be carried onto the box's place (the game makes the place's renderer), a display
// without its tip button or not yet drawn.

#include "gui/level/desktop_fixture.h"
#include "gui/tutor/lessons/lessons_fixture.h"
#include "lumo/picture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/Lighting.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/TooltipRenderer.h"
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"
#include "gui/tutor/EmptyScreen.h"
#include "gui/tutor/lessons/TutorLesson_Score.h"
#include "gui/tutor/lessons/TutorLesson_TaskElementCompoundComplete.h"
#include "gui/tutor/lessons/TutorLesson_TaskElementPlaceObjects.h"
#include "gui/tutor/lessons/TutorLesson_TasksList.h"
#include "gui/tutor/lessons/TutorLesson_Time.h"
#include "gui/tutor/lessons/TutorLesson_Tip.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "lumo/graphics/screen_capture.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, so that the unity build keeps these helpers apart from the folder's others.
namespace field_lessons_test {
namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::game::TooltipList;
using zorva::math::Point2;

constexpr char k_place_node[] = "menu/tutor/TutorLesson_TaskElementPlaceObjects";
constexpr char k_pairs_left[] = "menu/game/interface/tasks_list/pairs/left";
// The task-element region, 16 by 16.
constexpr int k_region_side = 16;

class FieldLessonsTest : public gui_test::LessonsTest<gui_test::DesktopTest> {
protected:
    // The field on a stand-in level screen; before its set-up the callback may attach lessons
    // that are to hear it. The common skin's "menu/game" switches are attributes, the tutor's
    // values attributes of its place-objects node.
    gui::GameDesktop& level(const std::function<void()>& before_set_up = {},
                            const std::string& game_switches = "",
                            const std::string& place_values = "tooltip_hide_distance=\"20\"") {
        std::string tutor = gui_test::k_tutor_common_skin;
        tutor.insert(tutor.rfind("</tutor>"), "<TutorLesson_TaskElementPlaceObjects " +
                                                  place_values +
                                                  "/><TutorLesson_Score time_to_teach=\"60\"/>");
        // The field's own entries leave the panel within a step once the test's list replaces
        // them.
        set_common_skin("<interface><tasks_list><on_change_task_list>"
                        "<DisappearanceByAlphaParams alpha_dst=\"0\" alpha_speed=\"100000\"/>"
                        "</on_change_task_list></tasks_list></interface>",
                        tutor + gui_test::k_dark_overlay);
        if (!game_switches.empty())
            replace_in_program_file("data/common_skin.xml", "visible_pixel_alpha=\"0.5\"",
                                    "visible_pixel_alpha=\"0.5\" " + game_switches);
        put_region_picture();
        if (m_pairs_counted)
            put_pairs_level();
        start();
        zorva::lumo::Skin& texts = zorva::lumo::skin();
        texts.set_text("menu/tutor/TutorLesson_TaskElementCompoundComplete", L"Put it together.");
        texts.set_text(k_place_node, L"Carry it to its place.");
        texts.set_text(std::string(k_place_node) + "/contour", L"It goes here.");
        for (const char* mode :
             {"search_by_title", "search_pairs", "search_differences", "search_by_image"})
            texts.set_text(std::string("menu/tutor/") + mode, L"The list.");
        texts.set_text("menu/tutor/tip", L"A tip shows where.");
        texts.set_text("menu/tutor/time", L"The clock.");
        texts.set_text("menu/tutor/score", L"Your score.");
        return pushed_level("0;0", m_pairs_counted ? "pairs" : "field", [&](gui::GameDesktop&) {
            if (before_set_up)
                before_set_up();
        });
    }
    gui::GameDesktop& lesson_desktop() const override { return m_screen->desktop(); }
    // The field played for pairs, the panel's one entry counting them.
    bool m_pairs_counted = false;

    // The elements as the level's task list, all shown at once, their entries fully in the
    // panel; the kind-67 indexes heard, in order. The level's clock runs on this thread, a step
    // at a time; the bound only stops a fade that never ends.
    std::vector<int>
    show_entries(const std::vector<std::shared_ptr<logic::TaskElementBase>>& shown) {
        std::vector<int> heard;
        listen(logic::k_task_list_element_shown, [&heard](logic::GameAction& action) {
            if (auto index = action.data<logic::GameActionData_Value<int>>())
                heard.push_back(index->value);
        });
        auto list = std::make_shared<logic::TaskListTitles>();
        for (const auto& element : shown)
            list->add_element(element);
        list->set_output_group_size(static_cast<std::uint32_t>(shown.size()));
        game().set_task_list(list, false);
        // The panel shows its entries in the level's own steps on this thread; the bound only
        // stops a panel that never shows them.
        for (int i = 0; i < 400 && heard.size() < shown.size(); ++i)
            run_one_step();
        EXPECT_EQ(heard.size(), shown.size());
        session().packet_sender().disconnect(m_connections.back());
        m_connections.pop_back();
        return heard;
    }
    // The ring to be carried onto the box's place.
    static std::shared_ptr<logic::TaskElementPlaceObjects> ring_onto_box() {
        auto element = std::make_shared<logic::TaskElementPlaceObjects>();
        element->items.push_back({zorva::BasicStrDup("box"), zorva::BasicStrDup("ring")});
        return element;
    }
    // The renderer of the box's place that the game made for the ring's entry, its outline made.
    std::shared_ptr<gui::TaskPlaceObjectRenderer> place_renderer() const {
        const auto renderers = listed<gui::TaskPlaceObjectRenderer>(lesson_desktop());
        EXPECT_EQ(renderers.size(), 1u);
        if (renderers.empty() || !renderers.front()->contour_image()) {
            ADD_FAILURE() << "the place's outline";
            return nullptr;
        }
        return renderers.front();
    }
    // The game's manager of the ring's placement gone, and with it the place's renderer's
    // answers.
    void drop_place_manager() const {
        std::vector<logic::Obj*> managers;
        for (const auto& obj : game().objs())
            if (dynamic_cast<logic::TaskPlaceObjManager*>(obj.get()))
                managers.push_back(obj.get());
        ASSERT_EQ(managers.size(), 1u);
        game().remove_obj(managers.front());
        game().remove_expired_objs();
        // The renderer fades out, answering no more.
        run_one_step();
    }
    bool lit(const Point2<int>& point) {
        const auto& points = lesson_desktop().lighting().light_points();
        return std::find(points.begin(), points.end(), point) != points.end();
    }
    // The texts of the level's own tooltips that are still fully shown.
    std::vector<std::wstring> level_tooltips_shown() const {
        std::vector<std::wstring> texts;
        for (const auto& tooltip : listed<gui::TooltipRenderer>(lesson_desktop()))
            if (tooltip->life() > 0.0f)
                texts.push_back(tooltip->text());
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    void expect_pointed_at_entry(const gui::TutorTooltip& tooltip, int index) {
        const Point2<int> centre = entry_centre(index);
        EXPECT_TRUE(lit(centre)) << "the desktop lights the entry's middle";
        ASSERT_TRUE(tooltip.region().image) << "the task-element region";
        EXPECT_EQ(tooltip.region().position,
                  (Point2<int>{centre.x - k_region_side / 2, centre.y - k_region_side / 2}));
    }

private:
    // The field played for one pair, counted: the ring and its twin, which bears its title.
    void put_pairs_level() const {
        m_sandbox->write_file((program() / "data/Logic/Objects/Static.xml").string(),
                              std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n") +
                                  gui_test::k_field_objects +
                                  "  <obj3><name value=\"ring_twin\"/><presentation "
                                  "id=\"ring_twin\" file_name=\"ring.png\" "
                                  "title_key=\"objs/ring\"/></obj3>\n</root>\n");
        put_field_in_mode("pairs", "search_pairs\" task_mode=\"num");
        replace_in_program_file("data/logic/levels/pairs.xml", "num=\"-1\" output_group=\"2\"",
                                "num=\"1\" output_group=\"1\"");
        const std::filesystem::path levels = program() / "data/logic/levels";
        const gui_test::FieldPlace places[] = {
            {"ring", 300.0f, 300.0f}, {"ring_twin", 450.0f, 300.0f}, {"box", 600.0f, 200.0f}};
        gui_test::put_marking(levels / "pairs.dat", places);
    }
    void put_region_picture() const {
        const std::filesystem::path file =
            program() / "data/Gui/Game/Tutor/RegionsWithoutDark/task_element.png";
        std::filesystem::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(k_region_side, k_region_side);
        std::fill_n(image->m_bits.get(), k_region_side * k_region_side, 0xFFFFFFFFu);
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
};

TEST_F(FieldLessonsTest, OnlyTheTaskListLessonOfTheLevelsModeShowsTenSecondsAfterTheSetUp) {
    std::vector<std::shared_ptr<zorva::game::TutorLesson_TasksList>> lessons;
    level([&] {
        for (int argument = 1; argument <= 4; ++argument)
            lessons.push_back(attached<zorva::game::TutorLesson_TasksList>(argument));
    });
    ASSERT_EQ(game().play_mode(), 0) << "by_title";
    // The level's clock starts with its set-up.
    for (const auto& lesson : lessons)
        EXPECT_FLOAT_EQ(lesson->due_time(), 10.0f) << "heard the set-up, " << lesson->id();
    play_until(9.5f);
    for (const auto& lesson : lessons)
        EXPECT_TRUE(asked(*lesson).empty()) << lesson->id();
    play_until(10.5f);
    ASSERT_LT(hud().task_element_alpha(0), 255);
    EXPECT_TRUE(asked(*lessons[0]).empty()) << "the first entry still fading in";
    settle_first_entry();
    for (const auto& lesson : lessons)
        EXPECT_EQ(asked(*lesson).size(), lesson->id() == 1 ? 1u : 0u) << lesson->id();
}

TEST_F(FieldLessonsTest, InACountedPairsLevelOnlyThePairsLessonShowsOnceItsEntryIsIn) {
    m_pairs_counted = true;
    std::vector<std::shared_ptr<zorva::game::TutorLesson_TasksList>> lessons;
    level([&] {
        zorva::lumo::skin().set_text("menu/tasks_lists/pairs", L"Find the pairs");
        zorva::lumo::skin().set_text(k_pairs_left, L"Pairs left: ");
        for (int argument = 1; argument <= 4; ++argument)
            lessons.push_back(attached<zorva::game::TutorLesson_TasksList>(argument));
    });
    ASSERT_EQ(game().play_mode(), 1) << "search_pairs";
    play_until(10.5f);
    settle_first_entry();
    ASSERT_EQ(hud().task_elements_count(), 1) << "the count of pairs left";
    EXPECT_EQ(hud().task_list()->element_by_index(0)->title(), L"Pairs left: 1");
    for (const auto& lesson : lessons)
        EXPECT_EQ(asked(*lesson).size(), lesson->id() == 2 ? 1u : 0u) << lesson->id();
    m_app->draw_dirty();
    const std::shared_ptr<Lumo::MemoryImage> frame = zorva::lumo::render_screen_to_memory_image();
    ASSERT_TRUE(gui_test::write_look_picture("pairs_counted_entry.png", frame->GetBits(),
                                             frame->get_width(), frame->get_height()));
}

// Without a tip button the lesson explains the tip in a box over the desktop, only where the
// skin lets a click on a task entry give the tip.
class TipWithoutButton : public FieldLessonsTest, public testing::WithParamInterface<bool> {};

TEST_P(TipWithoutButton, ShowsItsTextCentredOnTheDesktopOnlyWithTheSwitchOn) {
    // The demo's button stands in both the skin and its properties.
    for (const char* file : {"data/skin_en.xml", "data/properties_en.xml"})
        replace_in_program_file(file, "position=\"864; 712\"", "");
    const bool on = GetParam();
    level({}, std::string("tip_if_click_on_task_element=\"") + (on ? "true" : "false") + "\"");
    ASSERT_FALSE(hud().tip_button());
    auto tip = attached<zorva::game::TutorLesson_Tip>();
    tip->on_level_objects_created();
    play_until(lesson_desktop().game_time() + 2001.0f);
    const TooltipList shown = asked(*tip);
    if (!on) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    const gui::TutorTooltip& box = *shown.front();
    EXPECT_EQ(box.text(), L"A tip shows where.");
    EXPECT_FALSE(box.region().image);
    EXPECT_NEAR(box.position().x + box.dimensions().width / 2, 512, 1);
    EXPECT_NEAR(box.position().y + box.dimensions().height / 2, 384, 1);
}

INSTANTIATE_TEST_SUITE_P(Switch, TipWithoutButton, testing::Bool());

TEST_F(FieldLessonsTest, TheClockAndScoreLessonsWaitForTheirBoxesToBeOnTheDisplay) {
    level();
    auto time = attached<zorva::game::TutorLesson_Time>();
    auto score = attached<zorva::game::TutorLesson_Score>();
    play_until(100.0f);
    EXPECT_EQ(hud().time_box().dimensions().width, 0) << "nothing drawn yet";
    EXPECT_TRUE(asked(*time).empty());
    EXPECT_TRUE(asked(*score).empty());
    m_app->draw_dirty();
    ASSERT_GT(hud().time_box().dimensions().width, 0);
    ASSERT_GT(hud().score_box().dimensions().width, 0);
    const TooltipList clock = asked(*time);
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(clock.front()->text(), L"The clock.");
    const TooltipList points = asked(*score);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points.front()->text(), L"Your score.");
}

TEST_F(FieldLessonsTest, TheCompoundLessonPointsOnceAtTheLaterOfTwoCompoundEntries) {
    level();
    auto compound = attached<zorva::game::TutorLesson_TaskElementCompoundComplete>();
    EXPECT_TRUE(asked(*compound).empty()) << "no compound entry yet";
    const std::vector<int> heard =
        show_entries({std::make_shared<logic::TaskElementCompoundComplete>(), ring_onto_box(),
                      std::make_shared<logic::TaskElementCompoundComplete>()});
    ASSERT_EQ(heard.size(), 3u);
    // The later compound entry of the two, in the order they came into the panel.
    int later = -1;
    for (int index : heard)
        if (index != 1)
            later = index;
    EXPECT_EQ(compound->element_index(), later);
    const TooltipList shown = asked(*compound);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"Put it together.");
    EXPECT_EQ(shown.front()->close_mode(), 0);
    expect_pointed_at_entry(*shown.front(), later);
    shown.front()->close();
    EXPECT_FALSE(lit(entry_centre(later))) << "the light goes with the tooltip";
    EXPECT_TRUE(player()->lesson_shown(45));
    EXPECT_EQ(player()->lesson_count(45), 1);
    EXPECT_TRUE(asked(*compound).empty());
}

TEST_F(FieldLessonsTest, TheHoverTooltipsStayWithinTheHideDistanceAndBothGoBeyondIt) {
    level();
    auto place = attached<zorva::game::TutorLesson_TaskElementPlaceObjects>();
    show_entries({ring_onto_box()});
    ASSERT_TRUE(place_renderer());
    const Point2<int> centre = entry_centre(0);
    move_mouse(centre.x, centre.y);
    EXPECT_TRUE(asked(*place).empty()) << "the tutor waits while the level's tooltips are up";
    const std::vector<std::wstring> both{L"Carry it to its place.", L"It goes here."};
    EXPECT_EQ(level_tooltips_shown(), both);
    // Measured from where they came: 15 across, 12 and 12 on a slant (17 by the straight line).
    struct Move {
        int dx;
        int dy;
        bool hidden;
    } const moves[] = {{15, 0, false}, {12, 12, false}, {0, -25, true}};
    for (const Move& move : moves) {
        SCOPED_TRACE(std::to_string(move.dx) + ", " + std::to_string(move.dy));
        move_mouse(centre.x + move.dx, centre.y + move.dy);
        EXPECT_TRUE(asked(*place).empty());
        EXPECT_EQ(level_tooltips_shown(), move.hidden ? std::vector<std::wstring>{} : both);
    }
    // Gone from the level, they end the lesson's showing there; only a placement teaches it.
    for (int i = 0; i < 10 && !place->object_tooltip_closed(); ++i)
        run_one_step();
    EXPECT_TRUE(place->object_tooltip_closed());
    move_mouse(0, 0);
    EXPECT_TRUE(asked(*place).empty());
    EXPECT_FALSE(player()->lesson_shown(46));
}

TEST_F(FieldLessonsTest, APlaceEntryWhoseObjectHasNoPlaceRendererGivesOnlyTheEntrysTooltips) {
    level();
    auto place = attached<zorva::game::TutorLesson_TaskElementPlaceObjects>();
    show_entries({ring_onto_box()});
    drop_place_manager();
    move_mouse(0, 0);
    const TooltipList shown = asked(*place);
    ASSERT_EQ(shown.size(), 1u) << "no contour tooltip";
    EXPECT_EQ(shown.front()->text(), L"Carry it to its place.");
    EXPECT_EQ(shown.front()->close_mode(), 1);
    expect_pointed_at_entry(*shown.front(), 0);
    shown.front()->close();
    EXPECT_TRUE(place->object_tooltip_closed());

    const Point2<int> centre = entry_centre(0);
    move_mouse(centre.x, centre.y);
    EXPECT_TRUE(asked(*place).empty());
    EXPECT_EQ(level_tooltips_shown(), std::vector<std::wstring>{L"Carry it to its place."});
}

TEST_F(FieldLessonsTest, ClosingTheEntrysTooltipClosesTheContourOneAndLeavesTheLessonUntaught) {
    level();
    auto place = attached<zorva::game::TutorLesson_TaskElementPlaceObjects>();
    show_entries({ring_onto_box()});
    const std::shared_ptr<gui::TaskPlaceObjectRenderer> renderer = place_renderer();
    ASSERT_TRUE(renderer);
    move_mouse(0, 0);
    const std::shared_ptr<Lumo::MemoryImage> scene = zorva::lumo::render_screen_to_memory_image();
    // Onto the tutor's overlay, as the level's manager puts a lesson's tooltips there.
    auto overlay = std::make_shared<gui::EmptyScreen>(screens(), *m_managers.back(), 150);
    for (const auto& tooltip : asked(*place))
        overlay->add_tooltip(tooltip);
    controller().push_modal_screen(overlay);
    settle();
    ASSERT_EQ(screens().top_screen(), overlay.get());
    const std::shared_ptr<Lumo::MemoryImage> dimmed = zorva::lumo::render_screen_to_memory_image();
    ASSERT_TRUE(gui_test::write_look_picture("place_objects_lesson.png", dimmed->GetBits(),
                                             dimmed->get_width(), dimmed->get_height()));
    const std::vector<std::shared_ptr<gui::TutorTooltip>> shown = overlay->tooltips();
    ASSERT_EQ(shown.size(), 2u);
    const gui::TutorTooltip& entry = *shown[0];
    const gui::TutorTooltip& contour = *shown[1];
    EXPECT_EQ(entry.close_mode(), 1);
    // Its text within the pointer frame's paddings, its button below the text.
    const zorva::lumo::Control& text = *entry.content();
    EXPECT_EQ(text.position(), Point2<int>(10, 6));
    EXPECT_EQ(entry.close_button().position().y, 6 + text.dimensions().height + 6);
    EXPECT_EQ(entry.dimensions().height,
              6 + text.dimensions().height + 2 * 6 + entry.close_button().dimensions().height);
    EXPECT_EQ(contour.content()->position(), Point2<int>(10, 6));
    EXPECT_EQ(contour.text(), L"It goes here.");
    EXPECT_EQ(contour.close_mode(), 2) << "no button of its own";
    EXPECT_EQ(contour.region().image, renderer->contour_image());
    const Point2<int> corner{static_cast<int>(renderer->contour_position().x),
                             static_cast<int>(renderer->contour_position().y)};
    EXPECT_EQ(contour.region().position, corner);
    EXPECT_TRUE(lit({corner.x + renderer->contour_image()->get_width() / 2,
                     corner.y + renderer->contour_image()->get_height() / 2}));
    // The outline as the level draws it stays, undimmed where the region is opaque; the ring at
    // its own place is dimmed.
    const auto outline = std::dynamic_pointer_cast<Lumo::MemoryImage>(renderer->contour_image());
    ASSERT_TRUE(outline);
    int band_x = -1;
    const int band_y = outline->get_height() / 2;
    for (int x = 0; x < outline->get_width() && band_x < 0; ++x)
        if (lumo_test::pixel_at(*outline, x, band_y) >> 24 == 255u &&
            (lumo_test::pixel_at(*scene, corner.x + x, corner.y + band_y) >> 16 & 0xFFu) > 0xF0u)
            band_x = x;
    ASSERT_GE(band_x, 0) << "the level's white outline under an opaque pixel of the region";
    const struct {
        const char* what;
        int x;
        int y;
        int factor; // of 255
    } looks[] = {{"the outline's band", corner.x + band_x, corner.y + band_y, 255},
                 {"the ring", 285, 300, 105}};
    for (const auto& look : looks)
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(
                static_cast<int>(lumo_test::pixel_at(*dimmed, look.x, look.y) >> shift & 0xFFu),
                static_cast<int>(lumo_test::pixel_at(*scene, look.x, look.y) >> shift & 0xFFu) *
                    look.factor / 255,
                3)
                << look.what << ", bit " << shift;

    shown[0]->on_close_button();
    EXPECT_TRUE(entry.closed());
    EXPECT_TRUE(contour.closed());
    EXPECT_TRUE(place->object_tooltip_closed());
    run_one_step();
    settle();
    EXPECT_EQ(screens().top_screen(), m_screen.get()) << "the overlay went with its tooltips";
    EXPECT_FALSE(player()->lesson_shown(46));
    play_until(lesson_desktop().game_time() + 100.0f);
    EXPECT_TRUE(asked(*place).empty()) << "not again in this level";
}

TEST_F(FieldLessonsTest, APlacementBeforeTheTutorTooltipShowedTeachesTheLesson) {
    // Due a minute after the entry came in.
    level({}, "", "time_to_teach=\"60\"");
    auto place = attached<zorva::game::TutorLesson_TaskElementPlaceObjects>();
    show_entries({ring_onto_box()});
    ASSERT_TRUE(place_renderer());
    move_mouse(0, 0);
    EXPECT_TRUE(asked(*place).empty()) << "not due yet";
    game().do_action(std::make_shared<logic::GameAction>(
        logic::k_obj_placed, std::make_shared<logic::GameActionData_ObjPlaced>(
                                 game().find_obj(zorva::BasicStrDup("ring")),
                                 game().find_obj(zorva::BasicStrDup("box")))));
    EXPECT_TRUE(player()->lesson_shown(46));
    play_until(place->due_time() + 1.0f);
    EXPECT_TRUE(asked(*place).empty());
    EXPECT_EQ(player()->lesson_count(46), 0) << "never shown";
}

} // namespace
} // namespace field_lessons_test
