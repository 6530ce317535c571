// The level's bad-click error sum: every click that hits nothing adds the configured error,
// and a sum that reaches the foul limit counts as a foul.
#pragma once

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

class BadClicks {
public:
    void reset() { m_sum = 0.0f; }
    // True when the sum reached "bad_clicks/@error_for_foul"; with reset the sum starts again.
    bool add_error(bool reset);
    // The sum drains by "bad_clicks/@error_fall_speed" per second, never below 0.
    void update(float frame_time);
    float sum() const { return m_sum; }
    // The configured values the sum is measured by: a click's error and the foul limit.
    static float click_error();
    static float error_for_foul();

    // Version byte 0, then the sum.
    void write(zorva::io::OStream& stream) const;
    // Any version byte.
    void read(zorva::io::IStream& stream);

private:
    float m_sum = 0.0f; // the errors since the last foul or reset
};

} // namespace zorva::game::logic
