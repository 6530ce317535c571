// The radio transmitter (mini-game type 9), in two phases. Tuning: the player steps the length
// and amplitude of their wave with the panel's four buttons until it matches the goals that the
// drifting target wave moves to; a short effect follows and the transmitter panel fades in.
// Transmitting: the player keys the message in dots and dashes (MessageTransmitter). All input
// comes through the panel operations, which the host's radio panel calls; the mouse buttons do
// nothing. Main thread only.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "minigames/radio/RadioSettings.h"

#include <memory>
#include <string>

namespace zorva::radio {

class MessageTransmitter;

// A wave with its phase, in radians in [0, 2π).
struct Wave : WaveParams {
    float phase = 0;
    // Takes every parameter; the phase stays.
    Wave& operator=(const WaveParams& params);
    void update(float dt);
    void draw(Lumo::Graphics& graphics) const;
};

class Radio : public game::lib::MiniGameBase {
public:
    enum State { state_tuning = 0, state_matched = 1, state_transmitting = 2, state_complete = 3 };

    Radio();
    ~Radio() override;

    // Releases, checks the waves against their ranges (logged only), copies the waves, keeps the
    // goals at the target wave's values and initialises the transmitter. The state stays.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    void draw(Lumo::Graphics& graphics) override;
    bool complete() override;
    // Tuning: the type's lesson; transmitting: its own lesson; otherwise none.
    std::string tutor_text_path(const std::string& type_name) const override;
    // Drops the settings, hides the panel and resets the transmitter.
    void release();

    // The panel's operations. A step that would leave its range is refused; game action 20 is
    // sent in every case.
    void inc_wave_user_length();
    void dec_wave_user_length();
    void inc_wave_user_amplitude();
    void dec_wave_user_amplitude();
    // From the matched effect to transmitting once it has run and the panel is opaque.
    void submit_wave_user();
    // The transmitter key, in the transmitting state only.
    void transmitter_press();
    void transmitter_release();

    int state() const;
    // 0 to 255: the second background and the transmitter panel.
    float panel_alpha() const;

    // For the tests and the scripted player.
    const Wave& dst_wave() const;
    const Wave& user_wave() const;
    float target_length() const;
    float target_amplitude() const;
    float effect_progress() const;
    const MessageTransmitter& transmitter() const;
    const RadioSettings* settings() const;
    // The character the alphabet table highlights, 0 for none.
    wchar_t hint_char() const;

    struct Impl;

private:
    void on_update(float dt) override;
    void on_select_press() override {}
    void on_select_release() override {}
    void on_context_press() override {}
    void on_context_release() override {}

    std::unique_ptr<Impl> m;
};

} // namespace zorva::radio
