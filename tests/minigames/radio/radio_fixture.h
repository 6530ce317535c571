// The radio's world for its tests: the images tests' sandbox, language skin and recording sound
// manager, and settings made in code with the alphabet E . T - A .- N -. and the message "TEA
// NET", whose blank has no code. The waves: length 20 to 60 in steps of 5, amplitude 4 to 20 in
// steps of 2; both drift 10 units a second; a hold up to 0.2 s is a dot.
#pragma once

#include "lib/images_fixture.h"
#include "zorva/log_count.h"

#include "minigames/radio/MessageTransmitter.h"
#include "minigames/radio/Radio.h"
#include "minigames/radio/RadioSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace radio_test {

using zorva::radio::MessageTransmitter;
using zorva::radio::Radio;
using zorva::radio::RadioSettings;

class RadioTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        for (const char* name : {"wave_matched", "transmitter_switch", "message_char_add"})
            put_sound(std::string("data/sound/game/MiniGames/Radio/") + name + ".wav");
    }
    std::shared_ptr<RadioSettings> settings(const std::wstring& message = L"TEA NET") {
        auto s = std::make_shared<RadioSettings>();
        s->graphics_dir = "data/radio";
        s->wave_dst_change_time_interval = {100, 100};
        s->wave_matched_effect_time = 0.5f;
        s->wave_matched_color = Lumo::Color(0, 255, 0, 255);
        s->background_1_appearing_time = 0.5f;
        s->wave_dst_params.length = 40;
        s->wave_dst_params.amplitude = 12;
        s->wave_dst_params.out_box = {10, 10, 110, 60};
        s->wave_user_params = s->wave_dst_params;
        s->wave_user_params.length = 30;
        s->wave_user_params.amplitude = 8;
        s->changing_length = {20, 60, 5, 10};
        s->changing_amplitude = {4, 20, 2, 10};
        s->click_short_time = 0.2f;
        s->alphabet = RadioSettings::parse_alphabet(L"E.T-A.-N-.");
        s->message = message;
        s->message_sent_complete_color_animation.keys = {{0.0f, 0.0f}, {1.0f, 1.0f}};
        s->set_callbacks([] { return zorva::math::Point2<int>(); }, [this] { ++m_actions_20; },
                         [this] { ++m_actions_21; });
        return s;
    }
    std::unique_ptr<Radio> created(const std::shared_ptr<RadioSettings>& s) {
        auto radio = std::make_unique<Radio>();
        radio->create(s, nullptr);
        return radio;
    }
    // One tap held for the time, then an update of 0.01 s.
    static void tap(Radio& radio, float hold) {
        radio.transmitter_press();
        radio.update(hold);
        radio.transmitter_release();
        radio.update(0.01f);
    }
    // A code keyed with short and long holds.
    static void key(Radio& radio, const std::string& code) {
        for (char symbol : code)
            tap(radio, symbol == '.' ? 0.1f : 0.4f);
    }
    // Steps of the player's wave to the goals with the panel's buttons, each taken at once on this
    // thread; the bounds only stop a button that never moves the wave.
    static void tune(Radio& radio) {
        const auto& s = *radio.settings();
        for (int n = 0; n < 100 && radio.user_wave().length + s.changing_length.step_abs / 2 <
                                       radio.target_length();
             ++n)
            radio.inc_wave_user_length();
        for (int n = 0; n < 100 && radio.user_wave().length - s.changing_length.step_abs / 2 >
                                       radio.target_length();
             ++n)
            radio.dec_wave_user_length();
        for (int n = 0; n < 100 && radio.user_wave().amplitude + s.changing_amplitude.step_abs / 2 <
                                       radio.target_amplitude();
             ++n)
            radio.inc_wave_user_amplitude();
        for (int n = 0; n < 100 && radio.user_wave().amplitude - s.changing_amplitude.step_abs / 2 >
                                       radio.target_amplitude();
             ++n)
            radio.dec_wave_user_amplitude();
    }
    // Updates until the state changes or the seconds run out.
    static void run_until_state(Radio& radio, int state, float seconds) {
        for (float t = 0; t < seconds && radio.state() != state; t += 0.02f)
            radio.update(0.02f);
    }
    std::vector<std::string> soft_checks() const { return zorva::testing::soft_checks(m_log); }

    int m_actions_20 = 0;
    int m_actions_21 = 0;
};

} // namespace radio_test
