// The lessons that point at objects of the scene, over the field level of the desktop's tests:
// the dynamic objects (a cupboard whose states the test sets, the task list's objects put
// inside it), their separate window, the light sources of a dark field and the candle puzzle's
// three objects. Each lesson is attached to a manager of its own over the level's desktop and
// asked as the manager asks it; the game actions are sent on the session's sender and the game
// time moves by the game's own update.
#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "gui/effects/Lighting.h"
#include "gui/renderers/BasicRenderer.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/TutorLesson_DynObj.h"
#include "gui/tutor/lessons/TutorLesson_DynObjInSeparateWindowClose.h"
#include "gui/tutor/lessons/TutorLesson_LightingObj.h"
#include "gui/tutor/lessons/TutorLesson_Obj.h"
#include "gui/tutor/lessons/dyn_obj_elements.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/candle_lighter_obj_name.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objects/material/CompoundObj.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "logic/objects/records/ObjCreationData.h"
#include "lumo/gui/Skin.h"
#include "lumo/xml/XmlAttributesReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace gui_test {
namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::game::TooltipList;
using zorva::game::TutorLesson_DynObj;
using zorva::game::TutorLesson_DynObjInSeparateWindowClose;
using zorva::game::TutorLesson_LightingObj;
using zorva::game::TutorLesson_Obj;
using zorva::math::Point2;

// Infinity stands for "not scheduled": no game time reaches it, and it equals itself exactly, so
// the tests may compare due times with it by plain equality.
constexpr float k_never = std::numeric_limits<float>::infinity();
// Where the cupboard stands, and where what lies in it shows in its separate window (plane 1).
const Point2<float> k_cupboard_at{700.0f, 400.0f};
const Point2<float> k_window_at{500.0f, 300.0f};

// The candle puzzle: a candlestick (the ring's picture while empty, the box's once it holds the
// candle, a light lit with the "fire" key), its candle and the match that carries the key.
constexpr char k_candle_objects[] =
    "  <obj3><name value=\"candle\"/><presentation id=\"candle\" file_name=\"bar.png\"/></obj3>\n"
    "  <obj4><name value=\"match\"/><presentation id=\"match\" file_name=\"bar.png\" "
    "key0=\"fire\"/></obj4>\n";
constexpr char k_candlestick[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><obj0><name value=\"candlestick\"/>"
    "<CompoundObj><presentation id=\"stick\" file_name=\"ring.png\"/>"
    "<state0 item_obj_name=\"candle\"><presentation id=\"stick_lit\" file_name=\"box.png\">"
    "<light_source presentation_id=\"stick_light\" fire_point=\"15;0\" turn_on_obj_key=\"fire\"/>"
    "</presentation></state0></CompoundObj></obj0></root>\n";
// Two light sources on the field's objects: the ring's needs the match, the bar's none.
constexpr char k_lit_field_objects[] =
    "  <obj0><name value=\"ring\"/><presentation id=\"ring\" file_name=\"ring.png\" "
    "junction_point=\"20;20\" title_key=\"objs/ring\"><light_source presentation_id=\"ring_light\" "
    "fire_point=\"20;0\" turn_on_obj_key=\"fire\"/></presentation></obj0>\n"
    "  <obj1><name value=\"box\"/><presentation id=\"box\" file_name=\"box.png\" "
    "title_key=\"objs/box\"/></obj1>\n"
    "  <obj2><name value=\"bar\"/><presentation id=\"bar\" file_name=\"bar.png\" "
    "title_key=\"objs/bar\"><light_source presentation_id=\"bar_light\" fire_point=\"30;0\"/>"
    "</presentation></obj2>\n";

// Shared ground of the tests below. The usual order is: write the data files, call field(), make
// or remove objects, step() so that they are drawn, attach a lesson, send the objects-created
// action, then move the time and ask.
class SceneLessonsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // The lighter's name is kept outside the fixture, so it is reset before and after each
        // test; otherwise a name found by one test would still be known to the next.
        logic::testing::reset_candle_lighter_obj_name();
    }
    void TearDown() override {
        // The managers were built over the controller and the desktop, so they go first, while the
        // base fixture still has both.
        m_managers.clear();
        logic::testing::reset_candle_lighter_obj_name();
        DesktopTest::TearDown();
    }

    // The static objects' data: the field's, with more after them.
    void put_objects(const std::string& nodes) const {
        // The nodes are wrapped into a complete document, so the caller passes all the objects the
        // level needs. In these tests it runs before field(), which starts the program and pushes
        // the level.
        m_sandbox->write_file((program() / "data/Logic/Objects/Static.xml").string(),
                              std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n") +
                                  nodes + "</root>\n");
    }
    // The field once more as "dark_field", darkened by a picture of its own.
    void put_dark_field() const {
        const std::filesystem::path levels = program() / "data/logic/levels";
        std::ifstream in(levels / "field.xml");
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The place to insert is found by the exact text of the tag. If the prize in field.xml
        // changes, this string has to change with it.
        const std::string level = "<level prize=\"100\">";
        xml.insert(xml.find(level) + level.size(), "<darkening file_name=\"dark\"/>");
        m_sandbox->write_file((levels / "dark_field.xml").string(), xml);
        m_sandbox->write_file((levels / "dark_field_objs.xml").string(), "<root/>\n");
        // copy_file without options throws when the target already exists, so this helper can run
        // only once over the same program folder.
        std::filesystem::copy_file(levels / "field.dat", levels / "dark_field.dat");
        const std::filesystem::path dark = program() / "data/gui/Lightings/dark.png";
        std::filesystem::create_directories(dark.parent_path());
        // The picture named by the darkening tag: 16 by 16 pixels, all of one value.
        auto image = ImageLib::Image::create(16, 16);
        for (std::size_t i = 0; i < 16 * 16; ++i)
            image->m_bits[i] = 0xC0000000u;
        // A failed assertion leaves only this helper, not the test that called it; gtest allows it
        // here because the function returns nothing.
        ASSERT_TRUE(ImageLib::write_png(dark.string(), *image));
    }
    // The level pushed and drawn once, the lessons' texts in the language, and a second plane
    // for the separate window.
    gui::GameDesktop& field(const std::string& name = "field") {
        start();
        gui::GameDesktop& desktop = pushed_level("0;0", name);
        // The texts all differ, so a tooltip's text tells which lesson made it. The candlestick
        // has two, one for the empty picture and one for the picture with the candle.
        for (const auto& [path, text] :
             {std::pair{"menu/tutor/dyn_obj", L"Open it."},
              {"menu/tutor/TutorLesson_DynObjInSeparateWindowClose", L"Close it."},
              {"menu/tutor/lighting_obj", L"Light it."},
              {"menu/tutor/candle", L"The candle."},
              {"menu/tutor/match", L"The match."},
              {"menu/tutor/candlestick", L"Put the candle in."},
              {"menu/tutor/candlestick_with_candle", L"Light the candle."}})
            zorva::lumo::skin().set_text(path, text);
        // An object inside a cupboard has its second position on plane 1, so that plane has to
        // exist. The loop fills up to two planes and adds nothing to a level that has them
        // already.
        auto& planes = logic::GameTestAccess::planes(desktop.game());
        while (planes.size() < 2)
            planes.push_back(std::make_shared<logic::Plane>());
        // This step comes last so that the level has been drawn before a test asks a lesson about
        // an object's shape or renderer.
        step();
        return desktop;
    }
    gui::GameDesktop& desktop() const { return m_screen->desktop(); }
    logic::Game& game() const { return desktop().game(); }
    std::shared_ptr<zorva::game::core::CampaignPlayer> player() const {
        return zorva::game::campaign_player_of(*session().player());
    }
    // Builds one lesson and a manager holding that lesson alone, so several attached lessons do
    // not share a manager. The lesson type is named by the caller, and the arguments go to its
    // constructor. Needs field() first, for the desktop.
    template <class Lesson, class... Arguments>
    std::shared_ptr<Lesson> attached(Arguments... arguments) {
        auto lesson = std::make_shared<Lesson>(arguments...);
        // The manager stays in the fixture until TearDown. The lesson keeps hearing the session's
        // actions after the caller's own pointer is gone.
        m_managers.push_back(std::make_unique<zorva::game::TutorManager>(
            &controller(), desktop(), zorva::game::TutorLessons{lesson}));
        return lesson;
    }
    // Sends an action as the session would, to whatever listens on its sender. Kinds that carry
    // nothing go out with a null payload.
    void send(int kind, std::shared_ptr<logic::GameActionData> data = nullptr) const {
        logic::GameAction action(kind, std::move(data));
        session().packet_sender().send_packet(action);
    }
    // The game's own update, by the seconds.
    void play(float seconds) const { game().update(seconds); }
    // Just past the time, whatever the rounding of the steps.
    void play_until(float time) const {
        // Goes a thousandth of a second beyond the time asked for. With the game at 29 s and 30
        // asked for, it plays 1.001 s; when the game is already past that point it plays nothing,
        // so the time never runs back.
        if (time + 1e-3f > game().game_time())
            play(time + 1e-3f - game().game_time());
    }
    // Asks once and returns what the lesson put in the list. An empty list means it has nothing to
    // show now; a showing is counted on the player, so asking is not free of effects.
    static TooltipList asked(zorva::game::TutorLesson& lesson) {
        TooltipList out;
        lesson.take_tooltips(out);
        return out;
    }
    // The light point the last tooltip made lies there.
    void expect_pointed_at(const Point2<int>& at) {
        // The newest point is the last one in the list. The assertion for emptiness must come
        // before back(), which is undefined on an empty container.
        const auto& points = desktop().lighting().light_points();
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.back().x, at.x);
        EXPECT_EQ(points.back().y, at.y);
    }
    static Point2<int> centre_of(const logic::MaterialObj& obj) {
        const auto box = obj.shape()->box();
        // The casts cut the fraction off: edges at 10 and 25 have their middle at 17.5 and give
        // 17. The check of the light point compares whole numbers, so the same rounding is needed
        // here.
        return {static_cast<int>((box.left + box.right) * 0.5f),
                static_cast<int>((box.top + box.bottom) * 0.5f)};
    }

    // A dynamic object of two states drawn as the bar: closed, and open (in the separate window
    // when asked).
    std::shared_ptr<logic::DynamicObj> cupboard(const std::string& id, bool separate_window) {
        // The file gives the data nothing but its name. The states, their pictures and places are
        // set on the creation info below, and the callback answers with an empty string.
        const std::string file = (program() / "cupboard.xml").string();
        m_sandbox->write_file(file, "<root><obj0><name value=\"cupboard\"/></obj0></root>");
        zorva::lumo::XmlAttributesReader reader;
        EXPECT_TRUE(reader.load(file));
        auto data = std::make_shared<logic::DynamicObjData>();
        data->read_xml(reader, "obj0",
                       [](const zorva::lumo::XmlAttributesReader&, const std::string&) {
                           return zorva::BasicStrDup();
                       });
        // Registers the kind with the running game, so field() must have been called. A second
        // cupboard stores equal data under the same name again; the objects themselves differ by
        // id.
        game().objs_data_manager()->data()->objs[data->name] = data;
        logic::DynObjInfo info;
        info.obj_name = zorva::BasicStrDup("cupboard");
        info.id = id;
        // State 0 is closed and state 1 is open. Both have the same picture and place, so opening
        // changes neither.
        info.states.resize(2);
        for (logic::DynObjState& state : info.states) {
            state.presentation_name = zorva::BasicStrDup("bar");
            state.position = logic::Position(0, 0, k_cupboard_at, 1, true);
        }
        // Set on the open state alone; the closed one keeps the default.
        info.states[1].separate_window = separate_window;
        return game().create_dyn_obj(info);
    }
    // An object of the kind, in the dynamic object when one is named: on the main plane while it
    // is closed, in the separate window (plane 1) while it is open.
    std::shared_ptr<logic::MaterialObj> put(const std::string& name, Point2<float> at,
                                            const std::string& parent_id = "",
                                            bool placed = true) const {
        // With a parent id the object gets one position for each of the parent's two states, in
        // the order of the states: index 0 closed, index 1 open. Without one it simply lies at the
        // given point. An object made with placed false exists in the game but has not been put on
        // the field.
        logic::ObjCreationData data;
        data.obj_name = zorva::BasicStrDup(name);
        data.positions = {logic::Position(0, 0, at, 2, placed)};
        if (!parent_id.empty())
            data.set_parent(parent_id, {logic::Position(0, 0, k_cupboard_at, 2, true),
                                        logic::Position(0, 1, k_window_at, 2, true)});
        return game().create_obj(data);
    }
    // The field's own object of that name, the first of the list, leaves the level.
    void remove_field_obj(const std::string& name) const {
        // Walks the list from the front, so a copy added later by put() is not taken while the
        // field's own object is still there.
        for (const std::shared_ptr<logic::Obj>& obj : game().objs())
            if (const auto material = std::dynamic_pointer_cast<logic::MaterialObj>(obj))
                if (material->obj_data_id().str() == name) {
                    // The local shared pointer keeps the object alive through both calls. The
                    // return follows at once because the list being walked has just changed and
                    // the loop must not go on over it.
                    game().remove_obj(material.get());
                    game().remove_expired_objs();
                    return;
                }
        // Reached when nothing matched. It fails the test without stopping it, so a wrong name
        // does not pass unnoticed.
        ADD_FAILURE() << "no " << name;
    }

    std::vector<std::unique_ptr<zorva::game::TutorManager>> m_managers;
};

// Checks the counting helper that the dynamic object lessons rest on. Its arguments are the plane
// (0 for the field, 1 for the separate window) and the dynamic object to look in, with null for
// whichever one.
TEST_F(SceneLessonsTest, TheCountsTakeTheFirstWayOfEachElementAndTheDynamicObjectItLiesIn) {
    field();
    ASSERT_EQ(zorva::game::element_count(game()), 2) << "the ring and the box";
    // Both elements' objects lie free on the field, in no dynamic object, so neither counts.
    EXPECT_EQ(zorva::game::elements_with_object_on(game(), 0, nullptr), 0);
    const auto shelf = cupboard("shelf_1", false);
    const auto chest = cupboard("chest_1", true);
    remove_field_obj("ring");
    // The new ring replaces the field's, which was removed first; had that one stayed, it would
    // have come earlier in the list and hidden this one from the count.
    put("ring", k_cupboard_at, "shelf_1");
    EXPECT_EQ(zorva::game::elements_with_object_on(game(), 0, nullptr), 1);
    EXPECT_EQ(zorva::game::elements_with_object_on(game(), 0, shelf.get()), 1);
    EXPECT_EQ(zorva::game::elements_with_object_on(game(), 0, chest.get()), 0);
    EXPECT_EQ(zorva::game::elements_with_object_on(game(), 1, nullptr), 0) << "not in a window";
    // A second box in the chest: the field's box comes first in the list and is the first way.
    put("box", k_cupboard_at, "chest_1");
    // Still one, the ring. The box in the chest is not the first way to complete its element while
    // the field's box is in the list.
    EXPECT_EQ(zorva::game::elements_with_object_on(game(), 0, nullptr), 1);
    remove_field_obj("box");
    // With the field's box gone the chest's becomes the first way, so the ring in the shelf and
    // the box in the chest make two.
    EXPECT_EQ(zorva::game::elements_with_object_on(game(), 0, nullptr), 2);
    chest->activate();
    // The game is updated after the opening and before the count, so that the box is looked for on
    // plane 1 with the window open.
    play(0.1f);
    EXPECT_EQ(zorva::game::elements_with_object_on(game(), 1, chest.get()), 1)
        << "the box shows in the chest's window";
    EXPECT_EQ(zorva::game::elements_with_object_on(game(), 1, shelf.get()), 0);
}

// Follows one reminder through its whole life: scheduled, due, held back for want of a renderer,
// shown, closed by the player, shown again and finally taught.
TEST_F(SceneLessonsTest, TheDynamicObjectLessonPointsAtTheFirstEnabledOneUntilOneIsOpened) {
    field();
    const auto locked = cupboard("locked_1", false);
    // The disabled cupboard is made before the shelf, so the lesson has to pass over it to reach
    // its target.
    locked->enable(false);
    const auto shelf = cupboard("shelf_1", false);
    remove_field_obj("ring");
    remove_field_obj("box");
    put("ring", k_cupboard_at, "shelf_1");
    put("box", k_cupboard_at, "shelf_1");
    step();
    const auto lesson = attached<TutorLesson_DynObj>();
    // Attaching alone schedules nothing; the action that follows does.
    EXPECT_EQ(lesson->due_time(), k_never);
    send(logic::k_level_objs_created);
    const float created = game().game_time();
    EXPECT_EQ(lesson->target().lock(), shelf) << "the first enabled one";
    EXPECT_FLOAT_EQ(lesson->due_time(), created + 30.0f);
    play(29.0f);
    EXPECT_TRUE(asked(*lesson).empty());
    play_until(created + 30.0f);
    // Due, but its renderer has just left the desktop: nothing this time, asked again later.
    const std::shared_ptr<gui::BasicGameRenderer> renderer = desktop().renderer_of(shelf.get());
    ASSERT_TRUE(renderer);
    // The local pointer still owns the renderer while it is out of the list, so the very same one
    // can be put back below.
    Access::impl(desktop()).m_renderers.remove(renderer);
    EXPECT_TRUE(asked(*lesson).empty());
    desktop().add_renderer(renderer);
    TooltipList shown = asked(*lesson);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"Open it.");
    expect_pointed_at(centre_of(*shelf));
    EXPECT_FALSE(shown.front()->region().image) << "the bar has no compound picture";
    // One and not two: the asking that found no renderer was not counted as a showing.
    EXPECT_EQ(player()->lesson_count(22), 1);

    // Closed: back a reminder later.
    play(5.0f);
    // This is the player's own way of closing, which postpones the lesson: 30 s are counted again
    // from the moment of closing, not from the first due time.
    shown.front()->on_close_button();
    const float closed = game().game_time();
    EXPECT_FLOAT_EQ(lesson->due_time(), closed + 30.0f);
    play(29.0f);
    EXPECT_TRUE(asked(*lesson).empty());
    play(1.0f);
    shown = asked(*lesson);
    ASSERT_EQ(shown.size(), 1u);

    // Any dynamic object opened: the open tooltip closes and the lesson is taught.
    locked->enable(true);
    // The lesson's target is the shelf, yet opening this other one is enough to end the lesson.
    locked->activate();
    EXPECT_TRUE(shown.front()->closed());
    EXPECT_FALSE(lesson->may_teach());
    EXPECT_TRUE(player()->lesson_shown(22));
}

// The rows run on one level and one lesson, each starting from what the row before it left. They
// cannot be reordered or run alone.
TEST_F(SceneLessonsTest, TheDynamicObjectReminderIsSetAsTheElementsComeInsideAndCancelledWithout) {
    field();
    const auto shelf = cupboard("shelf_1", false);
    const auto lesson = attached<TutorLesson_DynObj>();
    send(logic::k_level_objs_created);
    EXPECT_EQ(lesson->due_time(), k_never) << "nothing inside";
    struct Row {
        const char* what;
        std::function<void()> change;
        float due; // after the game time of the row, or never; NAN: as it was
    };
    // Counted in seconds from the start of the loop, the changes come at 10, 20, 30, 40 and 50.
    // The due times are then 40, still 40, 60, never, and 80.
    const Row rows[] = {
        {"the first element comes inside: due a while later",
         [&] {
             remove_field_obj("ring");
             put("ring", k_cupboard_at, "shelf_1");
         },
         30.0f},
        {"one inside as before: the due time stands", [] {}, NAN},
        {"every element inside: due again a while later",
         [&] {
             remove_field_obj("box");
             put("box", k_cupboard_at, "shelf_1");
         },
         30.0f},
        {"the level edited: unscheduled", [&] { logic::GameTestAccess::marking_mode(game()) = 1; },
         k_never},
        {"in play again with every element inside",
         [&] { logic::GameTestAccess::marking_mode(game()) = 0; }, 30.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Time has to pass before each change. Otherwise a due time left alone could not be told
        // from one set anew: in the second row 40 stands, where a fresh one would be 50.
        play(10.0f);
        const float before = lesson->due_time();
        row.change();
        send(logic::k_output_group_changed);
        // NAN is unequal even to itself, so it has to be recognised by isnan. The rows with
        // k_never need no branch: the game time plus infinity is infinity, which equals the due
        // time expected.
        if (std::isnan(row.due))
            EXPECT_EQ(lesson->due_time(), before);
        else
            EXPECT_FLOAT_EQ(lesson->due_time(), game().game_time() + row.due);
    }
    // Nothing inside any more: cancelled.
    for (const auto& obj : std::vector<std::shared_ptr<logic::Obj>>(game().objs()))
        if (auto material = std::dynamic_pointer_cast<logic::MaterialObj>(obj))
            if (!material->parent().expired())
                game().remove_obj(material.get());
    // The loop walked a copy of the list, so the removals could not disturb it; the removed
    // objects are cleared out together afterwards.
    game().remove_expired_objs();
    send(logic::k_output_group_changed);
    EXPECT_EQ(lesson->due_time(), k_never);
    // A dynamic object enabled later is adopted only while there is no live target.
    const auto other = cupboard("other_1", false);
    // The shelf is empty now but still in the game, so it remains the target although another
    // cupboard is announced as enabled.
    zorva::game::logic::GameAction enabled(logic::k_dyn_obj_enabled,
                                           std::make_shared<logic::GameActionData_DynObj>(other));
    session().packet_sender().send_packet(enabled);
    EXPECT_EQ(lesson->target().lock(), shelf);
}

// The due time is 30 s after the opening, or the moment of the recount when that is later. It is
// dropped when the window holds every element.
TEST_F(SceneLessonsTest, TheWindowCloseReminderFollowsWhatTheWindowStillHolds) {
    struct Row {
        const char* what;
        bool ring_inside;  // the ring's element can be completed in the window
        bool box_inside;   // the box's too
        float wait_before; // game seconds between the opening and the recount
        float due;         // after the opening; never for none
    };
    const Row rows[] = {
        {"nothing inside, 30 s since the opening: due at once", false, false, 40.0f, 40.0f},
        {"nothing inside, 10 s since the opening: due when 30 s have passed", false, false, 10.0f,
         30.0f},
        {"the window holds every element: no reminder", true, true, 10.0f, k_never},
        {"the window holds one: still due when 30 s have passed", true, false, 10.0f, 30.0f},
    };
    field();
    remove_field_obj("ring");
    remove_field_obj("box");
    int n = 0;
    // Each row has its own chest, objects and lesson under a new id, and removes its objects at
    // the end, so nothing in the window is left over from the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string id = "chest_" + std::to_string(++n);
        const auto chest = cupboard(id, true);
        // An object not meant for the chest lies on the field instead. Its element can still be
        // completed, but not in the window.
        std::vector<std::shared_ptr<logic::MaterialObj>> objs = {
            put("ring", {200.0f, 200.0f}, row.ring_inside ? id : ""),
            put("box", {300.0f, 200.0f}, row.box_inside ? id : "")};
        step();
        const auto lesson = attached<TutorLesson_DynObjInSeparateWindowClose>();
        send(logic::k_level_objs_created);
        EXPECT_EQ(lesson->due_time(), k_never) << "no window opened yet";
        chest->activate();
        const float opened = game().game_time();
        EXPECT_EQ(lesson->target().lock(), chest);
        // In the first row 40 s pass before the recount, beyond the 30 allowed, so the reminder is
        // due at 40; in the others 10 s pass and it is due at 30.
        play(row.wait_before);
        send(logic::k_output_group_changed);
        if (row.due == k_never) {
            EXPECT_EQ(lesson->due_time(), k_never);
        } else {
            EXPECT_FLOAT_EQ(lesson->due_time(), opened + row.due);
            play_until(opened + row.due);
            const TooltipList shown = asked(*lesson);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown.front()->text(), L"Close it.");
            // Closed again: the open tooltip goes and the lesson is taught.
            chest->activate();
            // The second activation took the chest from open back to closed, and that is what ends
            // the lesson.
            EXPECT_TRUE(shown.front()->closed());
            EXPECT_FALSE(lesson->may_teach());
        }
        for (const auto& obj : objs)
            game().remove_obj(obj.get());
        game().remove_obj(chest.get());
        game().remove_expired_objs();
        // What has been taught is recorded on the player and outlives the row's lesson. Without
        // clearing it, the next row's lesson would count as taught already.
        player()->set_tutor_lessons({});
    }
    // While the level is edited the lesson is unscheduled.
    const auto chest = cupboard("edited_1", true);
    const auto lesson = attached<TutorLesson_DynObjInSeparateWindowClose>();
    chest->activate();
    // The lesson must be scheduled first; otherwise the unscheduled state checked below would
    // prove nothing about editing.
    ASSERT_NE(lesson->due_time(), k_never);
    logic::GameTestAccess::marking_mode(game()) = 1;
    send(logic::k_output_group_changed);
    EXPECT_EQ(lesson->due_time(), k_never);
    // Puts the level back in play, so the teardown does not run over an edited one.
    logic::GameTestAccess::marking_mode(game()) = 0;
}

// The parameter says whether the level is dark; each test runs once with false and once with true.
class LightLessonTest : public SceneLessonsTest, public ::testing::WithParamInterface<bool> {};

// The same two light sources stand on both levels. On the plain field the lesson must stay without
// a target. On the dark one it must pass over the ring, whose light names a key object, and take
// the bar.
TEST_P(LightLessonTest, OnlyADarkLevelPointsAtTheFirstLightThatNeedsNoLighterUntilOneIsLit) {
    const bool dark = GetParam();
    put_objects(k_lit_field_objects);
    if (dark)
        put_dark_field();
    field(dark ? "dark_field" : "field");
    EXPECT_EQ(desktop().lighting().has_lighting(), dark);
    // The level's own lesson heard the game make the objects.
    TutorLesson_LightingObj* own = nullptr;
    // The desktop's own manager was listening while the level was made, before the test could
    // attach anything, so its lesson shows what happens in real play. The pointer is borrowed;
    // that manager owns the lesson.
    for (const auto& each : Access::impl(desktop()).m_tutor_manager.lessons())
        if (auto* found = dynamic_cast<TutorLesson_LightingObj*>(each.get()))
            own = found;
    ASSERT_TRUE(own);
    const std::shared_ptr<logic::MaterialObj> bar = game().find_obj(zorva::BasicStrDup("bar"));
    ASSERT_TRUE(bar);
    if (!dark) {
        EXPECT_EQ(own->due_time(), k_never);
        EXPECT_TRUE(own->target().expired());
        return;
    }
    EXPECT_EQ(own->target().lock(), bar) << "the ring's light needs the match";
    EXPECT_FLOAT_EQ(own->due_time(), 30.0f) << "from the level's start";

    // A second lesson of the same kind, which missed the making of the objects and therefore has
    // the action sent again.
    const auto lesson = attached<TutorLesson_LightingObj>();
    send(logic::k_level_objs_created);
    const float created = game().game_time();
    play(29.0f);
    EXPECT_TRUE(asked(*lesson).empty());
    play_until(created + 30.0f);
    const TooltipList shown = asked(*lesson);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"Light it.");
    expect_pointed_at(centre_of(*bar));
    // A light that goes out teaches nothing; one lit does.
    send(logic::k_light_source_change, std::make_shared<logic::GameActionLightSourceChange>(bar));
    EXPECT_TRUE(lesson->may_teach());
    // The action carries the object and not whether its light burns. The two sends are alike, and
    // just the object's state makes the second one teach.
    bar->set_lighting_is_on(true);
    send(logic::k_light_source_change, std::make_shared<logic::GameActionLightSourceChange>(bar));
    EXPECT_TRUE(shown.front()->closed());
    EXPECT_FALSE(lesson->may_teach());
    EXPECT_TRUE(player()->lesson_shown(27));
}

INSTANTIATE_TEST_SUITE_P(DarkOrNot, LightLessonTest, ::testing::Bool());

// Adds the candle, the match and the candlestick to the field's data and keeps the three lessons
// about them together.
class CandleLessonsTest : public SceneLessonsTest {
protected:
    void SetUp() override {
        SceneLessonsTest::SetUp();
        // The added nodes are numbered from obj3, so they follow the field's own. Both files are
        // written here, before a test body calls field().
        put_objects(std::string(k_field_objects) + k_candle_objects);
        m_sandbox->write_file((program() / "data/Logic/Objects/Compound.xml").string(),
                              k_candlestick);
    }
    void TearDown() override {
        // The lessons and the candlestick are let go before the base fixture takes down the
        // managers and the game.
        m_lessons.clear();
        m_stick.reset();
        SceneLessonsTest::TearDown();
    }
    // The candlestick on the field, drawn once, and the three lessons that heard of it.
    void candle_field() {
        field();
        m_stick = std::dynamic_pointer_cast<logic::CompoundObj>(put("candlestick", {800, 300}));
        ASSERT_TRUE(m_stick);
        step();
        // The three ids follow one another: 24 for the candlestick, 25 for the candle and 26 for
        // the match. The tests use these numbers directly.
        for (int id = TutorLesson_Obj::k_candlestick_id; id <= TutorLesson_Obj::k_match_id; ++id)
            m_lessons.push_back(attached<TutorLesson_Obj>(id));
        // Sent after all three lessons are attached, so each of them hears it. Objects put on the
        // field later need the action again before a lesson finds them.
        send(logic::k_level_objs_created);
    }
    // The lessons lie in the order of their ids, so 26 is found at index 2. The id must be one of
    // the three, and candle_field() must have run.
    TutorLesson_Obj& lesson(int id) const {
        return *m_lessons[static_cast<std::size_t>(id - TutorLesson_Obj::k_candlestick_id)];
    }
    // Gives the object to the player's holdings, not to the field, so no lesson gets a target from
    // it.
    void hold(const std::string& name) const { game().campaign_add_obj(zorva::BasicStrDup(name)); }

    std::shared_ptr<logic::CompoundObj> m_stick;
    std::vector<std::shared_ptr<TutorLesson_Obj>> m_lessons;
};

// Uses the plain fixture, whose data has no candle, so the target name stays empty. Taking the bar
// or changing its light must not be mistaken for the candle's case.
TEST_F(SceneLessonsTest, ALevelWithoutTheCandleNeverShowsNorTeachesTheCandleLesson) {
    field();
    const auto lesson = attached<TutorLesson_Obj>(TutorLesson_Obj::k_candle_id);
    send(logic::k_level_objs_created);
    EXPECT_EQ(lesson->target_name(), "");
    play(100.0f);
    EXPECT_TRUE(asked(*lesson).empty());
    const std::shared_ptr<logic::MaterialObj> bar = game().find_obj(zorva::BasicStrDup("bar"));
    send(logic::k_take_obj, std::make_shared<logic::GameActionTakeObj>(bar.get(), nullptr, true));
    send(logic::k_light_source_change, std::make_shared<logic::GameActionLightSourceChange>(bar));
    EXPECT_TRUE(lesson->may_teach());
    EXPECT_FALSE(player()->lesson_shown(25));
}

// Three candles lie in the list: two placed, then one unplaced. The lesson takes the second, the
// last that is placed, and needs no waiting time before its first showing.
TEST_F(CandleLessonsTest, TheLastPlacedCandleOfTheListIsPointedAtUntilOneIsTaken) {
    field();
    put("candle", {200, 600});
    const auto later = put("candle", {600, 600});
    put("candle", {900, 600}, "", false);
    step();
    const auto lesson = attached<TutorLesson_Obj>(TutorLesson_Obj::k_candle_id);
    send(logic::k_level_objs_created);
    EXPECT_EQ(lesson->target_name(), "candle");
    EXPECT_EQ(lesson->target().lock(), later) << "the unplaced one does not count";
    const TooltipList shown = asked(*lesson);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"The candle.");
    expect_pointed_at(centre_of(*later));
    EXPECT_EQ(player()->lesson_count(25), 1);
    // Only the announcement is sent; the candle itself stays where it is. That is enough to close
    // the tooltip and teach the lesson.
    send(logic::k_take_obj, std::make_shared<logic::GameActionTakeObj>(later.get(), nullptr, true));
    EXPECT_TRUE(shown.front()->closed());
    EXPECT_TRUE(player()->lesson_shown(25));
}

// The lesson has two stages, chosen by the candlestick's current picture, and each waits until the
// player holds what it asks for: first the candle, then the match.
TEST_F(CandleLessonsTest, TheCandlestickSaysWhatItsPictureAndTheHoldingsAllow) {
    candle_field();
    EXPECT_EQ(lesson(24).target().lock(), m_stick);
    EXPECT_TRUE(asked(lesson(24)).empty()) << "empty, and no candle held";
    hold("candle");
    TooltipList shown = asked(lesson(24));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"Put the candle in.");

    // The candle goes in: the change closes the tooltip without postponing the lesson, which
    // waits for the match.
    ASSERT_TRUE(m_stick->on_click());
    EXPECT_EQ(m_stick->presentation_curr_name().str(), "stick_lit");
    EXPECT_TRUE(shown.front()->closed());
    // The flag is static and so shared by the lessons of this class. It must be down again once
    // the change is over, or a later closing by the player could be taken for one made by a
    // change.
    EXPECT_FALSE(TutorLesson_Obj::closing_on_change());
    // Zero means not postponed. Closing by the button would have set it 30 s ahead of the game
    // time.
    EXPECT_EQ(lesson(24).remind_time(), 0.0f);
    step();
    EXPECT_TRUE(asked(lesson(24)).empty()) << "holding the candle, no match held";
    hold("match");
    shown = asked(lesson(24));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"Light the candle.");
    expect_pointed_at(centre_of(*m_stick));

    // The test does not switch the light on itself: unlike the lighting lesson above, this one is
    // taught by the announcement about its target.
    send(logic::k_light_source_change,
         std::make_shared<logic::GameActionLightSourceChange>(m_stick));
    EXPECT_TRUE(shown.front()->closed());
    EXPECT_TRUE(player()->lesson_shown(24));
    EXPECT_TRUE(lesson(25).may_teach()) << "the candle's lesson is another";
}

// With the closing at about 100 s the reminder stands at about 130: asked at 129.9 the lesson is
// silent, and just past 130 it shows again.
TEST_F(CandleLessonsTest, AClosedTooltipComesBackAfterTheRemindInterval) {
    candle_field();
    const auto match = put("match", {400, 600});
    step();
    // The match was made after candle_field() had sent this action, so it is sent again for the
    // match's lesson to find its target.
    send(logic::k_level_objs_created);
    // Starts well away from zero, so a remind time counted from the level's start would be 30 and
    // not 130, and the check below would catch it.
    play_until(100.0f);
    TooltipList shown = asked(lesson(26));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"The match.");
    const float closed = game().game_time();
    ASSERT_NEAR(closed, 100.0f, 0.01f);
    shown.front()->on_close_button();
    EXPECT_FLOAT_EQ(lesson(26).remind_time(), closed + 30.0f);
    play_until(closed + 29.9f);
    EXPECT_TRUE(asked(lesson(26)).empty());
    play_until(closed + 30.0f);
    EXPECT_EQ(asked(lesson(26)).size(), 1u);
    EXPECT_EQ(player()->lesson_count(26), 2) << "one showing a list";
}

// Having a target is not enough to show a tooltip: the object must have been drawn and must have a
// renderer on the desktop. Both are missing in turn here.
TEST_F(CandleLessonsTest, AHiddenTargetOrOneWithoutARendererShowsNothingUntilItIsBack) {
    candle_field();
    const auto candle = put("candle", {300, 600});
    send(logic::k_level_objs_created);
    // The target is set by the action alone, before the candle has ever been drawn.
    ASSERT_EQ(lesson(25).target().lock(), candle);
    EXPECT_TRUE(asked(lesson(25)).empty()) << "not drawn yet";
    step();
    // Confirms that one of the two conditions now holds, so the silence below can come only from
    // the missing renderer.
    ASSERT_TRUE(candle->shape()->exists());

    // Its renderer leaves the desktop's list while the shape still answers.
    const std::shared_ptr<gui::BasicGameRenderer> renderer = desktop().renderer_of(candle.get());
    ASSERT_TRUE(renderer);
    Access::impl(desktop()).m_renderers.remove(renderer);
    ASSERT_FALSE(desktop().renderer_of(candle.get()));
    ASSERT_TRUE(candle->shape()->exists());
    EXPECT_TRUE(asked(lesson(25)).empty());
    // The two askings that showed nothing were not counted.
    EXPECT_EQ(player()->lesson_count(25), 0);

    desktop().add_renderer(renderer);
    // No waiting time follows an asking that came to nothing: the tooltip appears as soon as the
    // renderer is back.
    const TooltipList shown = asked(lesson(25));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"The candle.");
}

} // namespace
} // namespace gui_test
