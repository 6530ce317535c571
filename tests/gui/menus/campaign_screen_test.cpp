// The campaign map over the fixture campaign: its level buttons (one per active level, one for a
// shared name, brought up to date when the chapter changes), their fade, sounds and clicks, the
// tooltips with the objects-left line of a saved game, the chapter's background and animation
// loaded on the map's task while the map steps, the end of the campaign, game action 73, the
// back, diary and Escape commands, and the invitation text.
#include "gui/menus/campaign_map_fixture.h"

#include "Core/session/Session.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/DiaryScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/OptionsScreen.h"
#include "gui/screens/push_screen.h"
#include "lib/controls/ControlsArray.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/effects/ChangeScreenEffect.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/picture.h"
#include "lumo/spots/TextSpot.h"
#include "platform/ddraw/desktop.h"
#include "zorva/io/files/FStream.h"
#include "zorva/log_capture.h"

#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::BasicStrDup;

// The images the displays are given, noted when a thread other than the watcher made one.
class ImagesMadeElsewhere {
public:
    // The constructing thread becomes the watcher, so build this on the test's own thread. The
    // counts are zeroed before the observer goes in, so images made earlier are not counted.
    ImagesMadeElsewhere() {
        std::lock_guard<std::mutex> guard(s_lock);
        s_watcher = std::this_thread::get_id();
        s_here = s_elsewhere = 0;
        Lumo::testing::set_image_made_observer(&ImagesMadeElsewhere::note);
    }
    // Takes the observer out again, so images made after the watcher's scope no longer change the
    // counts.
    ~ImagesMadeElsewhere() { Lumo::testing::set_image_made_observer(nullptr); }
    ImagesMadeElsewhere(const ImagesMadeElsewhere&) = delete;
    ImagesMadeElsewhere& operator=(const ImagesMadeElsewhere&) = delete;

    int here() const {
        std::lock_guard<std::mutex> guard(s_lock);
        return s_here;
    }
    int elsewhere() const {
        std::lock_guard<std::mutex> guard(s_lock);
        return s_elsewhere;
    }

private:
    // Called on whichever thread made the image, hence the lock. The conditional yields one of the
    // two counters itself, not a copy, so the increment lands in the shared count.
    static void note(const Lumo::DDImage&) {
        std::lock_guard<std::mutex> guard(s_lock);
        ++(std::this_thread::get_id() == s_watcher ? s_here : s_elsewhere);
    }

    // All state is static because the observer is a plain function with no object to reach. Two
    // watchers alive at once would therefore share the counts, and the first to go would remove
    // the observer for both.
    static inline std::mutex s_lock;
    static inline std::thread::id s_watcher;
    static inline int s_here = 0;
    static inline int s_elsewhere = 0;
};

// Holds the map's loading task before it reads anything until the test lets it go, noting the
// thread it ran on; the wait ends at the thread-wait limit so that a failing test cannot hang.
class HeldLoad {
public:
    HeldLoad() {
        // The hook keeps a pointer to this object, so the object must outlive each load that can
        // still enter the hook; this is also why copying is deleted.
        gui::testing::set_map_load_hook([this] {
            std::unique_lock<std::mutex> guard(m_lock);
            m_thread = std::this_thread::get_id();
            m_entered = true;
            m_changed.notify_all();
            // Waiting gives up the lock, so entered(), thread() and release() can be called
            // meanwhile. The predicate is tested first: a load that arrives after the release
            // passes straight through.
            m_changed.wait_for(guard, lumo_test::k_thread_wait_limit,
                               [this] { return m_released; });
        });
    }
    ~HeldLoad() {
        // Released first, so a task still waiting in the hook wakes before the hook is taken away,
        // also when a failed assertion leaves the test early.
        release();
        gui::testing::set_map_load_hook({});
    }
    HeldLoad(const HeldLoad&) = delete;
    HeldLoad& operator=(const HeldLoad&) = delete;

    bool entered() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entered;
    }
    // Gives the empty thread id until the task has entered, which would differ from the test's
    // thread too. Wait for entered() before comparing.
    std::thread::id thread() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_thread;
    }
    // The flag is not set back, so one release opens the hook for the rest of this object's life.
    // The notification wakes the task before its time limit.
    void release() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
    std::thread::id m_thread;
};

class CampaignScreenTest : public gui_test::CampaignMapTest {
protected:
    // Each button as "name=level id", in the map's own order, so one comparison checks the
    // picture's name, the level it stands for and the sequence. Needs m_map to be set.
    std::vector<std::string> button_names() {
        std::vector<std::string> names;
        for (const auto& made : m_map->level_buttons())
            names.push_back(made->name() + "=" + made->level_id().str());
        return names;
    }
    // The same for the location controls, which follow the buttons until add_location gives the
    // map locations of its own.
    std::vector<std::string> location_names() const {
        std::vector<std::string> names;
        for (const auto& location : m_map->location_controls())
            names.push_back(location->location_name().str());
        return names;
    }
    // The lines of the button's tooltip, with the mouse resting on the button.
    std::vector<std::wstring> tooltip_lines(gui::LevelButton& level) {
        // Five pixels in from the corner lies well inside the fixture's 40 by 30 pictures. The
        // step afterwards lets the screen notice the mouse before the tooltip is asked for.
        const auto at = level.screen_position();
        move_mouse(at.x + 5, at.y + 5);
        run_one_step();
        std::vector<std::wstring> lines;
        const auto tooltip = std::dynamic_pointer_cast<zorva::lumo::Tooltip>(level.tooltip());
        if (!tooltip)
            return lines;
        // Lines are the StaticText controls of the tooltip's array, in array order; other controls
        // are passed over. An empty result thus means no tooltip, no array or no texts.
        const auto array =
            std::dynamic_pointer_cast<zorva::game::lib::ControlsArray>(tooltip->content());
        if (array)
            for (const auto& control : array->controls())
                if (auto text = std::dynamic_pointer_cast<zorva::lumo::StaticText>(control))
                    lines.push_back(text->text());
        // The mouse is moved off and a step taken, so that the next call begins with no button
        // hovered.
        move_mouse(1000, 10);
        run_one_step();
        return lines;
    }
    // Game action 81, as the runner sends it when a game level is won.
    void send_level_won() const {
        // Goes through the session's sender, so a map need not be on the screen to hear it: some
        // tests send it to a map that was built but not pushed.
        logic::GameAction won(logic::k_level_won);
        session().packet_sender().send_packet(won);
    }
    // One pixel is enough because the backgrounds are solid colours. Zero stands for no readable
    // image and cannot be mistaken for a fixture colour, as those are all opaque and have 0xFF in
    // the top byte.
    std::uint32_t background_pixel() const {
        const auto image = std::dynamic_pointer_cast<Lumo::MemoryImage>(m_map->background());
        return image && image->GetBits() ? image->GetBits()[0] : 0u;
    }
    // Null when the top screen is of another type, so it serves both as a check and as access to
    // the screen.
    template <class S>
    S* top() const {
        return dynamic_cast<S*>(screens().top_screen());
    }
    // The fixture's campaign with the first chapter starting its second level by itself.
    void put_campaign_with_start_level() const {
        // Puts the attribute right behind the chapter's opening tag name and writes the changed
        // copy over the one SetUp placed. Call it before start().
        std::string xml = read(fixture("campaign.xml"));
        const std::string chapter = "<chapter0 ";
        xml.insert(xml.find(chapter) + chapter.size(), "start_level_auto=\"1\" ");
        m_sandbox->write_file((program() / "data/logic/levels/campaign.xml").string(), xml);
    }
    // Every screen above the map popped.
    void back_to_map() {
        for (int guard = 0; guard < 10 && screens().top_screen() != m_map.get(); ++guard) {
            settle();
            controller().pop_screen();
            settle();
        }
        ASSERT_EQ(screens().top_screen(), m_map.get());
    }
    // Completes both levels of the first chapter and then the three of the second, so no level
    // remains active afterwards.
    void complete_all() const {
        for (const char* level : {"0;0", "0;1", "1;0", "1;1", "1;2"})
            complete(level);
    }
    // The manifest's line of the resource of that id gone, before the start.
    void remove_start_up_resource(const std::string& id) const {
        const fs::path manifest = program() / "data/resources.xml";
        std::string text = read(manifest);
        // The closing quote is part of the search, so an id that merely begins with this one does
        // not match.
        const std::size_t at = text.find("id=\"" + id + "\"");
        ASSERT_NE(at, std::string::npos) << id;
        // Erases from the '<' before the id through the '>' after it. In <a id="x"/> the '<' is at
        // 0 and the '>' at 10, so 10 + 1 - 0 = 11 characters go, the whole tag. This fits a
        // resource written as a single tag.
        const std::size_t begin = text.rfind('<', at);
        text.erase(begin, text.find('>', at) + 1 - begin);
        m_sandbox->write_file(manifest.string(), text);
    }
};

TEST_F(CampaignScreenTest, OneButtonPerActiveLevelAndOneForLevelsSharingAName) {
    start();
    pushed_map();
    // Both levels of the first chapter are active at once, so each has its button before anything
    // is completed.
    EXPECT_EQ(button_names(), (std::vector<std::string>{"mill=0;0", "hut=0;1"}));
    EXPECT_EQ(location_names(), (std::vector<std::string>{"0;0", "0;1"}));
    EXPECT_EQ(m_map->location_title(*m_map->location_controls()[0]), L"The mill, first visit");
    for (const auto& made : m_map->level_buttons())
        EXPECT_TRUE(made->shown());

    // The second chapter: the tower stands for its first and third levels.
    complete("0;0");
    complete("0;1");
    // Completing a level changes the progress but not the map's controls; the buttons follow when
    // this is called.
    m_map->update_level_buttons();
    // Level 1;2 is active as well but shares the tower with 1;0, so the earlier level gets the
    // button and three levels give two buttons.
    EXPECT_EQ(button_names(), (std::vector<std::string>{"tower=1;0", "bridge=1;1"}));
    EXPECT_EQ(location_names(), (std::vector<std::string>{"1;0", "1;1"}));
    complete("1;0");
    m_map->update_level_buttons();
    // With 1;0 done the active levels are 1;1 and 1;2 in that order, so the bridge now comes first
    // and the tower carries 1;2.
    EXPECT_EQ(button_names(), (std::vector<std::string>{"bridge=1;1", "tower=1;2"}))
        << "the tower comes back for the level still active";
    // An owner's locations stand for the buttons'.
    m_map->add_location(BasicStrDup("A"));
    // The single added location replaces both level locations in the list instead of joining them.
    EXPECT_EQ(location_names(), (std::vector<std::string>{"A"}));
}

TEST_F(CampaignScreenTest, AButtonFadesInSoundsOnceOpaqueAndItsAnimationTakesTheClick) {
    // A local object with a destructor, so the render target is released on each way out of the
    // test, including a failed ASSERT that returns early.
    struct ReleaseTarget {
        ~ReleaseTarget() { zorva::lumo::a3d::release_pixel_test_target(); }
    } release_target;
    Lumo::init_triangle_drawers();
    // A column below the mill's picture, in its normal and active states, of black texels.
    ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/Gui/Buttons/Levels/t.png", 2, 1,
                                              0xFF000000u));
    // Both states get the same column: the button is in its active state while the mouse is on it,
    // and that is when the click is tested.
    for (const char* state : {"normal", "active"}) {
        zorva::lumo::a3d::Animation column;
        auto& mesh = a3d_test::add_mesh(column, a3d_test::make_texture(2, 1));
        a3d_test::add_square(mesh, 0, 0, 10, -100);
        zorva::io::OFStream out;
        const std::string file =
            (program() / ("data/Gui/Buttons/Levels/mill-" + std::string(state) + ".a3d")).string();
        ASSERT_TRUE(out.open(file.c_str(), 0x12, 13));
        column.write(out);
    }
    add_to_skin("<campaign><level-button><mill><active><animation_3d position=\"0; 0\"/>"
                "</active></mill></level-button></campaign>");
    // The press and the release have sounds of their own; the cursor's others are missing.
    for (const char* state : {"selected", "activated"})
        m_sandbox->write_file(
            (program() / ("data/gui/sound/level_button_" + std::string(state) + ".ogg")).string(),
            "OggS");
    start();
    gui_test::RecordedSounds sounds;
    pushed_map();
    gui::LevelButton& mill = button(0);
    // Sums the press and the release, so one complete click with sound counts 2 and a silent one
    // 0.
    const auto level_sounds = [&] {
        return sounds.played("level_button_selected") + sounds.played("level_button_activated");
    };

    // Single levels: the clicks play sounds but no level.
    zorva::game::current_campaign_player()->set_game_mode(1);
    // About half of the fade: alpha must be strictly between its two ends, which rules out both a
    // button that has not started and one that appears at once.
    run_seconds(0.5f);
    EXPECT_GT(mill.alpha(), 0);
    EXPECT_LT(mill.alpha(), 255);
    click_at(120, 210);
    // Takes the mouse off the button and lets a step pass before the sounds are counted, so the
    // click is fully dealt with and the next one starts from an unhovered button.
    move_mouse(1000, 10);
    run_one_step();
    EXPECT_EQ(level_sounds(), 0) << "no sound while the button fades in";
    // Together with the first 0.5 this makes 1.1 seconds, a little over the one-second fade, so
    // the rounding of steps does not matter.
    run_seconds(0.6f);
    EXPECT_EQ(mill.alpha(), 255) << "opaque after a second";
    click_at(120, 210);
    move_mouse(1000, 10);
    run_one_step();
    // One for the press and one for the release. The silent click during the fade added nothing.
    EXPECT_EQ(level_sounds(), 2);
    EXPECT_TRUE(progress().level_id_curr().empty()) << "game mode 1: the click does nothing";

    // The campaign mode: a transparent pixel beside the column takes no click, the column does.
    zorva::game::current_campaign_player()->set_game_mode(0);
    // The click at y 210 hit the 30-pixel-high picture, so the picture ends by 240 at the latest.
    // At 280 just the animation can take the click: x 105 meets the column, 125 misses it.
    click_at(125, 280);
    EXPECT_TRUE(progress().level_id_curr().empty());
    click_at(105, 280);
    EXPECT_EQ(progress().level_id_curr(), BasicStrDup("0;0")) << "the runner started the level";
    // The level's sounds load on the loader's thread into the recorded sounds' manager.
    join_loader();
}

TEST_F(CampaignScreenTest, TheTooltipNamesTheLevelAndCountsWhatItsSavedGameLeavesToFind) {
    start();
    // A saved game of the first level with both task elements, the ring's taken: a click on it
    // as a player takes it.
    {
        // The desktop reference is valid while its screen lives, so the block ends its use before
        // m_screen is reset and the map takes over.
        gui::GameDesktop& desktop = pushed_level("0;0");
        settle();
        click_at(285, 300);
        for (int i = 0; i < 5; ++i)
            run_one_step();
        // Guards the expected count below: if the click had missed the ring, the saved game would
        // leave 2 objects instead of 1.
        ASSERT_FALSE(desktop.game().find_obj(BasicStrDup("ring"))) << "the ring taken";
        // Saved while the level is still on the screen, before the pop takes it away.
        Access::impl(desktop).save_level_game();
        controller().pop_screen();
        settle();
        m_screen.reset();
    }
    std::string native = session().saved_game_path(BasicStrDup("0;0"));
    // The session gives the path with backslashes; they are turned so that the filesystem library
    // sees directories and not one long file name.
    std::replace(native.begin(), native.end(), '\\', '/');
    const fs::path saved_game = native;
    ASSERT_TRUE(fs::exists(saved_game));
    // The whole file is kept in memory because the cases below delete and rewrite it, one of them
    // with the first half alone.
    const std::string whole = read(saved_game);
    pushed_map();
    // Two task elements less the ring taken leave 1. A level without a saved game gives -1, which
    // keeps it apart from one with 0 left.
    EXPECT_EQ(gui::CampaignScreen::objects_left(BasicStrDup("0;0")), 1);
    EXPECT_EQ(gui::CampaignScreen::objects_left(BasicStrDup("0;1")), -1) << "no saved game";

    struct Case {
        const char* what;
        std::string saved; // the saved game's bytes; empty for none
        std::int32_t action;
        std::vector<std::wstring> mill;
    } const cases[] = {
        {"the saved game", whole, 0, {L"The mill, first visit", L"1 objects left"}},
        {"a cut copy", whole.substr(0, whole.size() / 2), 0, {L"The mill, first visit"}},
        {"no saved game", "", 0, {L"The mill, first visit"}},
        {"no text for the next action", "", 1, {L"The mill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file, so the bytes of the case before cannot leak in. An empty
        // string in the table leaves it that way.
        fs::remove(saved_game);
        if (!c.saved.empty())
            m_sandbox->write_file(saved_game.string(), c.saved);
        // The level has one action, at index 0, whose text is the "first visit" line. Index 1 has
        // no text, and the tooltip falls back to the level's plain name.
        progress().level_info(BasicStrDup("0;0")).action_index_ = c.action;
        zorva::testing::LogCapture log;
        // Brings the tooltips up to date with the file and action index just set; it must come
        // after both changes.
        m_map->update_level_buttons();
        EXPECT_EQ(tooltip_lines(button(0)), c.mill);
        // The second level has no saved game in any case, so its tooltip must stay one line
        // whatever happens to the first.
        EXPECT_EQ(tooltip_lines(button(1)), (std::vector<std::wstring>{L"The hut"}));
    }
}

TEST_F(CampaignScreenTest, AWonLevelLoadsTheNextChapterOffTheMainThreadWhileTheMapSteps) {
    start();
    pushed_map();
    EXPECT_EQ(m_map->background_name(), "meadow");
    EXPECT_EQ(background_pixel(), gui_test::k_meadow_colour);
    EXPECT_EQ(m_map->chapter_animation_path(), "data/gui/map/meadow.a3d");
    EXPECT_TRUE(m_map->chapter_animation_playing());

    // Completing the levels makes the second chapter current but loads nothing yet. The load is
    // set off by the won-level action further down.
    complete("0;0");
    complete("0;1");
    // Built after the first chapter is in, so just the second chapter's images are counted, with
    // this thread as the one allowed to make them.
    ImagesMadeElsewhere images;
    // Compared as a difference later, since the first chapter's load has already raised the count.
    const int reads = gui::testing::map_background_reads();
    {
        // Holding the task makes the checks in this block certain: without it the load could
        // finish before the map had been seen stepping with the old background.
        HeldLoad held;
        send_level_won();
        // No steps are needed here, as the task reaches the hook on its own thread.
        ASSERT_TRUE(lumo_test::wait_until([&] { return held.entered(); })) << "the load's task";
        EXPECT_NE(held.thread(), std::this_thread::get_id());
        // The map steps on while its task is held: its buttons fade in.
        m_map->update_level_buttons();
        // Taken after the buttons were brought up to date, so it is the new chapter's button,
        // still fading in. Its alpha can rise only if the map steps.
        const float alpha = button(0).alpha();
        run_seconds(0.2f);
        EXPECT_GT(button(0).alpha(), alpha);
        EXPECT_TRUE(m_map->background_load_pending());
        EXPECT_EQ(background_pixel(), gui_test::k_meadow_colour) << "the old one until it is in";
        held.release();
        // Steps must run during this wait: the task does the reading, but the map takes the result
        // in on its own step, so waiting without stepping would run into the limit.
        ASSERT_TRUE(lumo_test::wait_until([&] { return !m_map->background_load_pending(); },
                                          [&] { run_one_step(); }))
            << "the load taken in";
    }
    EXPECT_EQ(m_map->background_name(), "forest");
    EXPECT_EQ(background_pixel(), gui_test::k_forest_colour);
    EXPECT_EQ(m_map->chapter_animation_path(), "data/gui/map/forest.a3d");
    EXPECT_TRUE(m_map->chapter_animation_playing());
    EXPECT_EQ(gui::testing::map_background_reads() - reads, 2) << "the picture and the animation";
    EXPECT_GT(images.here(), 0) << "the picture and the textures, made in the step";
    // Images belong to the step's thread. The loading task may read and decode, but one image made
    // there would fail this.
    EXPECT_EQ(images.elsewhere(), 0);

    // Twice in a row: the second finds the chapter loaded.
    const int before = gui::testing::map_background_reads();
    send_level_won();
    send_level_won();
    // Steps run until nothing is pending, so a load wrongly started by either action would have
    // been counted before the comparison.
    ASSERT_TRUE(lumo_test::wait_until([&] { return !m_map->background_load_pending(); },
                                      [&] { run_one_step(); }));
    EXPECT_EQ(gui::testing::map_background_reads(), before) << "nothing changed: nothing read";
}

TEST_F(CampaignScreenTest, TwoWonLevelsInARowLoadTheChapterOnce) {
    start();
    // Built but not pushed: the map hears the won levels all the same, and no step takes a load in
    // between the two actions.
    m_map = std::make_shared<gui::CampaignScreen>(screens());
    const int reads = gui::testing::map_background_reads();
    send_level_won();
    send_level_won();
    // Destroying the map must wait for its running load; otherwise the count below could be read
    // before both files had been. Two reads are one picture and one animation, so the second
    // action started no load of its own.
    m_map.reset();
    EXPECT_EQ(gui::testing::map_background_reads() - reads, 2);
}

// A level's screen over the map, which lets the map's held load go as it leaves: the load is
// still reading when the map comes back.
class ReleasingScreen : public gui::BasicScreen {
public:
    // Keeps a reference to the held load, so the HeldLoad must be declared before this screen and
    // live longer.
    ReleasingScreen(gui::ScreenSystem& system, HeldLoad& held)
        : BasicScreen(system, ""), m_held(held) {}

protected:
    // Releases the load at the moment the level's screen leaves, so the load is still unfinished
    // when the map begins to return.
    void on_deactivated() override {
        BasicScreen::on_deactivated();
        m_held.release();
    }

private:
    HeldLoad& m_held;
};

TEST_F(CampaignScreenTest, ALoadStartedUnderALevelIsInWhenTheMapComesBack) {
    start();
    pushed_map();
    complete("0;0");
    complete("0;1");
    HeldLoad held;
    controller().push_screen(std::make_shared<ReleasingScreen>(screens(), held));
    settle();
    // The load has to start while the map is covered, or the test would merely repeat the case of
    // a map on the screen.
    ASSERT_FALSE(m_map->is_shown());
    send_level_won();
    ASSERT_TRUE(lumo_test::wait_until([&] { return held.entered(); })) << "the load's task";
    controller().pop_screen();
    // Exactly one step and no waiting loop: the map itself has to wait for the load on its return,
    // or a frame with the meadow would be seen first.
    run_one_step();
    ASSERT_EQ(screens().top_screen(), m_map.get());
    EXPECT_FALSE(m_map->background_load_pending());
    EXPECT_EQ(background_pixel(), gui_test::k_forest_colour) << "the first frame is the new one";
}

TEST_F(CampaignScreenTest, MapsDestroyedWhileTheirLoadsRunLeaveNothingBehind) {
    start();
    // One map stays throughout, so that the skin's group of the map stays loaded.
    m_map = std::make_shared<gui::CampaignScreen>(screens());
    ImagesMadeElsewhere images;
    for (int i = 0; i < 200; ++i) {
        // Destroyed at the end of each round with its load just started. The lasting map hears
        // each of these actions too.
        auto map = std::make_shared<gui::CampaignScreen>(screens());
        send_level_won();
        // Yielding on odd rounds varies how far the task has come when the map is destroyed:
        // perhaps not begun, perhaps in the middle of reading.
        if (i % 2)
            std::this_thread::yield();
    }
    EXPECT_EQ(images.elsewhere(), 0);
}

TEST_F(CampaignScreenTest, WithEveryLevelCompleteTheMapGivesWayToTheBestResults) {
    start();
    complete_all();
    pushed_map();
    // The campaign was complete before the push, so the map closes while pushed_map() settles.
    // m_map still owns it, which is why it can be asked here.
    EXPECT_TRUE(m_map->is_popped()) << "on its first step as the top screen";
    EXPECT_FALSE(m_map->is_shown());
    EXPECT_TRUE(top<gui::BestResultsScreen>());
    EXPECT_TRUE(screens().top_screen()->is_modal());
}

TEST_F(CampaignScreenTest, ThenWithTheSkinsFalseOnlyTheMapCloses) {
    // Set before start() so that the skin is read with it. The end of the campaign still closes
    // the map, but nothing is pushed in its place.
    set_common_skin("<campaign_complete show_best_results_screen=\"false\"/>");
    start();
    complete_all();
    pushed_map();
    EXPECT_TRUE(m_map->is_popped());
    EXPECT_TRUE(top<gui::MainMenuScreen>());
}

// A screen under a modal one, which once armed queues a modal screen and its pop in its step,
// before the screens above it take theirs.
class QueuingScreen : public gui::BasicScreen {
public:
    QueuingScreen(gui::ScreenSystem& system, std::shared_ptr<gui::BasicScreen> queued)
        : BasicScreen(system, ""), m_queued(std::move(queued)) {}
    // Good for one step: on_calculate clears it, so setting it once queues the pair once.
    bool armed = false;

protected:
    void on_calculate() override {
        BasicScreen::on_calculate();
        if (!armed)
            return;
        armed = false;
        // The push and the pop cancel out, leaving the stack as it was. What matters is that the
        // command queue is not empty when the map above takes its step.
        gui::push_modal_screen(m_queued);
        gui::pop_screen();
    }

private:
    std::shared_ptr<gui::BasicScreen> m_queued;
};

TEST_F(CampaignScreenTest, TheEndOfTheCampaignWaitsForTheTopAndForTheQueuedCommands) {
    start();
    auto below = std::make_shared<QueuingScreen>(screens(), noted("queued"));
    controller().push_screen(below);
    settle();
    m_map = std::make_shared<gui::CampaignScreen>(screens());
    // Pushed as modal so that the screen below goes on stepping, and steps before the map does.
    controller().push_modal_screen(m_map);
    settle();
    // Done after the map has settled, so the map finds the campaign complete while it is already
    // standing and not as it arrives.
    complete_all();
    // A modal screen over the map: the map is not the top one.
    controller().push_modal_screen(noted("over"));
    settle();
    run_one_step();
    EXPECT_FALSE(m_map->is_popped());
    controller().pop_screen();
    // The screen below queues two commands in the step before the map's.
    below->armed = true;
    // A single step instead of settle(), which would also carry out the queue: the test needs to
    // look between the queuing and the carrying out.
    run_one_step();
    EXPECT_FALSE(screens().commands_empty());
    EXPECT_FALSE(m_map->is_popped()) << "while commands wait";
    settle();
    // Once the queue has run dry and the map is on top, both conditions hold and it closes by
    // itself.
    EXPECT_TRUE(m_map->is_popped());
    EXPECT_TRUE(top<gui::BestResultsScreen>());
    // Two pops for the two screens left over the main menu: the best results, then the queuing
    // screen.
    controller().pop_screen();
    controller().pop_screen();
    settle();
}

TEST_F(CampaignScreenTest, ActionSeventyThreeAsksWhetherTheCampaignButtonStaysOn) {
    put_campaign_with_start_level();
    start();
    m_map = std::make_shared<gui::CampaignScreen>(screens());
    const auto asked = [this] {
        // The answer travels back through the shared payload, which starts as true. A false result
        // therefore proves that the map wrote it.
        auto answer = std::make_shared<logic::GameActionData_Value<bool>>(true);
        logic::GameAction question(logic::k_campaign_button_allowed, answer);
        session().packet_sender().send_packet(question);
        return answer->value;
    };
    struct Case {
        const char* what;
        std::vector<const char*> completed;
        bool enabled;
    } const cases[] = {
        {"the chapter's start level is active", {}, false},
        {"its start level complete", {"0;1"}, true},
        {"a chapter without a start level", {"0;0"}, true},
        {"no level active", {"1;0", "1;1", "1;2"}, false},
    };
    // The cases build on each other, as the progress is not reset. After 0;1 the level 0;0 is
    // still active in the first chapter; completing it moves to the second chapter, and the last
    // three leave no active level.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* level : c.completed)
            complete(level);
        EXPECT_EQ(asked(), c.enabled);
    }
}

TEST_F(CampaignScreenTest, BackAsksTheGameBreakAndEscapeAndTheDiaryDoTheirs) {
    start();
    struct Case {
        const char* what;
        int answer;
        bool map_stays;
    } const cases[] = {
        {"continue", gui::GameBreakButtons::continue_game, true},
        {"options", gui::GameBreakButtons::options, true},
        {"exit", gui::GameBreakButtons::exit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new map over the main menu, since the exit case closes its own.
        pushed_map();
        click_on(m_map->back_button());
        settle();
        auto* dialog = top<gui::GameBreakScreen>();
        ASSERT_TRUE(dialog);
        switch (c.answer) {
        case gui::GameBreakButtons::continue_game:
            click_on(dialog->continue_button());
            break;
        case gui::GameBreakButtons::options:
            click_on(dialog->options_button());
            break;
        default:
            click_on(dialog->exit_button());
        }
        settle();
        // Options opens one more screen over the map; it is closed with OK before the top screen
        // is compared.
        if (c.answer == gui::GameBreakButtons::options) {
            auto* options = top<gui::OptionsScreen>();
            ASSERT_TRUE(options);
            click_on(options->ok_button());
            settle();
        }
        // Two views of the same result: what stands on top, and what the map says of itself.
        EXPECT_EQ(screens().top_screen() == m_map.get(), c.map_stays);
        EXPECT_EQ(m_map->is_popped(), !c.map_stays);
        // Clears the stack for the next case. After exit the map is gone already, and a further
        // pop would take the main menu.
        if (c.map_stays) {
            controller().pop_screen();
            settle();
        }
    }

    pushed_map();
    click_on(m_map->diary_button());
    settle();
    ASSERT_TRUE(top<gui::DiaryScreen>());
    EXPECT_TRUE(screens().top_screen()->is_modal());
    // Goes back from the diary first, so that the second on_back() below acts on a map that is on
    // top again.
    top<gui::DiaryScreen>()->on_back();
    settle();
    ASSERT_EQ(screens().top_screen(), m_map.get());
    m_map->on_back();
    settle();
    EXPECT_TRUE(m_map->is_popped()) << "Escape closes the map";
    EXPECT_TRUE(top<gui::MainMenuScreen>());
}

TEST_F(CampaignScreenTest, TheInvitationIsCentredOnItsPoint) {
    start();
    // Started before the map is pushed, because a missing font is reported while the map is being
    // built.
    zorva::testing::LogCapture log;
    pushed_map();
    const zorva::lumo::TextSpot& invitation = m_map->choose_level_text();
    zorva::lumo::Skin& skin = zorva::lumo::skin();
    EXPECT_EQ(invitation.text(), skin.text("menu/campaign/text_choose_level"));
    ASSERT_GT(invitation.dimensions().width, 0);
    EXPECT_LT(invitation.dimensions().width, 1024) << "shrunk to the text";
    const zorva::math::Point2<int> centre =
        skin.position("menu/campaign/text_choose_level/position_center_by_x");
    // The skin's point is the middle in x but the top in y. With a centre of 512 and a width of
    // 200 the text starts at 512 - 100 = 412; an odd width of 201 also halves to 100.
    EXPECT_EQ(invitation.position(),
              zorva::math::Point2<int>(centre.x - invitation.dimensions().width / 2, centre.y));
    EXPECT_EQ(log.text().find("has no font"), std::string::npos);
}

TEST_F(CampaignScreenTest, WithoutItsFontTheInvitationIsLeftOutWithOneLine) {
    // Removed before start(), when the manifest is read; the resource is then unknown to the skin
    // from the beginning.
    remove_start_up_resource("menu/campaign/text_choose_level/font");
    start();
    zorva::testing::LogCapture log;
    pushed_map();
    EXPECT_TRUE(m_map->choose_level_text().text().empty());
    const std::string line = "The campaign map's text has no font and is left out: "
                             "menu/campaign/text_choose_level";
    const std::string text = log.text();
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The first and the last occurrence are the same place, so the line was written exactly once.
    EXPECT_EQ(text.find(line), text.rfind(line));
    EXPECT_FALSE(m_map->level_buttons().empty()) << "the map is built all the same";
}

TEST_F(CampaignScreenTest, TheHoveredBackButtonStandsInItsBracketsAndTheOutlinesAreTheDebugs) {
    start();
    pushed_map();
    // Past the one-second fade, so the level buttons are opaque and their colours can be compared
    // directly.
    run_seconds(1.1f);
    const zorva::lumo::Control& back = m_map->back_button();
    // The map is marked dirty before drawing so that each call redraws it, even when nothing but a
    // debug setting has changed since the last frame.
    const auto frame_now = [this] {
        m_map->control().mark_dirty();
        m_app->draw_dirty();
        return win::presented_frame();
    };
    const auto pixel = [](const win::PresentedFrame& frame, int x, int y) {
        // Row times width plus column finds the pixel; the mask drops the top byte, so the colours
        // compared are plain 24-bit ones.
        return frame.pixels[static_cast<std::size_t>(y * frame.width + x)] & 0xFFFFFFu;
    };
    constexpr std::uint32_t k_gold = 0xFFD68Cu; // the demo's brackets
    // Puts an opaque top byte back on both colours before the comparison, since pixel() stripped
    // it, and allows a small difference of 2.
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        return lumo_test::near_pixel(a | 0xFF000000u, b | 0xFF000000u, 2);
    };

    const win::PresentedFrame away = frame_now();
    // The same button without the mouse: no bracket colour beside it, so the gold found later
    // comes from hovering.
    EXPECT_NE(pixel(away, back.position().x - 7, back.position().y + 24), k_gold);
    move_mouse(back.position().x + back.dimensions().width / 2, back.position().y + 24);
    run_one_step();
    // Hovered, the button shows its larger plate: the brackets stand round it as it is now.
    const auto at = back.position();
    // Read again after the step, because the hovered plate is larger. The old size would put the
    // samples below beside the brackets.
    const auto size = back.dimensions();
    const int middle = at.y + size.height / 2;
    const win::PresentedFrame hovered = frame_now();
    ASSERT_TRUE(gui_test::write_look_picture("campaign_map.png", hovered.pixels.data(),
                                             hovered.width, hovered.height));
    // The strokes stand 13 pixels outside the button on either side, at half its height.
    EXPECT_EQ(pixel(hovered, at.x - 13, middle), k_gold) << "the left bracket's stroke";
    EXPECT_EQ(pixel(hovered, at.x + size.width + 13, middle), k_gold) << "the right one's";
    EXPECT_TRUE(near(pixel(hovered, 120, 215), gui_test::k_mill_colour)) << "the mill";

    set_config("debug/@draw_control_rect", "true");
    const win::PresentedFrame outlined = frame_now();
    // Switched back at once, since CampaignMapTest::TearDown resets other debug keys but not this
    // one.
    set_config("debug/@draw_control_rect", "false");
    // The white outline along the button's top edge, drawn before the controls: it shows where
    // the button's plate rounds its corners.
    const auto white_along_top = [&](const win::PresentedFrame& frame) {
        int white = 0;
        // Five rows, from three above the top edge to one below, because the outline shows where
        // the rounded corners leave it uncovered. Each match adds 1.
        for (int y = at.y - 3; y <= at.y + 1; ++y)
            for (int x = at.x; x < at.x + size.width; ++x)
                white += near(pixel(frame, x, y), 0xFFFFFFu);
        return white;
    };
    // The plain hovered frame has no white in this strip, so the eight or more pixels found next
    // are the outline's alone.
    EXPECT_EQ(white_along_top(hovered), 0);
    EXPECT_GE(white_along_top(outlined), 8) << "the back button's outline";
    // x 100 is the mill's left edge, where its outline runs; x 120, sampled earlier, is the middle
    // of its 40-pixel width and shows the picture.
    EXPECT_TRUE(near(pixel(outlined, 100, 215), 0xFF0000u)) << "the mill's red one";
}

} // namespace
