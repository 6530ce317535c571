/*
 * Keeps a sum of click errors that clicks raise and frame updates drain, and moves it through
 * streams behind a version byte. With the default values three quick clicks make a foul: the sum
 * goes 2, 4, 6 and passes the limit of 5.
 */
#include "logic/objdata/level/BadClicks.h"

#include "lumo/config/ConfigValue.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

#include <cstdint>

namespace zorva::game::logic {

namespace {

lumo::ConfigValueReadOnly<float> g_click_error("bad_clicks/@click_error", 2.0f);
lumo::ConfigValueReadOnly<float> g_error_fall_speed("bad_clicks/@error_fall_speed", 1.0f);
lumo::ConfigValueReadOnly<float> g_error_for_foul("bad_clicks/@error_for_foul", 5.0f);

} // namespace

bool BadClicks::add_error(bool reset) {
    m_sum += g_click_error.value();
    if (m_sum < g_error_for_foul.value())
        return false;
    // Without the reset the sum stays at the limit or above, so the next click reports a foul
    // again unless enough has drained.
    if (reset)
        m_sum = 0.0f;
    return true;
}

float BadClicks::click_error() {
    return g_click_error.value();
}

float BadClicks::error_for_foul() {
    return g_error_for_foul.value();
}

void BadClicks::update(float frame_time) {
    ProfileScope scope("BadClicks::update()");
    m_sum = std::max(0.0f, m_sum - g_error_fall_speed.value() * frame_time);
}

void BadClicks::write(io::OStream& stream) const {
    stream << std::uint8_t(0) << m_sum;
}

void BadClicks::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> m_sum;
}

} // namespace zorva::game::logic
