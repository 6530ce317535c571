// The heads-up display over the tests' field level with a level action id: its skin node written
// in place of the demo's (the demo's task-list panel kept), a band of its own with an opaque and a
// transparent half, and a recharge strip of four coloured frames. The display is drawn into a
// picture of the screen's size, one frame per call, with the game time the test gives.
#include "gui/interface/interface_access.h"
#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/interface/Interface_Impl_.h"
#include "gui/menus/GameTipButton.h"
#include "gui/renderers/TooltipRenderer.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Shape.h"
#include "logic/objects/records/DynObjInfo.h"
#include "logic/tasks/Mission.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// The band ends at the bottom edge of the 768-pixel screen: 700 + 68.
constexpr int k_band_top = 700;
constexpr int k_band_height = 68;
constexpr std::uint32_t k_band_colour = 0xFF203040u;
// The recharge strip's four frames, top to bottom.
constexpr std::uint32_t k_strip_colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
// The side of one square frame; four of them stacked make a strip of 20 by 80.
constexpr int k_strip_side = 20;

// The four animation rows match the strip's four frames. The position is the one the snapshot test
// expects for this button.
const std::string k_tip_with_position =
    "<tip type=\"default\" text_path=\"tip\" position=\"864; 712\" animation_rows=\"4\"/>";
const std::string k_tip_without_position =
    "<tip type=\"default\" text_path=\"tip\" animation_rows=\"4\"/>";

// Equal but for the blend's rounding, a step or two per channel.
bool near_colour(std::uint32_t shown, std::uint32_t expected) {
    // All four channels are compared, alpha included, as signed numbers so that the difference may
    // go either way. For an expected 0x20, the values 0x1E to 0x22 pass.
    for (int shift : {0, 8, 16, 24}) {
        const int a = static_cast<int>((shown >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (a - b > 2 || b - a > 2)
            return false;
    }
    return true;
}

// The tip's node is passed in whole, so a test can leave out its position. The text must end with
// the closing interface tag, because set_interface inserts the panel just before it.
std::string interface_node(const std::string& tip) {
    return "<interface position=\"0; " + std::to_string(k_band_top) +
           "\" background=\"data/Gui/backgrounds/test_band\">"
           "<menu type=\"default\" text_path=\"menu\"/>"
           "<campaign type=\"default\" text_path=\"campaign\"/>"
           "<restart type=\"default\" text_path=\"restart\"/>" +
           tip +
           "<close_dyn_obj type=\"default\" text_path=\"close\" offset=\"8; 4\"/>"
           "<time position=\"600; 10\" color=\"250; 240; 200\">"
           "<font id=\"menu/buttons/default/font\"/></time>"
           "<score position=\"600; 40\" color=\"250; 240; 200\">"
           "<font id=\"menu/buttons/default/font\"/></score>"
           // The task list has room for the field's elements: only shown elements are hinted.
           "<tasks_list><task_list_common_params position=\"300; 704\" dimensions=\"280; 60\" "
           "rows_num=\"3\" cols_num=\"2\" element_ly_type=\"const\" element_ly_const=\"18\" "
           "elements_col_placing_type=\"with_interval\" elements_interval_y=\"3\"/>"
           "<elements_font id=\"menu/buttons/default/font\"/></tasks_list>"
           "</interface>";
}

// A test calls level() once, then draws frames with frame() or shown_frame() and reads the result
// from the picture, the buttons or the display's private part. A frame only advances the display,
// while run_one_step() and step() drive more than that.
class InterfaceTest : public gui_test::DesktopTest {
protected:
    // The pictures have to be on disk before level() starts the game with a skin that names them.
    void SetUp() override {
        DesktopTest::SetUp();
        put_pictures();
        set_common_skin("<interface><rectangle_for_coins p0=\"20; 20\" p1=\"120; 20\" "
                        "p2=\"120; 60\"/></interface>");
    }

    // The tests' display node in place of the demo's, before the start.
    void set_interface(const std::string& tip) const {
        // Works on the skin file as plain text: cut out the old display node, keep its task-list
        // panel, and put the new node in the same place.
        const std::filesystem::path file = program() / "data/skin_en.xml";
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t begin = text.find("<interface");
        const std::string end_tag = "</interface>";
        const std::size_t end = text.find(end_tag, begin);
        // Covers a missing opening tag too, since a search that starts at npos finds nothing
        // either.
        ASSERT_NE(end, std::string::npos) << "the demo's skin has a display";
        // The demo's task-list panel stays.
        const std::size_t panel = text.find("<tasks_list", begin);
        const std::string panel_end = "</tasks_list>";
        const std::size_t panel_stop = text.find(panel_end, panel);
        // Fails also when the panel or its closing tag is missing, because npos is not less than
        // end, and when the panel lies behind the display's node.
        ASSERT_LT(panel_stop, end);
        std::string node = interface_node(tip);
        // The old panel goes in as the last child, right before the closing tag, so the node has
        // its own tasks_list and the demo's after it.
        node.insert(node.size() - end_tag.size(),
                    text.substr(panel, panel_stop + panel_end.size() - panel));
        // The replaced length counts the closing tag as well; without it the skin would end up
        // with two.
        text.replace(begin, end + end_tag.size() - begin, node);
        m_sandbox->write_file(file.string(), text);
        if (tip != k_tip_without_position)
            return;
        // The editable place of a button counts as the skin's too.
        const std::filesystem::path properties = program() / "data/properties_en.xml";
        std::string places = m_sandbox->read_file(properties.string());
        const std::size_t at = places.find("<tip");
        ASSERT_NE(at, std::string::npos);
        // The erased length runs from the opening of the tag through its closing mark: with the
        // tag at 10 and the mark at 50, 50 + 2 - 10 = 42 characters go.
        places.erase(at, places.find("/>", at) + 2 - at);
        m_sandbox->write_file(properties.string(), places);
    }

    // Started with the player, the field pushed as a campaign level.
    gui::GameDesktop& level(const std::string& tip = k_tip_with_position) {
        // The files are edited before start(). An assertion that fails in set_interface leaves
        // only that method, so the start still follows.
        set_interface(tip);
        start();
        gui::GameDesktop& desktop = pushed_level("field_action");
        // EXPECT is used because a fatal assertion can't stand in a function that returns a value.
        EXPECT_TRUE(desktop.interface());
        return desktop;
    }
    // Looked up afresh on each call. The display must exist, so this is for use after level().
    gui::Interface& hud() const { return *m_screen->desktop().interface(); }
    gui::InterfaceTestAccess::Impl& impl() const { return gui::InterfaceTestAccess::impl(hud()); }
    // The player is only checked, not asserted, and the reference is valid as long as the player
    // keeps its progress.
    zorva::game::core::CampaignProgressBase& progress() const {
        auto player = zorva::game::current_campaign_player();
        EXPECT_TRUE(player && player->progress());
        return *player->progress();
    }
    // Progress takes only a difference: from 10 to 30 it adds 20, and a smaller or negative target
    // adds a negative amount.
    void set_play_time(float seconds) const {
        progress().add_time(seconds - progress().play_time());
    }

    // One frame of the display into a cleared screen-sized picture.
    std::shared_ptr<Lumo::MemoryImage> frame(float dt) const {
        // The picture is cleared to zero, so a pixel that is still 0 later was not drawn by the
        // display. Nothing else draws into it.
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(1024, 768);
        image->clear();
        Lumo::Graphics g(image.get());
        hud().draw(g, dt, 0.0f);
        return image;
    }
    // The bits lie row by row, and the index is not checked, so x and y must be inside the
    // picture.
    static std::uint32_t pixel(const Lumo::MemoryImage& image, int x, int y) {
        return image.m_bits[static_cast<std::size_t>(y * image.get_width() + x)];
    }
    // The same, then the application's frame, which gives the buttons their sizes.
    void shown_frame() const {
        // The first draw decides which buttons are shown. The application's frame then gives them
        // the sizes that clicks, boxes and positions depend on.
        frame(0.0f);
        m_app->draw_dirty();
    }
    // The text the display last prepared, so a frame has to be drawn before it shows a change.
    std::wstring shown_time() const { return impl().time_spot.text(); }
    std::wstring shown_score() const { return impl().score_spot.text(); }

private:
    // The left 512 columns are opaque and the rest fully transparent, which the hit test and the
    // snapshot rely on.
    void put_pictures() const {
        auto band = ImageLib::Image::create(1024, k_band_height);
        for (int y = 0; y < k_band_height; ++y)
            for (int x = 0; x < 1024; ++x)
                band->m_bits[static_cast<std::size_t>(y * 1024 + x)] = x < 512 ? k_band_colour : 0u;
        write_picture("data/Gui/backgrounds/test_band.png", *band);
        auto strip = ImageLib::Image::create(k_strip_side, k_strip_side * 4);
        // The whole-number division picks the frame: rows 0 to 19 are the first, row 25 gives 25 /
        // 20 = 1, the second.
        for (int y = 0; y < k_strip_side * 4; ++y)
            for (int x = 0; x < k_strip_side; ++x)
                strip->m_bits[static_cast<std::size_t>(y * k_strip_side + x)] =
                    k_strip_colours[y / k_strip_side];
        write_picture("data/Gui/Buttons/tip-progress.png", *strip);
    }
    void write_picture(const std::string& relative, const ImageLib::Image& image) const {
        const std::filesystem::path file = program() / relative;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(ImageLib::write_png(file.string(), image));
    }
};

// The first part covers the format of the text, the second the speed at which the shown time
// catches up.
TEST_F(InterfaceTest, TheClockRunsUpToThePlayTimeAtItsRateAndShowsEveryDigitOfTheHours) {
    level();
    struct Case {
        float play_time;
        std::vector<std::wstring> frames; // one frame of dt 1 each
    };
    // 3909 seconds are 3600 + 300 + 9, so 01:05:09, and 360000 / 3600 makes 100 hours with three
    // digits. A negative time is shown as zero.
    const Case cases[] = {
        {3909.0f, {L"01:05:09"}},    {9.0f, {L"00:00:09"}},  {3725.0f, {L"01:02:05"}},
        {360000.0f, {L"100:00:00"}}, {-5.0f, {L"00:00:00"}}, // a damaged progress file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play_time);
        // With -1 the next frame takes over the play time at once. Otherwise the clock would creep
        // from the previous case's time at its limited rate.
        impl().shown_time = -1.0f;
        set_play_time(c.play_time);
        for (const std::wstring& shown : c.frames) {
            frame(1.0f);
            EXPECT_EQ(shown_time(), shown);
        }
        // The negative case shows zero on the clock but stays -5 in the progress.
        EXPECT_EQ(progress().play_time(), c.play_time) << "the stored time is kept";
    }

    impl().shown_time = -1.0f;
    set_play_time(10.0f);
    frame(1.0f);
    EXPECT_EQ(shown_time(), L"00:00:10");
    // From 10 the clock needs four frames of one second to gain 20 at five a second. The fifth
    // frame shows that it stops there.
    set_play_time(30.0f);
    std::vector<std::wstring> shown;
    for (int i = 0; i < 5; ++i) {
        frame(1.0f);
        shown.push_back(shown_time());
    }
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"00:00:15", L"00:00:20", L"00:00:25", L"00:00:30",
                                                L"00:00:30"}))
        << "five seconds per second, never past the play time";
}

// The score is read anew on each frame while the mission runs. Completing the mission freezes it
// at the last one shown, 250, although the level's record moves on to 900.
TEST_F(InterfaceTest, TheScoreFollowsTheLevelWhileTheMissionRunsAndStaysAfterIt) {
    gui::GameDesktop& desktop = level();
    ASSERT_TRUE(desktop.game().mission());
    auto& info = progress().level_info(desktop.level_id());
    // A reference into the progress, so writing to it is all that is needed for the display to see
    // a new score.
    info.score = 120;
    frame(0.0f);
    EXPECT_EQ(shown_score(), L"Score: 120");
    info.score = 250;
    frame(0.0f);
    EXPECT_EQ(shown_score(), L"Score: 250");
    desktop.game().mission()->do_complete();
    info.score = 900;
    frame(0.0f);
    EXPECT_EQ(shown_score(), L"Score: 250") << "the completed mission's score stays";
}

// The same spot is pressed twice, once with a full charge and once with half, to show that a press
// gives either a hint or the tooltip and not both.
TEST_F(InterfaceTest, AChargedTipIsUsedByAPressAndAChargingOneShowsWhyNot) {
    gui::GameDesktop& desktop = level();
    std::vector<logic::TaskElementActions> hints;
    // Takes the place of the desktop's hint handler and records the elements instead. It refers to
    // the local vector, so it must not be called after the test ends.
    gui::GameDesktopTestAccess::impl(desktop).m_on_use_hint =
        [&](const logic::TaskElementActions& elements) { hints.push_back(elements); };
    ASSERT_TRUE(hud().tip_button());
    // The task-list panel shows the list's elements within a few steps.
    for (int i = 0; i < 20 && hud().task_elements_count() == 0; ++i)
        run_one_step();
    // Only shown elements are hinted, so without any in the panel the press below would prove
    // nothing.
    ASSERT_GT(hud().task_elements_count(), 0u);
    ASSERT_TRUE(desktop.game().tip_ready());
    shown_frame();
    EXPECT_TRUE(hud().tip_button()->enabled());
    // The box is read after shown_frame(), because the button has no size before it. The centre is
    // kept for the second press.
    const zorva::math::Box2<int> tip = hud().tip_button_box();
    const int x = (tip.left + tip.right) / 2;
    const int y = (tip.top + tip.bottom) / 2;
    click_at(x, y);
    ASSERT_EQ(hints.size(), 1u) << "one press, one hint";
    EXPECT_FALSE(hints[0].empty()) << "the game's choice of an element";
    // Walks the desktop's current renderers on each call and keeps the last tooltip found, or null
    // when there is none.
    const auto shown_tooltip = [&desktop] {
        std::shared_ptr<gui::TooltipRenderer> shown;
        for (const auto& renderer : desktop.renderers())
            if (auto tooltip = std::dynamic_pointer_cast<gui::TooltipRenderer>(renderer))
                shown = tooltip;
        return shown;
    };
    EXPECT_EQ(shown_tooltip(), nullptr);

    // Half a charge is taken from a full one. The frame after it is what disables the button.
    desktop.game().add_tip_progress(-0.5f);
    frame(0.0f);
    EXPECT_FALSE(hud().tip_button()->enabled()) << "charging and not for sale";
    click_at(x, y);
    // The count is still the one from the first press, so the disabled button gave no second hint.
    EXPECT_EQ(hints.size(), 1u);
    const auto tooltip = shown_tooltip();
    ASSERT_TRUE(tooltip) << "the press shows the tip's tooltip";
    EXPECT_EQ(tooltip->text(), L"The tip is not ready yet");
}

// A missing position removes the button but not the drawing of the charge, which falls back to the
// screen's corner.
TEST_F(InterfaceTest, WithoutAPositionThereIsNoTipButtonYetTheRechargeIsDrawn) {
    gui::GameDesktop& desktop = level(k_tip_without_position);
    EXPECT_EQ(hud().tip_button(), nullptr);
    EXPECT_EQ(hud().tip_button_box(), zorva::math::Box2<int>());
    // A quarter charged: the second frame of the strip, at the spot's place (0, 0).
    desktop.game().add_tip_progress(-0.75f);
    const auto image = frame(0.0f);
    // A charge of 0.25 over four frames gives 0.25 * 4 = 1, the green second frame. The point 5, 5
    // lies well inside its 20 by 20 pixels.
    EXPECT_TRUE(near_colour(pixel(*image, 5, 5), k_strip_colours[1])) << pixel(*image, 5, 5);
    // The press lands right of and below 864, 712, where the skin with a position puts the button.
    click_at(940, 734);
    EXPECT_EQ(screens().tooltip(), nullptr) << "no tip button, no tip tooltip";
}

// The display asks its listeners in every shown frame and keeps no answer for the next one.
TEST_F(InterfaceTest, ACampaignListenerThatAnswersNoDisablesTheButtonForThatFrameOnly) {
    level();
    bool refuse = true;
    int asked = 0;
    listen(logic::k_campaign_button_allowed, [&](logic::GameAction& action) {
        ++asked;
        // The action carries a value that the listener may change. It starts as allowed: left
        // alone in the second frame, it gives an enabled button.
        if (auto enabled = action.data<logic::GameActionData_Value<bool>>())
            if (refuse)
                enabled->value = false;
    });
    frame(0.0f);
    EXPECT_EQ(asked, 1) << "once per shown frame";
    EXPECT_FALSE(hud().campaign_button()->enabled());
    refuse = false;
    frame(0.0f);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(hud().campaign_button()->enabled());
}

// Three reasons for not being shown are tried in turn: the cleared flag, another plane and an
// empty level id. One counter runs through them all, to show that hidden frames ask nothing.
TEST_F(InterfaceTest, WhileNotShownTheButtonsHideAndNothingIsDrawnOrAsked) {
    gui::GameDesktop& desktop = level();
    int asked = 0;
    listen(logic::k_campaign_button_allowed, [&](logic::GameAction&) { ++asked; });
    frame(0.0f);
    ASSERT_TRUE(hud().campaign_button()->visible());
    ASSERT_EQ(asked, 1);
    // Relies on frame() clearing the picture: a single pixel other than 0 means that something was
    // drawn.
    const auto all_clear = [](const Lumo::MemoryImage& image) {
        for (std::int64_t i = 0; i < std::int64_t{1024} * 768; ++i)
            if (image.m_bits[static_cast<std::size_t>(i)] != 0u)
                return false;
        return true;
    };
    // Reads the buttons at the time of the call, and is true only when all four are hidden.
    const auto hidden_buttons = [&] {
        return !hud().campaign_button()->visible() && !hud().tip_button()->visible() &&
               !impl().menu_button.visible() && !impl().restart_button.visible();
    };
    {
        SCOPED_TRACE("the visible flag cleared");
        hud().set_visible(false);
        EXPECT_TRUE(all_clear(*frame(1.0f)));
        EXPECT_TRUE(hidden_buttons());
        // The panel's first entry, still fading in, holds its alpha while hidden.
        ASSERT_GT(hud().task_elements_count(), 0u);
        const int fading = hud().task_element_alpha(0);
        // The entry must still be fading. At a full 255 an unchanged value would not show that the
        // panel waits.
        ASSERT_LT(fading, 255);
        // Ten updates of 0.1 give the fade a whole second in which it could have gone on.
        for (int i = 0; i < 10; ++i)
            desktop.update_renderers(0.1f);
        EXPECT_EQ(hud().task_element_alpha(0), fading) << "the task-list panel waits";
        hud().set_visible(true);
    }
    {
        SCOPED_TRACE("plane 1");
        // The display belongs to plane 0 here: it is hidden on plane 1 although its visible flag
        // is set.
        desktop.game().set_plane_index(1);
        EXPECT_TRUE(all_clear(*frame(1.0f)));
        EXPECT_TRUE(hidden_buttons());
        // The plane's objects are new ones: the panel starts over once it is shown again.
        EXPECT_EQ(hud().task_elements_count(), 0u);
        desktop.game().set_plane_index(0);
    }
    // The one call is from the first frame; the two hidden frames since then added none.
    EXPECT_EQ(asked, 1) << "k_campaign_button_allowed only in shown frames";
    {
        SCOPED_TRACE("an empty level id");
        // A display built over a desktop that has no level id reports not shown without being
        // drawn.
        gui::Interface outside(loose_desktop(""), session());
        EXPECT_FALSE(outside.is_shown());
    }
    // With the flag set again and plane 0 back, one frame is enough to bring buttons back.
    frame(0.0f);
    EXPECT_FALSE(hidden_buttons());
}

TEST_F(InterfaceTest, WithoutAWindowObjectTheCloseButtonIsHidden) {
    level();
    // Shown by hand first, so that the frame has something to hide.
    impl().close_button.set_visible(true);
    frame(0.0f);
    EXPECT_FALSE(impl().close_button.visible());
}

// A window object over the field's box picture: the corners of a larger frame picture (a border
// of 3 pixels round a transparent middle) drawn over its box, the close button inside the box's
// top right corner by the skin's offset (8, 4).
TEST_F(InterfaceTest, AWindowObjectIsFramedAndGetsTheCloseButtonAtItsTopRightCorner) {
    constexpr std::uint32_t k_frame_colour = 0xFFE0A020u;
    constexpr int k_frame_side = 100;
    auto frame_picture = ImageLib::Image::create(k_frame_side, k_frame_side);
    for (int y = 0; y < k_frame_side; ++y)
        for (int x = 0; x < k_frame_side; ++x) {
            // The distance to the nearest edge decides: at 50, 2 it is 2, so border; at 50, 50 it
            // is 49, so clear.
            const bool border = std::min({x, y, k_frame_side - 1 - x, k_frame_side - 1 - y}) < 3;
            frame_picture->m_bits[static_cast<std::size_t>(y * k_frame_side + x)] =
                border ? k_frame_colour : 0u;
        }
    const std::filesystem::path frame_file = program() / "data/gui/backgrounds/dyn_obj_frame.png";
    std::filesystem::create_directories(frame_file.parent_path());
    ASSERT_TRUE(ImageLib::write_png(frame_file.string(), *frame_picture));
    gui::GameDesktop& desktop = level();
    logic::Game& game = desktop.game();
    auto data = std::make_shared<logic::DynamicObjData>();
    data->name = zorva::BasicStrDup("window");
    // Checks that the frame picture can be had. Its file therefore has to be written earlier in
    // the test.
    ASSERT_TRUE(data->frame());
    // Registered under the same name that the object gets as its data id below, and before the
    // object is made.
    game.objs_data_manager()->data()->objs[data->name] = data;
    auto window = std::make_shared<logic::DynamicObj>();
    window->set_obj_data_id(data->name);
    window->set_id("window_1");
    // One state is enough: the field's box picture, visible at 600, 200 and marked for a window of
    // its own.
    logic::DynObjState state;
    state.presentation_name = zorva::BasicStrDup("box");
    state.position = logic::Position(0, 0, {600.0f, 200.0f}, 1, true);
    state.separate_window = true;
    window->set_states({state});
    game.add_obj(window);
    ASSERT_TRUE(window->shape());
    // The object's renderer places its shape once it has drawn.
    {
        Lumo::MemoryImage scene;
        scene.Create(1024, 768);
        Lumo::Graphics g(&scene);
        for (int i = 0; i < 3; ++i) {
            step();
            desktop.draw_scene(g, true, true);
        }
    }
    const zorva::math::Box2<int> box = zorva::math::to_int_box(window->shape()->box());
    // With more than 24 pixels each way, the point 10 pixels in from the left and bottom edges
    // stays clear of the 3-pixel border on every side.
    ASSERT_GT(box.right - box.left, 24);
    ASSERT_GT(box.bottom - box.top, 24);
    game.set_dyn_obj_in_separate_window(window);

    // Two draws are needed: the button's place depends on its width, which it gets only with the
    // application's frame, so the second draw is the one that is checked.
    shown_frame();
    const std::shared_ptr<Lumo::MemoryImage> drawn = frame(0.0f);
    zorva::lumo::Control& close = impl().close_button;
    EXPECT_TRUE(close.visible());
    ASSERT_GT(close.dimensions().width, 0);
    // The right edges are kept 8 apart: with the box's right at 700 and a button 30 wide, x is 700
    // - 8 - 30 = 662.
    EXPECT_EQ(close.position(),
              (zorva::math::Point2<int>{box.right - 8 - close.dimensions().width, box.top + 4}));
    EXPECT_TRUE(gui_test::write_look_picture("interface_window_frame.png", drawn->m_bits.get(),
                                             drawn->get_width(), drawn->get_height()));
    // Both points lie within the 3-pixel border, one at the top left corner and one at the bottom
    // right, so the frame must reach both ends of the box.
    for (const auto& [x, y] :
         {std::pair{box.left + 1, box.top + 1}, std::pair{box.right - 2, box.bottom - 2}})
        EXPECT_TRUE(near_colour(pixel(*drawn, x, y), k_frame_colour)) << x << ", " << y;
    // Only the display draws into this picture, so the box's own image from the scene is not in it
    // and 0 means that no frame pixel was put there.
    EXPECT_EQ(pixel(*drawn, box.left - 2, box.top - 2), 0u) << "nothing outside the box";
    EXPECT_EQ(pixel(*drawn, box.left + 10, box.bottom - 10), 0u) << "the frame's middle is clear";

    // Once the object has left its window, the next frame hides the button again.
    game.reset_dyn_obj_in_separate_window(window.get());
    frame(0.0f);
    EXPECT_FALSE(close.visible());
}

TEST_F(InterfaceTest, TheBackgroundsPixelsAnswerTheHitTestAndTheSnapshotHoldsTheButtons) {
    level();
    EXPECT_EQ(hud().rect(),
              zorva::math::Box2<int>(0, k_band_top, 1024, k_band_top + k_band_height));
    // Both points are in the same row of the band and differ only in its halves: x 100 is below
    // 512, x 900 above. The third is at y 699, one row outside.
    EXPECT_TRUE(hud().hit_test({100, k_band_top + 10})) << "opaque";
    EXPECT_FALSE(hud().hit_test({900, k_band_top + 10})) << "transparent";
    EXPECT_FALSE(hud().hit_test({100, k_band_top - 1})) << "above the band";

    shown_frame();
    const std::shared_ptr<Lumo::MemoryImage> snapshot = hud().snapshot();
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->get_width(), 1024);
    // The snapshot begins at the screen's top and not at the band's, so screen coordinates can be
    // used in it unchanged.
    ASSERT_EQ(snapshot->get_height(), k_band_top + k_band_height);
    EXPECT_TRUE(gui_test::write_look_picture("interface_snapshot.png", snapshot->m_bits.get(),
                                             snapshot->get_width(), snapshot->get_height()));
    // The point lies 5 pixels left of the campaign button, where the band itself shows.
    EXPECT_TRUE(near_colour(pixel(*snapshot, 175, k_band_top + 30), k_band_colour)) << "the band";
    EXPECT_EQ(pixel(*snapshot, 700, k_band_top + 60), 0u) << "its transparent half";
    // The demo's properties place the buttons along the band.
    const struct {
        zorva::lumo::Control* button;
        zorva::math::Point2<int> at;
    } buttons[] = {{&impl().menu_button, {10, 712}},
                   {hud().campaign_button(), {180, 712}},
                   {&impl().restart_button, {700, 712}},
                   {hud().tip_button(), {864, 712}}};
    // The places are compared with the screen positions, and the picture is then looked at in the
    // middle of each button, which needs the sizes from shown_frame().
    for (const auto& [button, place] : buttons) {
        const zorva::math::Point2<int> at = button->position();
        EXPECT_EQ(at, place);
        const zorva::math::Dimensions2<int> size = button->dimensions();
        ASSERT_GT(size.width, 0);
        const std::uint32_t shown = pixel(*snapshot, at.x + size.width / 2, at.y + size.height / 2);
        // Both checks are needed. Over the transparent half, where the restart and tip buttons
        // are, an undrawn button leaves 0; over the opaque half, with the menu and campaign
        // buttons, it leaves the band's colour.
        EXPECT_NE(shown, 0u) << "a button at " << at.x << ", " << at.y;
        EXPECT_FALSE(near_colour(shown, k_band_colour)) << "a button at " << at.x << ", " << at.y;
    }
}

} // namespace
