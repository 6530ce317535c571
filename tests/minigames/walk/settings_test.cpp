// The walk's settings from the mini-game descriptions: every key read, the silent and the
// reported defaults, the empty key lists, and numbers that do not convert.
#include "zorva/log_capture.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/walk/settings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace walk_settings_test {

using zorva::walk::PersonSpeedParams;
using zorva::walk::WalkSettings;
using PointF = zorva::math::Point2<float>;
using Keys = zorva::game::lib::TimeValueKeys;

// Loads named descriptions from one XML fixture into WalkSettings, then checks the getters and, in
// the tests that capture the log, the reports that load wrote. Each test reads the fixture afresh
// through descriptions(), and a LogCapture has to exist before load is called. These constants
// must match the reported text exactly; the tests complete them with a newline, and k_absent also
// with the description's name and key.
const std::string k_absent = "EXPECT: Not exists value for: ";
const std::string k_no_detection_keys = "EXPECT: !enemy_vision_detection_animation.keys.empty()";
const std::string k_no_scaling_keys = "EXPECT: !win_effect_hero_scaling_animation.keys.empty()";

// A failed load is recorded with EXPECT_TRUE because ASSERT_TRUE returns void and cannot be used
// in a function that returns a value. The test therefore carries on with whatever the reader
// holds, and later failures may only follow from this one.
zorva::lumo::XmlAttributesReader descriptions() {
    zorva::lumo::XmlAttributesReader values;
    EXPECT_TRUE(values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/walk/walk_settings.xml"));
    return values;
}

TEST(WalkSettingsTest, AFullDescriptionFillsEveryFieldSilently) {
    zorva::testing::LogCapture log;
    WalkSettings settings;
    settings.load(descriptions(), "walk_1");
    // Counting the bare prefix catches a report about any key, not just the ones named above.
    EXPECT_EQ(log.count("EXPECT"), 0u) << log.messages();

    EXPECT_EQ(settings.graphics_dir(), "data/walk");
    // The fractions expected here, such as 3.5, 200.5 and 1.25, are exact in binary, so plain
    // equality is enough. A value like 0.1 would make the checks depend on how the text is
    // rounded.
    EXPECT_EQ(settings.hero_speed_params(), (PersonSpeedParams{120, 50, 60, 3.5f}));
    EXPECT_EQ(settings.enemy_speed_params(), (PersonSpeedParams{80, 0, 0, 2}));
    EXPECT_EQ(settings.turn_to_hero_radius(), 64);
    EXPECT_EQ(settings.turn_to_hero_speed(), 1.5f);
    EXPECT_EQ(settings.hero_start_position(), PointF(100, 200.5f));
    EXPECT_EQ(settings.hero_start_angle(), 1.25f);
    EXPECT_EQ(settings.hero_finish_position(), PointF(900, 50));
    EXPECT_EQ(settings.hero_finish_radius(), 30);
    EXPECT_EQ(settings.hero_finish_animation_play_time(), 2);
    EXPECT_EQ(settings.enemy_vision_detection_animation(), (Keys{{0, 0}, {0.5f, 1}}));
    EXPECT_EQ(settings.win_effect_hero_scaling_animation(),
              (Keys{{0, 1}, {0.25f, 1.5f}, {0.5f, 1}}));

    // Every path starts with graphics_dir; only the obstacles and enemies carry an extension,
    // while the pictures and animations are named without one.
    const std::vector<std::pair<std::string, std::string>> paths{
        {settings.background_path(), "data/walk/background"},
        {settings.obstacles_path(), "data/walk/obstacles.dat"},
        {settings.enemies_path(), "data/walk/enemies.dat"},
        {settings.hero_image_path(), "data/walk/hero"},
        {settings.enemy_image_path(), "data/walk/enemy"},
        {settings.vision_sector_path(), "data/walk/vision_sector"},
        {settings.finish_path(), "data/walk/finish"},
        {settings.loss_path(), "data/walk/loss"},
    };
    for (const auto& [path, expected] : paths)
        EXPECT_EQ(path, expected);
}

// No angle and no speeds: zeros without a word; each empty key list is reported once per load.
TEST(WalkSettingsTest, OptionalKeysDefaultSilentlyAndEmptyKeyListsAreReportedOncePerLoad) {
    WalkSettings settings;
    // The same object is loaded twice with a new capture each time, so a report made only on the
    // first load would fail the second pass.
    for (int load = 1; load <= 2; ++load) {
        zorva::testing::LogCapture log;
        settings.load(descriptions(), "walk_bare");
        EXPECT_EQ(settings.hero_start_angle(), 0);
        EXPECT_EQ(settings.hero_speed_params(), PersonSpeedParams{});
        EXPECT_EQ(settings.enemy_speed_params(), PersonSpeedParams{});
        EXPECT_EQ(settings.hero_finish_animation_play_time(), 0);
        EXPECT_TRUE(settings.enemy_vision_detection_animation().empty());
        EXPECT_TRUE(settings.win_effect_hero_scaling_animation().empty());
        EXPECT_EQ(log.count(k_no_detection_keys + "\n"), 1u) << log.messages();
        EXPECT_EQ(log.count(k_no_scaling_keys + "\n"), 1u) << log.messages();
        // Two reports in all, both matched above, prove that the absent angle, speeds and play
        // time were silent.
        EXPECT_EQ(log.count("EXPECT"), 2u) << log.messages();
    }
}

TEST(WalkSettingsTest, MissingRequiredKeysAreReportedAndTakeTheirDefaults) {
    zorva::testing::LogCapture log;
    WalkSettings settings;
    settings.load(descriptions(), "walk_empty");
    // The first pattern becomes "EXPECT: Not exists value for: walk_empty/@graphics_dir" plus a
    // newline; the newline keeps a longer key with the same beginning from being counted.
    for (const char* key :
         {"/@graphics_dir", "/enemy/@turn_to_hero_radius", "/enemy/@turn_to_hero_speed",
          "/hero_start/@position", "/hero_finish/@position", "/hero_finish/@radius"})
        EXPECT_EQ(log.count(k_absent + "walk_empty" + key + "\n"), 1u) << key << log.messages();
    // The six above and the two key lists, nothing else.
    EXPECT_EQ(log.count("EXPECT"), 8u) << log.messages();
    EXPECT_EQ(settings.graphics_dir(), "");
    EXPECT_EQ(settings.hero_start_position(), PointF(0, 0));
    EXPECT_EQ(settings.hero_finish_position(), PointF(0, 0));
    EXPECT_EQ(settings.hero_finish_radius(), 0);
    EXPECT_EQ(settings.turn_to_hero_radius(), 0);
    // With an empty graphics_dir the separator remains, so the path begins with a slash.
    EXPECT_EQ(settings.vision_sector_path(), "/vision_sector");
}

// Silent or required, a text that is no number raises out of load for the caller's guard.
TEST(WalkSettingsTest, ANumberThatDoesNotConvertRaisesOutOfLoad) {
    for (const char* name : {"walk_bad_radius", "walk_bad_speed"}) {
        WalkSettings settings;
        try {
            settings.load(descriptions(), name);
            // Reached only when load returns normally. It does not end the test, so the other name
            // is still tried.
            ADD_FAILURE() << name << ": no error";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Cannot convert value to float") << name;
        }
    }
}

TEST(WalkSettingsTest, TheLossNotifierIsKeptForTheGame) {
    WalkSettings settings;
    EXPECT_FALSE(settings.loss_notify());
    int calls = 0;
    // Set before load, so the checks below show that loading keeps the notifier. The final count
    // of 1 also shows that load did not call it itself.
    settings.set_loss_notify([&] { ++calls; });
    settings.load(descriptions(), "walk_1");
    // Stops the test here if the notifier was lost, before the next line calls it.
    ASSERT_TRUE(settings.loss_notify());
    settings.loss_notify()();
    EXPECT_EQ(calls, 1);
}

} // namespace walk_settings_test
