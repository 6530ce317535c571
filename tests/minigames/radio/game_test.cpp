// The radio game: the player's wave stepped to the goals, the match and its effect, the panel's
// fade, the transmitting phase and completion; the goals' choice and the panel operations.
#include "radio_fixture.h"

#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

// Named: the folder's tests share one unit.
namespace radio_game_test {
namespace {

using namespace radio_test;

TEST_F(RadioTest, TunedMatchedTransmittedAndComplete) {
    const auto radio = created(settings());
    EXPECT_EQ(radio->state(), Radio::state_tuning);
    EXPECT_EQ(radio->tutor_text_path("radio"), "menu/tutor/radio");
    radio->update(0.02f);
    EXPECT_EQ(radio->state(), Radio::state_tuning);
    tune(*radio);
    EXPECT_EQ(m_actions_20, 4) << "two length and two amplitude steps";
    radio->update(0.02f);
    EXPECT_EQ(radio->state(), Radio::state_matched);
    EXPECT_EQ(m_actions_21, 1);
    EXPECT_EQ(plays("wave_matched"), 1);
    EXPECT_EQ(radio->tutor_text_path("radio"), "");
    radio->transmitter_press();
    radio->transmitter_release();
    EXPECT_EQ(radio->transmitter().message_sent(), L"") << "the key is dead until transmitting";
    radio->update(0.25f);
    EXPECT_FLOAT_EQ(radio->effect_progress(), 0.5f);
    EXPECT_EQ(radio->panel_alpha(), 0.0f);
    EXPECT_EQ(radio->dst_wave().color.m_alpha, 127);
    radio->update(0.25f);
    EXPECT_EQ(radio->user_wave().color, Lumo::Color(0, 255, 0, 255));
    EXPECT_GT(radio->panel_alpha(), 0.0f);
    run_until_state(*radio, Radio::state_transmitting, 1.0f);
    EXPECT_EQ(radio->state(), Radio::state_transmitting);
    EXPECT_EQ(radio->panel_alpha(), 255.0f);
    EXPECT_EQ(radio->tutor_text_path("radio"), "menu/tutor/TutorLesson_RadioTransmitting");
    for (const char* code : {"-", ".", ".-", "-.", ".", "-"}) {
        EXPECT_FALSE(radio->complete());
        key(*radio, code);
    }
    EXPECT_EQ(radio->state(), Radio::state_complete);
    EXPECT_TRUE(radio->complete());
    EXPECT_EQ(radio->transmitter().message_sent(), L"TEA NET");
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
}

// Less than 0.51 steps from both goals matches on the next update; a hair more does not.
TEST_F(RadioTest, AMatchIsWithinJustOverHalfAStepOfBothGoals) {
    const struct {
        float length;
        float amplitude;
        bool matches;
    } cases[] = {{42.54f, 12.0f, true},
                 {42.56f, 12.0f, false},
                 {40.0f, 13.01f, true},
                 {40.0f, 13.03f, false},
                 {37.46f, 10.99f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " " << c.amplitude);
        auto s = settings();
        s->wave_user_params.length = c.length;
        s->wave_user_params.amplitude = c.amplitude;
        const auto radio = created(s);
        radio->update(0.02f);
        EXPECT_EQ(radio->state() == Radio::state_matched, c.matches);
    }
}

// New goals each update: never within a step of the player's wave, so the player's wave lying
// on the drifting drawn wave is no match.
TEST_F(RadioTest, NewGoalsAreMoreThanAStepAwayAndTheDrawnWaveIsNeverTested) {
    auto s = settings();
    s->wave_dst_change_time_interval = {0, 0};
    s->wave_user_params = s->wave_dst_params;
    std::srand(7);
    const auto radio = created(s);
    for (int n = 0; n < 200; ++n) {
        radio->update(0.02f);
        ASSERT_EQ(radio->state(), Radio::state_tuning) << n;
        EXPECT_GT(std::fabs(radio->target_length() - radio->user_wave().length), 5.0f);
        EXPECT_GT(std::fabs(radio->target_amplitude() - radio->user_wave().amplitude), 2.0f);
    }
    EXPECT_NE(radio->dst_wave().length, s->wave_dst_params.length) << "the drawn wave drifted";
}

// A range not wider than two steps has no goal more than a step from its middle: the goals
// take the farthest ends after a bounded number of draws, and create says so.
TEST_F(RadioTest, ANarrowRangeTakesTheFarthestEnds) {
    auto s = settings();
    s->wave_dst_change_time_interval = {0, 0};
    s->changing_length = {35, 45, 5, 10};
    s->wave_user_params.length = 40;
    s->wave_dst_params.length = 40;
    const auto radio = created(s);
    EXPECT_EQ(m_log.count("changing_length from 35 to 45 is not wider than two steps"), 1u)
        << m_log.messages();
    radio->update(0.02f);
    EXPECT_EQ(radio->target_length(), 35.0f);
    EXPECT_EQ(radio->state(), Radio::state_tuning);
}

TEST_F(RadioTest, AStepOutOfRangeIsRefusedButStillSendsTheAction) {
    auto s = settings();
    s->wave_user_params.length = 60;
    s->wave_user_params.amplitude = 4;
    const auto radio = created(s);
    radio->inc_wave_user_length();
    radio->dec_wave_user_amplitude();
    EXPECT_EQ(radio->user_wave().length, 60.0f);
    EXPECT_EQ(radio->user_wave().amplitude, 4.0f);
    EXPECT_EQ(m_actions_20, 2);
    radio->dec_wave_user_length();
    radio->inc_wave_user_amplitude();
    EXPECT_EQ(radio->user_wave().length, 55.0f);
    EXPECT_EQ(radio->user_wave().amplitude, 6.0f);
}

// With no effect time and no appearing time the panel is opaque and transmitting begins in the
// frame the effect ends; equal speeds leave the vibration still.
TEST_F(RadioTest, ZeroEffectAndAppearingTimesTransmitAtOnce) {
    auto s = settings();
    s->wave_matched_effect_time = 0;
    s->background_1_appearing_time = 0;
    s->wave_user_params.length = 40;
    s->wave_user_params.amplitude = 12;
    const auto radio = created(s);
    radio->update(0.02f);
    EXPECT_EQ(radio->state(), Radio::state_matched);
    radio->update(0.02f);
    EXPECT_EQ(radio->state(), Radio::state_transmitting);
    EXPECT_EQ(radio->user_wave().amplitude, 12.0f);
}

TEST_F(RadioTest, TheAlphabetHintAfterTheThirdWrongSymbolGoesWithTheCharacter) {
    auto s = settings(L"A");
    s->wave_matched_effect_time = 0;
    s->background_1_appearing_time = 0;
    s->wave_user_params.length = 40;
    s->wave_user_params.amplitude = 12;
    const auto radio = created(s);
    run_until_state(*radio, Radio::state_transmitting, 1.0f);
    ASSERT_EQ(radio->state(), Radio::state_transmitting);
    key(*radio, "--");
    EXPECT_EQ(radio->hint_char(), 0);
    key(*radio, "-");
    EXPECT_EQ(radio->transmitter().wrong_count(), 3);
    EXPECT_EQ(radio->hint_char(), L'A');
    key(*radio, ".-");
    EXPECT_EQ(radio->hint_char(), 0);
    EXPECT_TRUE(radio->complete());
}

TEST_F(RadioTest, TheDebugSwitchMatchesAtOnce) {
    zorva::lumo::app_config().set("debug/@radio_match_wave", true);
    zorva::lumo::app_config().sync_values();
    const auto radio = created(settings());
    radio->update(0.02f);
    zorva::lumo::app_config().set("debug/@radio_match_wave", false);
    zorva::lumo::app_config().sync_values();
    EXPECT_EQ(radio->state(), Radio::state_matched);
}

} // namespace
} // namespace radio_game_test
