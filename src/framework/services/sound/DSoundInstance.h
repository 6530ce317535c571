// A sound instance on a DirectSound buffer duplicated from a loaded sound's buffer, so that many
// copies of one sound play at once with their own volume, pan, pitch, position and fade. Made,
// owned and deleted by DSoundManager; without a source buffer it is silent.
#pragma once

#include "framework/services/sound/SoundInstance.h"
#include "platform/dsound/dsound.h"

#include <cstdint>

namespace Lumo {

class DSoundManager;

class DSoundInstance : public SoundInstance {
public:
    // A failed duplication shows the error in a "Hey" box and ends the process.
    DSoundInstance(DSoundManager* manager, win::IDirectSoundBuffer* source);
    ~DSoundInstance() override;

    void release() override;
    void set_base_volume(double volume) override;
    void set_base_pan(int pan) override;
    void fade_out(bool stop_when_faded, double speed, bool auto_release) override;
    void fade_in(double speed) override;
    void set_auto_release(bool auto_release) override;
    void set_position(float seconds) override;
    float get_length() override;
    void adjust_pitch(double semitones) override;
    void set_volume(double volume) override;
    void set_pan(int pan) override;
    bool play(bool looping, bool auto_release) override;
    void stop() override;
    bool is_playing() override;
    bool is_released() override;
    double get_volume() override;
    void update() override;

    // Apply the effective volume (base × own × master) and pan (base + own) to the buffer.
    void rehearse_volume();
    void rehearse_pan();
    void set_data_length(int length) { m_data_length = length; }
    bool auto_release() const { return m_auto_release; }

private:
    DSoundManager* m_manager;
    win::IDirectSoundBuffer* m_source_buffer;    // the loaded sound's; not owned
    win::IDirectSoundBuffer* m_buffer = nullptr; // the duplicate; owned
    bool m_auto_release = false;
    bool m_has_played = false;
    bool m_released = false; // stays set once set
    bool m_stop_when_faded = false;
    double m_fade_step = 0.0; // added to the volume at every update while not 0
    std::int32_t m_base_pan = 0;
    double m_base_volume = 1.0;
    std::int32_t m_pan = 0;
    double m_volume = 1.0;
    std::int32_t m_base_frequency = 44100; // the buffer's own rate; pitches start from it
    win::WAVEFORMATEX m_format;
    std::int32_t m_data_length = 0; // sample bytes of the sound
};

} // namespace Lumo
