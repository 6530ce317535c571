// The desktop's answers to a foul of each type the session's foul parameters name, and to the
// bonus task's end, over a campaign level of the field with its display.
#include "gui/level/desktop_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/TextRenderer.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/tasks/Mission.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// The base of the three suites in this file: it makes the level, sends actions to its desktop, and
// reads and sets the player's progress.
class FoulsTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        put_sound("foul");
        const std::filesystem::path sounds = program() / "data/sound/game";
        std::filesystem::create_directories(sounds / "BonusTask");
        // One sound serves as both of the bonus task's. Overwriting is allowed because SetUp() is
        // also called again within a test, and the copy would throw on a file already there.
        for (const char* name : {"BonusTask/success", "BonusTask/fail"})
            std::filesystem::copy_file(sounds / "fairy_appear.wav",
                                       sounds / (std::string(name) + ".wav"),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // The field's campaign level under the foul type, its player's progress on it.
    // The value is the score a score foul takes, the seconds of a cursor-hide foul.
    gui::GameDesktop& level(const std::string& foul_type, const std::string& extra = "",
                            const std::string& value = "10") {
        set_common_skin("<fouls type=\"" + foul_type + "\" value=\"" + value + "\"/>" + extra);
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        // Follows the push, as the id comes from the desktop.
        progress().set_level_id_curr(desktop.level_id());
        return desktop;
    }

public:
    // Also for the table's rows.
    zorva::game::core::CampaignProgressBase& progress() const {
        // Usable only once a level has been pushed: each link, from the session to its player and
        // on to the progress, is followed without a check.
        return *zorva::game::campaign_player_of(*session().player())->progress();
    }
    // The payload is shared, so a test that keeps its own pointer can read what the desktop wrote
    // into it. Kinds without a payload pass none.
    void send(gui::GameDesktop& desktop, int kind,
              std::shared_ptr<logic::GameActionData> data = nullptr) const {
        desktop.on_game_action(std::make_shared<logic::GameAction>(kind, std::move(data)));
    }
    // Tells ghosts by their type: the cast gives null for any other renderer, and the comparison
    // adds 0 or 1.
    static int ghosts_listed(const gui::GameDesktop& desktop) {
        int count = 0;
        for (const auto& renderer : desktop.renderers())
            count += dynamic_cast<gui::GhostRenderer*>(renderer.get()) != nullptr;
        return count;
    }
    // The progress takes only a change, so the difference is added: with five left and two wanted,
    // -3.
    void set_ghosts_left(int n) { progress().add_fouls_left(0, n - progress().fouls_left(0)); }
    // Works by the difference as well, and then checks that the score arrived. A failed check
    // leaves only this helper and not the row that called it.
    void set_level_score(int n) {
        progress().inc_score(n - progress().score(0), 3);
        ASSERT_EQ(progress().score(0), n);
    }

protected:
};

TEST_F(FoulsTest, EachFoulTypeHasItsPenaltyAndEveryFoulItsSound) {
    // Each row prepares the progress once its level stands, and looks at the outcome right after
    // the foul. The rows capture nothing and are handed the fixture and the desktop.
    struct Row {
        const char* what;
        const char* type;
        std::function<void(FoulsTest&, gui::GameDesktop&)> before;
        std::function<void(FoulsTest&, gui::GameDesktop&)> after;
    } const rows[] = {
        {"score 3, value 10: all taken and the level fails", "score",
         [](FoulsTest& t, gui::GameDesktop&) { t.set_level_score(3); },
         [](FoulsTest& t, gui::GameDesktop& desktop) {
             // Only the three points there are can be taken. The score stops at 0 instead of
             // falling to -7, and running out is what fails the mission.
             EXPECT_EQ(t.progress().score(0), 0);
             EXPECT_EQ(desktop.game().mission()->state(), logic::Mission::failed);
         }},
        {"score 30: ten taken and the level goes on", "score",
         [](FoulsTest& t, gui::GameDesktop&) { t.set_level_score(30); },
         [](FoulsTest& t, gui::GameDesktop& desktop) {
             EXPECT_EQ(t.progress().score(0), 20);
             EXPECT_EQ(desktop.game().mission()->state(), logic::Mission::in_progress);
         }},
        {"ghosts, two left: one flies", "ghosts",
         [](FoulsTest& t, gui::GameDesktop&) { t.set_ghosts_left(2); },
         [](FoulsTest& t, gui::GameDesktop& desktop) {
             EXPECT_EQ(ghosts_listed(desktop), 1);
             EXPECT_TRUE(desktop.has_ghost()) << "listed as a ghost";
             EXPECT_EQ(t.progress().fouls_left(0), 1);
         }},
        {"ghosts, none left: nothing flies", "ghosts",
         [](FoulsTest& t, gui::GameDesktop&) { t.set_ghosts_left(0); },
         [](FoulsTest& t, gui::GameDesktop& desktop) {
             EXPECT_EQ(ghosts_listed(desktop), 0);
             EXPECT_FALSE(desktop.has_ghost());
             // The count stays at 0 and does not go below it.
             EXPECT_EQ(t.progress().fouls_left(0), 0);
         }},
        {"blot", "blot", nullptr,
         [](FoulsTest&, gui::GameDesktop& desktop) {
             EXPECT_EQ(Access::impl(desktop).m_foul_blot.count(), 1);
         }},
        {"cursor take-away", "cursor_take_away", nullptr,
         [](FoulsTest&, gui::GameDesktop& desktop) {
             EXPECT_TRUE(Access::impl(desktop).m_foul_cursor_take_away.running());
         }},
        {"empty", "empty", nullptr,
         [](FoulsTest&, gui::GameDesktop& desktop) {
             EXPECT_EQ(ghosts_listed(desktop), 0);
             EXPECT_EQ(desktop.game().mission()->state(), logic::Mission::in_progress);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gui::GameDesktop& desktop = level(row.type);
        // Rows without preparation hold an empty function, and calling one would throw.
        if (row.before)
            row.before(*this, desktop);
        const std::size_t renderers = desktop.renderers().size();
        {
            // Records only within this block, so the single sound belongs to this foul and not to
            // the making of the level.
            gui_test::RecordedSounds sounds;
            send(desktop, logic::k_foul);
            EXPECT_EQ(sounds.played("foul"), 1);
        }
        row.after(*this, desktop);
        // A penalty lists at most one renderer, the ghost. One that listed more would be caught
        // here for every type.
        EXPECT_LE(desktop.renderers().size(), renderers + 1);
        // The next row names another foul type in the skin and so needs a new application. The
        // desktop is gone after this.
        TearDown();
        SetUp();
    }
}

TEST_F(FoulsTest, CursorHideFoulsAddUpAndTheCursorComesBackAtTheirEnd) {
    gui::GameDesktop& desktop = level("cursor_hide", "", "2");
    zorva::game::CursorManager& cursor = screens().cursor_manager();
    // Sets the game's clock to a given time by adding what is missing. No step is run, so the test
    // calls calculate() itself where the desktop has to look at the time.
    const auto at = [&](float time) { desktop.game().add_game_time(time - desktop.game_time()); };
    at(10.0f);
    send(desktop, logic::k_foul);
    EXPECT_FALSE(cursor.is_visible());
    at(11.0f);
    send(desktop, logic::k_foul);
    // The first foul, at 10, hides the cursor until 12. The second, at 11, adds its two seconds to
    // that end and gives 14; counted from its own time it would be 13.
    EXPECT_EQ(Access::impl(desktop).m_cursor_hidden_until, 14.0f);
    at(13.9f);
    desktop.calculate();
    EXPECT_FALSE(cursor.is_visible()) << "hidden until 14";
    // The end itself already counts as over.
    at(14.0f);
    desktop.calculate();
    EXPECT_TRUE(cursor.is_visible());
    // Back at the value for no hiding, and not left at 14.
    EXPECT_EQ(Access::impl(desktop).m_cursor_hidden_until, gui::k_never);
}

// Takes the foul type as its parameter and keeps the helpers of the fouls' fixture.
class FoulsBadClickTest : public FoulsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FoulsBadClickTest, ABadClickAllowsTheFoulWhateverThePenalty) {
    gui::GameDesktop& desktop = level(GetParam());
    // The test keeps the payload, because the desktop answers by writing into it.
    auto click = std::make_shared<logic::GameActionData_BadClick>();
    send(desktop, logic::k_bad_click, click);
    EXPECT_TRUE(click->count) << "the foul is allowed";
}

// The types double as test names, which works because they hold only letters and underscores; the
// test framework accepts no other signs but digits.
INSTANTIATE_TEST_SUITE_P(Penalties, FoulsBadClickTest,
                         ::testing::Values("empty", "ghosts", "score", "cursor_hide", "blot",
                                           "cursor_take_away"),
                         [](const auto& info) { return std::string(info.param); });

class BonusTaskTest : public FoulsTest {
protected:
    // The fixtures' one-glyph font as the fail text's and the pop-up score's.
    gui::GameDesktop& bonus_level(bool with_display) {
        put_plus_font("pop_up_score");
        const std::filesystem::path texts = program() / "data/en.xml";
        std::ifstream in(texts, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string panel = "<BonusTask>";
        // Put right behind the opening tag, so the fail text becomes the panel's first child. The
        // file is changed before the level is started.
        text.insert(text.find(panel) + panel.size(), "<fail>Too late!</fail>");
        m_sandbox->write_file(texts.string(), text);
        if (with_display)
            return level("empty", "<interface><BonusTask><fail id=\"pop_up_score\"/></BonusTask>"
                                  "</interface><text_colors><bonus_task_fail color=\"200; 40; "
                                  "50\"/></text_colors>");
        // Does not go through level(), which pushes the campaign level. The desktop made here has
        // no interface, and the test that uses it checks that first.
        set_common_skin("<fouls type=\"empty\"/>");
        start();
        return pushed_level("");
    }
    static std::shared_ptr<gui::TextRenderer> last_text(const gui::GameDesktop& desktop) {
        // New renderers are looked for at the end of the list. The answer is null for an empty
        // list and also when the last renderer is no text, so the callers check it.
        return desktop.renderers().empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<gui::TextRenderer>(desktop.renderers().back());
    }
};

TEST_F(BonusTaskTest, AWonTaskAddsItsPrizeWithAPopUpOverThePanel) {
    gui::GameDesktop& desktop = bonus_level(true);
    ASSERT_TRUE(desktop.interface());
    // The prize is measured against the score from before, whatever the progress started with.
    const std::int32_t before = progress().score(0);
    gui_test::RecordedSounds sounds;
    send(desktop, logic::k_bonus_task_completed,
         std::make_shared<logic::GameActionData_BonusTaskComplete>(250));
    EXPECT_EQ(progress().score(0), before + 250);
    const auto pop_up = last_text(desktop);
    ASSERT_TRUE(pop_up);
    const auto box = desktop.interface()->bonus_task_box();
    // The centre is taken in whole numbers here: sides that add up to 201 give 100, not 100.5.
    EXPECT_EQ(pop_up->position(),
              zorva::math::Point2<float>(static_cast<float>((box.left + box.right) / 2),
                                         static_cast<float>((box.top + box.bottom) / 2)));
    EXPECT_EQ(sounds.played("success"), 1);
}

TEST_F(BonusTaskTest, ALostTaskSaysSoOverThePanel) {
    gui::GameDesktop& desktop = bonus_level(true);
    gui_test::RecordedSounds sounds;
    send(desktop, logic::k_bonus_task_failed);
    const auto text = last_text(desktop);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->layer, -1);
    // The text that bonus_level() wrote into the language file.
    EXPECT_EQ(text->lines(), std::vector<std::wstring>{L"Too late!"});
    const auto box = desktop.interface()->bonus_task_box();
    // Unlike the pop-up score, this text is centred with the half kept: sides that add up to 201
    // give 100.5.
    EXPECT_EQ(text->position(),
              zorva::math::Point2<float>(static_cast<float>(box.left + box.right) / 2.0f,
                                         static_cast<float>(box.top + box.bottom) / 2.0f));
    // Red and blue are the skin's 200 and 50, so the colour was read from the skin's entry for
    // this text.
    EXPECT_EQ(text->color().m_red, 200);
    EXPECT_EQ(text->color().m_blue, 50);
    EXPECT_EQ(sounds.played("fail"), 1);
}

TEST_F(BonusTaskTest, WithoutADisplayNeitherEndDoesAnything) {
    gui::GameDesktop& desktop = bonus_level(false);
    ASSERT_FALSE(desktop.interface());
    // Both ends are sent one after the other below and compared with this one starting state.
    const std::int32_t before = progress().score(0);
    const std::size_t renderers = desktop.renderers().size();
    gui_test::RecordedSounds sounds;
    send(desktop, logic::k_bonus_task_completed,
         std::make_shared<logic::GameActionData_BonusTaskComplete>(250));
    send(desktop, logic::k_bonus_task_failed);
    EXPECT_EQ(progress().score(0), before);
    EXPECT_EQ(desktop.renderers().size(), renderers);
    // Neither count can be negative, so a sum of 0 means that neither sound was played.
    EXPECT_EQ(sounds.played("success") + sounds.played("fail"), 0);
}

} // namespace
