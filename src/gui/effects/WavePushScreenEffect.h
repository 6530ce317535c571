// The wave transition of a pushed screen: the new screen, captured once, fades in over
// "fade_time" seconds while its rows sway sideways in strips, the sway dying away as it comes.
// The settings are "menu/wave_push_screen_effect"'s. Without 3-D acceleration it starts at full
// progress.
#pragma once

#include "lumo/effects/ScreenEffect.h"

#include <memory>

namespace Lumo {
class MemoryImage;
}

namespace zorva::game::gui {

class WavePushScreenEffect : public lumo::PushScreenEffect {
public:
    explicit WavePushScreenEffect(lumo::BasicScreen& screen);
    ~WavePushScreenEffect() override;

    void stop() override;
    void start() override;
    // The host asks only this, once a fixed step: it advances the wave by that step.
    bool calculate() override;
    void draw(Lumo::Graphics& g) override;
    // True while the fade has not reached 1.
    bool advance(float dt) override;

    float progress() const { return m_progress; }
    float amplitude() const { return m_amplitude; }
    const Lumo::MemoryImage* capture() const { return m_capture.get(); }

private:
    std::unique_ptr<Lumo::MemoryImage> m_capture;
    float m_progress = 0;
    float m_progress_speed = 0; // 1 / fade_time
    int m_segment_height = 1;
    float m_phase = 0;
    float m_amplitude = 0;
    float m_wave_speed = 0;
    float m_amplitude_max = 0;
    float m_stretching = 0;
    float m_step = 0; // the application's fixed step, in seconds
};

} // namespace zorva::game::gui
