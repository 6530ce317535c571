// The combination lock's settings from the descriptions: every value of a whole description,
// the drums up to the first gap, and the reports and defaults of a description that has only a
// drum.
#include "minigames/combination_lock/lock_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace lock_test {
namespace {

using LockSettings = LockTest;

// The drum count and the key count are asserted rather than expected, because elements of both
// lists are read by index right after and a shorter list would be read past its end.
TEST_F(LockSettings, AWholeDescriptionGivesEveryValueAndTheDrumsEndAtTheFirstGap) {
    const auto settings = load_settings("lock_1");
    EXPECT_EQ(settings->graphics_dir, "data/lock");
    EXPECT_EQ(settings->background, "data/lock/background");
    EXPECT_EQ(settings->lang_xml_path, "menu/mini_games/lock_1");
    EXPECT_EQ(settings->rollers_image_fname, "data/lock/roller");
    EXPECT_EQ(settings->rollers_image_num_rows, 4u);
    EXPECT_EQ(settings->rollers_font_id, "FONT_Body");
    EXPECT_FLOAT_EQ(settings->rollers_rotation_time, 0.5f);
    EXPECT_FLOAT_EQ(settings->rollers_radius, 40.0f);
    EXPECT_FLOAT_EQ(settings->rollers_symbol_ly_for_init_pos, 30.0f);
    EXPECT_EQ(settings->rollers_symbol_drawing_num_rows, 200u);
    // roller3 is missing: roller4 is not a drum; "80.7" is truncated.
    ASSERT_EQ(settings->roller_positions.size(), 3u);
    // Index 1 is the second drum. Its 80 tells truncation from rounding, which would have given
    // 81.
    EXPECT_EQ(settings->roller_positions[1], zorva::math::Point2<int>(80, 20));
    EXPECT_EQ(settings->submit_success_animation.image_path, "data/lock/ok");
    EXPECT_FLOAT_EQ(settings->submit_success_animation.play_time, 1.0f);
    EXPECT_EQ(settings->submit_success_animation.position, zorva::math::Point2<int>(5, 6));
    EXPECT_EQ(settings->submit_unsuccess_animation.image_path, "data/lock/bad");
    EXPECT_EQ(settings->submit_unsuccess_animation.position, zorva::math::Point2<int>(7, 8));
    EXPECT_TRUE(settings->hide_test_button_when_submit_animation);
    ASSERT_EQ(settings->complete_animation.keys.size(), 3u);
    EXPECT_FLOAT_EQ(settings->complete_animation.keys[1].first, 0.5f);
    EXPECT_FLOAT_EQ(settings->complete_animation.keys[1].second, 1.0f);
    // "255;0": the missing blue is 0.
    EXPECT_EQ(settings->complete_animation_color, (zorva::game::lib::Rgb{255, 0, 0}));
    // The search covers the whole log, so a report of any kind fails the test, not just one about
    // a missing key.
    EXPECT_EQ(m_log.messages().find("EXPECT"), std::string::npos) << m_log.messages();
}

// The description has a drum but none of the keys listed here, so each value checked below is the
// reader's own default.
TEST_F(LockSettings, MissingRequiredKeysAreReportedAndTakeTheirDefaults) {
    const auto settings = load_settings("lock_bare");
    const std::string said = m_log.messages();
    // Each key is appended to the description's name, giving for example
    // "lock_bare/rollers/@radius". The full path keeps a root attribute apart from one of the same
    // name deeper down, and the count of exactly one fails on a lost report as well as on a
    // repeated one.
    for (const char* key :
         {"/@graphics_dir", "/@background", "/@lang_xml_path", "/rollers/@image_fname",
          "/rollers/@image_num_rows", "/rollers/@font_id", "/rollers/@rotation_time",
          "/rollers/@radius", "/rollers/@symbol_ly_for_init_pos",
          "/rollers/@symbol_drawing_num_rows", "/submit_success_animation/@image_path",
          "/submit_unsuccess_animation/@image_path", "/@hide_test_button_when_submit_animation",
          "/complete_animation/@color"})
        EXPECT_EQ(m_log.count(std::string("EXPECT: Not exists value for: lock_bare") + key), 1u)
            << key << "\n"
            << said;
    // Neither the play times nor the positions are required.
    EXPECT_EQ(said.find("@play_time"), std::string::npos) << said;
    // Without a leading slash the text matches the position key of both submit animations at once.
    EXPECT_EQ(said.find("animation/@position"), std::string::npos) << said;
    EXPECT_EQ(settings->graphics_dir, "");
    // The zero radius is kept as read. It is reported when a game is created from these settings,
    // as the next test checks.
    EXPECT_FLOAT_EQ(settings->rollers_radius, 0.0f);
    EXPECT_FALSE(settings->hide_test_button_when_submit_animation);
    // No rows would make a frame of no height: one row, reported.
    EXPECT_EQ(settings->rollers_image_num_rows, 1u);
    // The absent row count is thus reported twice in different words: once as a missing key in the
    // loop above, once when the value 0 fails this check.
    EXPECT_EQ(m_log.count("EXPECT: rollers_image_num_rows > 0"), 1u) << said;
    EXPECT_TRUE(settings->complete_animation.keys.empty());
    EXPECT_EQ(m_log.count("EXPECT: !complete_animation.keys.empty()"), 1u) << said;
    EXPECT_EQ(settings->complete_animation_color, (zorva::game::lib::Rgb{0, 0, 0}));
    ASSERT_EQ(settings->roller_positions.size(), 1u);
}

// Creation must survive settings it cannot use: it reports them and still makes the drum, only
// without symbols.
TEST_F(LockSettings, WithoutARadiusOrColourKeysCreateReportsAndTheDrumsStayBlank) {
    const auto game = make_game("lock_bare");
    const std::string said = m_log.messages();
    EXPECT_EQ(m_log.count("EXPECT: rollers_radius > 0"), 1u) << said;
    // The text differs from the report made while loading, so the two are counted separately
    // though both concern the same empty key list.
    EXPECT_EQ(m_log.count("EXPECT: !m->settings->complete_animation.keys.empty()"), 1u) << said;
    ASSERT_EQ(game->rollers().size(), 1u);
    const lock::CombinationLockRoller& roller = *game->rollers()[0];
    // With no symbols there is no valid index, so -1 stands for a blank drum, both here and after
    // the roll below.
    EXPECT_EQ(roller.symbol_index(), -1);
    EXPECT_EQ(roller.symbol_count(), 0u);
    // Rolling and drawing a blank drum divide by nothing; the lock cannot be opened.
    Lumo::MemoryImage frame;
    frame.Create(64, 64);
    Lumo::Graphics g(&frame);
    // No pixel is compared: the draw only has to get through a drum with zero symbols.
    game->draw(g);
    game->rollers()[0]->start_rolling();
    run(*game, 1.0f);
    EXPECT_EQ(roller.symbol_index(), -1) << "a roll leaves it blank";
    game->submit();
    // The lock gets time to act on the submit, so a late success would be caught too.
    run(*game, 1.0f);
    EXPECT_FALSE(game->solved());
    EXPECT_FALSE(game->complete());
}

} // namespace
} // namespace lock_test
