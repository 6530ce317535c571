// The three mini-game bases, over a test game that counts its hooks, in the images cache's world
// (a language skin, pictures below the current folder and a recording sound manager).
#include "lib/images_fixture.h"
#include "zorva/log_capture.h"

#include "lib/images/ImagesCache.h"
#include "lumo/config/config_readers.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/base/MiniGameBase.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"
#include "minigames/base/MiniGameSettingsBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace lib = zorva::game::lib;

// Makes the base's protected steps visible: the tests call the public methods, the base calls
// these hooks, and the hooks only record. The overrides are private, yet the base still reaches
// them through virtual dispatch.
class CountingGame : public lib::MiniGameBase {
public:
    void create(const std::shared_ptr<lib::MiniGameSettingsBase>& settings,
                const std::shared_ptr<lib::MiniGamePrecomputeDataBase>& precompute_data) override {
        // Taking over the precomputed images is left to each game's create, so a game that skips
        // this call starts with its own cache only. The tests pass null for either argument.
        merge_precompute_cache(settings, precompute_data);
        ++m_creates;
    }
    void draw(Lumo::Graphics&) override {}
    bool complete() override { return false; }

    int m_creates = 0;
    std::vector<float> m_updates; // the dt of every on_update
    // Each handler's name with the two button flags as it saw them.
    std::vector<std::string> m_buttons;

private:
    void on_update(float dt) override { m_updates.push_back(dt); }
    void on_select_press() override { note_("select press"); }
    void on_select_release() override { note_("select release"); }
    void on_context_press() override { note_("context press"); }
    void on_context_release() override { note_("context release"); }
    // Appends the flags at the moment of the call, select first, then context. With both buttons
    // down during a context press the entry is "context press SC"; with neither down it ends in
    // "--".
    void note_(const std::string& what) {
        m_buttons.push_back(what + (is_select_pressed() ? " S" : " -") +
                            (is_context_pressed() ? "C" : "-"));
    }
};

// Settings with two keys of their own, one text and one number, to show how a derived load builds
// on the base's.
class KeySettings : public lib::MiniGameSettingsBase {
public:
    void load(const zorva::lumo::XmlAttributesReader& values, const std::string& name) override {
        MiniGameSettingsBase::load(values, name);
        m_dir = zorva::lumo::config_string(values, name + "/@dir");
        // With these last two arguments an absent count reads as 0 and leaves a log line, which
        // the settings test counts.
        m_count = zorva::lumo::config_int(values, name + "/items/@count", 0, true);
    }

    std::string m_dir;
    // Starts at a value the absent key does not give, so a 0 after load shows that load wrote it.
    int m_count = -1;
};

class CountingPrecompute : public lib::MiniGamePrecomputeDataBase {
public:
    int m_precomputes = 0;

private:
    void on_precompute() override { ++m_precomputes; }
};

using MiniGameBasesTest = lib_test::ImagesTest;

TEST(MiniGameBaseTest, ALockedUpdateChangesNothingAndTheLocksNest) {
    CountingGame game;
    EXPECT_FALSE(game.is_locked());
    EXPECT_EQ(game.elapsed_time(), 0.0f);
    game.set_cursor_name("hand");
    // The steps 0.25 and 0.5 and their sum are exact in binary, which is why the times can be
    // compared with EXPECT_EQ.
    game.update(0.25f);
    EXPECT_EQ(game.elapsed_time(), 0.25f);
    EXPECT_EQ(game.cursor_name(), "") << "each step asks for its cursor afresh";
    EXPECT_EQ(game.m_updates, std::vector<float>{0.25f});

    game.set_cursor_name("hand");
    // This check also takes the first of the two locks. Removing it would leave one lock, and the
    // single unlock below would already free the game.
    EXPECT_EQ(&game.lock(), &game) << "lock gives the game back";
    game.lock();
    game.unlock();
    EXPECT_TRUE(game.is_locked()) << "two locks and one unlock";
    game.update(0.5f);
    EXPECT_EQ(game.elapsed_time(), 0.25f);
    EXPECT_EQ(game.cursor_name(), "hand");
    EXPECT_EQ(game.m_updates.size(), 1u);

    game.unlock();
    EXPECT_FALSE(game.is_locked());
    game.update(0.5f);
    // 0.25 + 0.5: the step refused while locked is dropped, not made up after the unlock.
    EXPECT_EQ(game.elapsed_time(), 0.75f);
    EXPECT_EQ(game.cursor_name(), "");
    EXPECT_EQ(game.m_updates, (std::vector<float>{0.25f, 0.5f}));
}

TEST(MiniGameBaseTest, AButtonIsMarkedBeforeItsHandlerRuns) {
    CountingGame game;
    game.select_press();
    game.context_press();
    // The context button is still down here, so the entry reads "-C": a release clears its own
    // flag before its handler runs and leaves the other button's alone.
    game.select_release();
    game.context_release();
    EXPECT_EQ(game.m_buttons,
              (std::vector<std::string>{"select press S-", "context press SC", "select release -C",
                                        "context release --"}));
}

TEST(MiniGameBaseTest, ACursorKindIsStoredByItsName) {
    struct Row {
        int kind;
        const char* name;
    };
    const Row rows[] = {
        {-1, ""}, {0, "pointer"}, {1, "hand"}, {18, "blot_eraser"}, {23, "obj_items_hide"}};
    CountingGame game;
    for (const Row& row : rows) {
        // A known name goes in before each kind, so a kind that left the name untouched would
        // fail. This matters most for -1, which must clear it.
        game.set_cursor_name("before");
        game.set_cursor(row.kind);
        EXPECT_EQ(game.cursor_name(), row.name) << row.kind;
    }
}

TEST(MiniGameBaseTest, TheTutorTextLiesUnderTheTutorsPathByTypeName) {
    CountingGame game;
    EXPECT_EQ(game.tutor_text_path("gears"), "menu/tutor/gears");
    EXPECT_EQ(game.tutor_text_path("restore_places"), "menu/tutor/restore_places");
}

TEST(MiniGameBaseTest, SettingsLoadWithoutCallbacksAndCallThemWhenSet) {
    zorva::lumo::XmlAttributesReader values; // empty: every key absent
    KeySettings settings;
    // The capture has to exist before load, or the line about the missing count would not be in
    // it.
    zorva::testing::LogCapture log;
    settings.load(values, "lock_1");
    EXPECT_EQ(settings.m_dir, "");
    EXPECT_EQ(settings.m_count, 0);
    EXPECT_EQ(log.count("EXPECT: Not exists value for: lock_1/items/@count"), 1u) << log.messages();
    EXPECT_EQ(settings.mouse_position(), zorva::math::Point2<int>(0, 0));
    // No callbacks are set yet: both sends must simply return, just as the mouse position above
    // falls back to (0, 0).
    settings.send_action_20();
    settings.send_action_21();

    std::vector<int> sent;
    // The callbacks hold a reference to sent, so it must outlive every send made through these
    // settings.
    settings.set_callbacks([] { return zorva::math::Point2<int>(12, -3); },
                           [&sent] { sent.push_back(20); }, [&sent] { sent.push_back(21); });
    // Loading again after the callbacks are set checks that load does not drop them.
    settings.load(values, "lock_1");
    EXPECT_EQ(settings.mouse_position(), zorva::math::Point2<int>(12, -3));
    // Sent in reverse order, so that swapped callbacks would give {20, 21} instead of {21, 20}.
    settings.send_action_21();
    settings.send_action_20();
    EXPECT_EQ(sent, (std::vector<int>{21, 20}));
}

TEST(MiniGameBaseTest, ThePrecomputeStepRunsItsHookOnce) {
    CountingPrecompute data;
    KeySettings settings;
    data.precompute(&settings);
    EXPECT_EQ(data.m_precomputes, 1);
    // The hook runs once per call, with settings or without, so the count goes from 1 to 2.
    data.precompute(nullptr);
    EXPECT_EQ(data.m_precomputes, 2) << "the base ignores the settings";
}

TEST_F(MiniGameBasesTest, AMissingSoundIsReportedAndPlaysNothing) {
    CountingGame game;
    EXPECT_EQ(lib::MiniGameBase::no_sound_id(), 0);
    zorva::testing::LogCapture log;
    EXPECT_EQ(game.play_sound("sounds/none", false), lib::MiniGameBase::no_sound_id());
    EXPECT_EQ(log.count("EXPECT: sound_source_id != lumo::incorrect_sound_id()"), 1u)
        << log.messages();

    put_sound("sounds/door.wav");
    // The file has its extension, but the sound is asked for by its path without it.
    const int playing = game.play_sound("sounds/door", true);
    EXPECT_NE(playing, lib::MiniGameBase::no_sound_id());
    EXPECT_TRUE(m_sounds.last().m_looping);
    // The capture covers the whole test, so the one line counted here is still the missing sound's
    // from above.
    EXPECT_EQ(log.count("EXPECT: "), 1u) << "a sound that loads is not reported";
    game.stop_sound(playing);
    EXPECT_FALSE(m_sounds.last().m_playing);
}

TEST_F(MiniGameBasesTest, ThePrecomputedCacheIsTakenOverOnlyWhenThereIsOne) {
    put_png("data/pic.png");
    CountingGame game;
    // Without precomputed data create must still succeed and leave the game's own cache empty.
    game.create(nullptr, nullptr);
    EXPECT_FALSE(game.images_cache().contains_image("data/pic.png"));
    EXPECT_EQ(game.images_cache().sounds_count(), 0u);

    const auto data = std::make_shared<CountingPrecompute>();
    const std::shared_ptr<Lumo::Image> image = data->images_cache().load_image("data/pic.png");
    ASSERT_TRUE(image);
    // Taken after the precompute cache has loaded the picture, so any further load would raise the
    // number.
    const std::size_t loads = image_loads();
    game.create(nullptr, data);
    EXPECT_TRUE(game.images_cache().contains_image("data/pic.png"));
    // Compares the shared pointers, not the pixels: the game must hand out the very image the
    // precompute step loaded.
    EXPECT_EQ(game.images_cache().load_image("data/pic.png"), image);
    EXPECT_EQ(image_loads(), loads) << "the game's cache did not load it again";
}

} // namespace
