// The base of everything that moves in a 3D animation: it turns the animation time into its own
// local time (a track from start to end, an offset, a speed and a repeat mode), and the derived
// controllers sample their tracks there and hand the result to their target, the controlled
// object that owns them (zorva::g::ControlledObj).
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"

#include <cstdint>

namespace zorva::g {

class Controller : public io::Object {
public:
    // Repeat modes; any other value ping-pongs.
    static constexpr std::int32_t k_clamp = 0;
    static constexpr std::int32_t k_loop = 1;
    static constexpr std::int32_t k_ping_pong = 2;

    static constexpr std::uint16_t k_version = 0xFF02;

    Controller();
    // Every field; the target becomes the copy that the current deep copy made of it, and stays
    // empty when there is none, since the new owner's add_controller sets it anyway.
    Controller(const Controller& other);
    Controller& operator=(const Controller&) = delete;

    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    // Nothing while disabled; otherwise samples at local_time(time) and hands the value on.
    virtual void apply(float time) = 0;
    // No controller answers true.
    virtual bool is_composite() const { return false; }

    // The local time of an animation time, kept as the current time; a disabled controller
    // answers the one computed last.
    float local_time(float time);

    void set_start(float time) { m_start = time; }
    void set_end(float time) { m_end = time; }

    io::Object* target() const { return m_target; }
    void set_target(io::Object* target) { m_target = target; }
    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }
    bool to_remove() const { return m_to_remove; }
    void set_to_remove(bool remove) { m_to_remove = remove; }
    std::int32_t mode() const { return m_mode; }
    void set_mode(std::int32_t mode) { m_mode = mode; }
    float start() const { return m_start; }
    float end() const { return m_end; }
    float offset() const { return m_offset; }
    void set_offset(float offset) { m_offset = offset; }
    float speed() const { return m_speed; }
    void set_speed(float speed) { m_speed = speed; }
    float current() const { return m_current; }

private:
    // The target slot of a record: a file that holds an object there gets it destroyed, a
    // back-reference is ignored; the target stays empty either way.
    void read_target_slot_(io::IStream& stream);

    io::Object* m_target = nullptr; // the owner it drives; not owned
    bool m_enabled = true;
    bool m_to_remove = false; // dropped from the owner's list at its next update
    std::int32_t m_mode = k_loop;
    float m_start = 0;
    float m_end;        // +infinity: an open end
    float m_offset = 0; // added to the scaled animation time
    float m_speed = 1;  // factor of the animation time
    float m_current = 0;
};

} // namespace zorva::g

ZORVA_STREAM_NAME(zorva::g::Controller, "class zorva::g::Controller");
