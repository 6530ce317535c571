// One playing copy of a loaded sound, as the game and the framework hold it. The sound manager
// makes every instance in one of its channels and owns it; callers play and adjust it and, when
// done, call release instead of deleting it.
#pragma once

namespace Lumo {

class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    // Stops it and gives it back; it must not be used afterwards.
    virtual void release() = 0;
    virtual void set_base_volume(double volume) = 0;
    // DirectSound pan units, -10000 (left) to 10000 (right).
    virtual void set_base_pan(int pan) = 0;
    // The volume goes down by `speed` at every update; a fade that ends stops the sound when
    // asked to.
    virtual void fade_out(bool stop_when_faded, double speed, bool auto_release) = 0;
    // From silence up to the base volume, by `speed` at every update.
    virtual void fade_in(double speed) = 0;
    // An auto-release instance gives its channel back once it has played to its end.
    virtual void set_auto_release(bool auto_release) = 0;
    virtual void set_position(float seconds) = 0;
    virtual float get_length() = 0;
    // Semitones up (positive) or down from the sound's own rate; calls do not add up.
    virtual void adjust_pitch(double semitones) = 0;
    virtual void set_volume(double volume) = 0;
    virtual void set_pan(int pan) = 0;
    virtual bool play(bool looping, bool auto_release) = 0;
    // Also clears auto-release.
    virtual void stop() = 0;
    virtual bool is_playing() = 0;
    // Whether it is given back; a finished auto-release instance gives itself back here.
    virtual bool is_released() = 0;
    // The instance's own volume, without the base and master volumes.
    virtual double get_volume() = 0;
    // One fade step; the manager calls it once per update of the application.
    virtual void update() = 0;
};

} // namespace Lumo
