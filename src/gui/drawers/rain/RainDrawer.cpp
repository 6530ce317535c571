/*
 * Simulates rain in alternating wet and dry spells. The constructor turns the mask into a weighted
 * table of landing pixels; update then counts down the spell, moves the darkening one step, emits
 * new drops while it rains and lets the existing ones fall and splash. A drop's whole path is
 * fixed when it is made, so falling only adds to the distance travelled, and draw derives the
 * position from that. The darkening object is shared with whoever receives it through the
 * callback, and its intensity follows the weather through a small state machine.
 */
#include "gui/drawers/rain/RainDrawer.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/Darkening.h"
#include "lib/converters/time_value_keys.h"
#include "lib/random/random_float.h"
#include "logic/objdata/presentations/presentation_data.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<std::string> g_rain_objects_images_folder("data/@objects_images_folder",
                                                                    "data\\Gui\\Objects");
lumo::ConfigValueReadOnly<bool> g_rain_debug_out("debug/@debug_out", false);

constexpr float k_half_pi = 1.5707964f;
constexpr float k_pi = 3.14159265f;
// A horizontal fall would never land, and a rising one lands above the screen at once.
constexpr float k_angle_margin = 0.01f;
constexpr std::uint64_t k_random_wide_range = std::uint64_t{32767} * 32767 + 32767 + 1;

// A spell's length: positive infinity for the interval 0 to 0 when it may last for ever.
float spell_length_(const math::Vector2<float>& interval, bool endless_when_zero) {
    // Infinity stays infinity however often update subtracts dt, so such a spell never ends.
    if (endless_when_zero && interval.x == 0 && interval.y == 0)
        return std::numeric_limits<float>::infinity();
    return random_float(interval.x, interval.y);
}

// Widens byte by byte, which is right for plain ASCII only; the debug texts are ASCII.
std::wstring rain_wide_text_(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

} // namespace

// Joins two draws to reach beyond one draw's range. With each from 0 to 32767 the largest result
// is 32767 * 32767 + 32767 = 1073709056, one less than k_random_wide_range.
std::uint32_t random_wide() {
    const auto high = static_cast<std::uint32_t>(win::rand());
    return high * 32767u + static_cast<std::uint32_t>(win::rand());
}

RainDrawer::RainDrawer(DarkeningCallback darkening_callback,
                       const std::shared_ptr<Lumo::Image>& mask,
                       std::shared_ptr<const logic::presentation_data::RainData> rain)
    : m_darkening_callback(std::move(darkening_callback)), m_rain(std::move(rain)) {
    // Default data stands in for null, so the other methods use m_rain without a check.
    if (!m_rain)
        m_rain = std::make_shared<logic::presentation_data::RainData>();
    // The landing table, x outer and y inner: a pixel is picked in proportion to its alpha.
    auto* picture = dynamic_cast<Lumo::MemoryImage*>(mask.get());
    // Without a mask, or with one that is not a memory picture, the table stays empty and update
    // emits no drops.
    const std::uint32_t* bits = picture ? picture->GetBits() : nullptr;
    if (bits) {
        const int width = picture->get_width();
        const int height = picture->get_height();
        const std::size_t pixels = static_cast<std::size_t>(width) * height;
        m_landing.reserve(static_cast<std::size_t>(
            std::count_if(bits, bits + pixels, [](std::uint32_t pixel) { return pixel >> 24; })));
        // Each key is the sum of the alphas up to and including its pixel. Alphas 10, 0 and 30
        // give the keys 10 and 40: picks 0 to 9 take the first pixel, 10 to 39 the third, and the
        // transparent one has no entry.
        std::uint64_t key = 0;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                const std::uint32_t alpha = bits[static_cast<std::size_t>(y) * width + x] >> 24;
                if (alpha == 0)
                    continue;
                key += alpha;
                m_landing.push_back({key, {x, y}});
            }
        // A larger sum has picks that random_wide cannot produce, so the last pixels would get no
        // drops. It is only reported; the table is kept.
        if (key > k_random_wide_range)
            log_error.message("EXPECT: rain mask too large for random_wide ") << key << std::endl;
    }

    // A time that occurs twice keeps its last value.
    for (const lib::TimeValueKey& key : m_rain->darkening_animation_data)
        m_darkening_keys[key.first] = key.second;
    // Has to come before the minimum and maximum are read, which need at least one key. These two
    // hold the intensity at 1.
    if (m_darkening_keys.empty())
        m_darkening_keys = {{0.0f, 1.0f}, {1.0f, 1.0f}};
    m_key_min = m_darkening_keys.begin()->first;
    m_key_max = m_darkening_keys.rbegin()->first;

    const math::Vector2<float>& angles = m_rain->angle_interval;
    // Angles are in radians, with half pi straight down. The clamp keeps the sine above 0, which
    // make_drop_ divides by; an interval from 0 to pi becomes about 0.01 to 3.13.
    m_angle_min = std::clamp(angles.x, k_angle_margin, k_pi - k_angle_margin);
    m_angle_max = std::clamp(angles.y, k_angle_margin, k_pi - k_angle_margin);
    if (m_angle_min != angles.x || m_angle_max != angles.y)
        log_error.message("EXPECT: rain angle_interval inside (0, pi) ")
            << angles.x << ";" << angles.y << std::endl;

    // It starts wet, so the first update can already emit drops.
    m_raining = true;
    m_phase_left = spell_length_(m_rain->raining_time_interval, true);
}

void RainDrawer::start_darkening() {
    if (m_rain->darkening_image_path.empty())
        return;
    m_darkening = std::make_shared<lighting::Darkening>(m_rain->darkening_image_path);
    // Set to 0 before the callback hands it out, so that the darkness grows in through
    // darkening_step_ instead of appearing at once.
    m_darkening->set_intensity(0.0f);
    if (m_darkening_callback)
        m_darkening_callback(m_darkening);
}

// Gives up this drawer's reference only; the object lives on while another holder keeps it.
// Resetting the state lets the next start fade in from the beginning.
void RainDrawer::stop_darkening() {
    m_darkening.reset();
    m_darkening_state = darking_not_exists;
}

math::Point2<int> RainDrawer::landing_pixel(std::uint32_t n) const {
    if (m_landing.empty())
        return {};
    // The last key is the sum of all alphas and above 0, since transparent pixels were left out.
    // The pick is below it, so the search for the first key greater than the pick always finds an
    // entry.
    const std::uint64_t picked = std::uint64_t{n} % m_landing.back().key;
    const auto found = std::upper_bound(
        m_landing.begin(), m_landing.end(), picked,
        [](std::uint64_t value, const Landing& landing) { return value < landing.key; });
    return found->pixel;
}

// The new spell gets its full length; time by which the old one overran is not deducted.
void RainDrawer::switch_weather_() {
    m_raining = !m_raining;
    m_phase_left = m_raining ? spell_length_(m_rain->raining_time_interval, true)
                             : spell_length_(m_rain->between_rainings_time_interval, false);
}

void RainDrawer::set_intensity_(float intensity) {
    m_darkening->set_intensity(intensity);
}

// Runs not_exists, increasing, animation, decreasing and back to not_exists. When the weather
// turns in the middle of a fade, the direction changes but the intensity continues from where it
// is. Without a darkening object nothing happens, which is what lets set_intensity_ skip the
// check.
void RainDrawer::darkening_step_(float dt) {
    if (!m_darkening)
        return;
    if (m_raining &&
        (m_darkening_state == darking_not_exists || m_darkening_state == darking_decreasing))
        m_darkening_state = darking_increasing;
    if (!m_raining &&
        (m_darkening_state == darking_increasing || m_darkening_state == darking_animation))
        m_darkening_state = darking_decreasing;
    const float step = dt * m_rain->darkening_increasing_decreasing_speed;
    const float intensity = m_darkening->intensity();
    switch (m_darkening_state) {
    case darking_increasing: {
        const float goal = lib::value_at_time(m_darkening_keys, m_key_min);
        // With a goal of 1, a speed of 0.5 and dt 0.1 the step is 0.05, so a fade from 0 takes
        // about 20 updates. The last stretch is set exactly, so the value does not swing around
        // the goal.
        if (std::fabs(intensity - goal) > step) {
            set_intensity_(intensity + (goal > intensity ? step : -step));
        } else {
            set_intensity_(goal);
            m_darkening_state = darking_animation;
            m_darkening_time = 0;
        }
        break;
    }
    case darking_animation: {
        m_darkening_time += dt;
        // The remainder makes the animation loop: with keys from 0 to 4, a time of 9 reads the
        // value at 1.
        const float span = m_key_max - m_key_min;
        // One key has no span to run through: its value stays.
        const float t = span > 0 ? std::fmod(m_darkening_time, span) : 0.0f;
        set_intensity_(lib::value_at_time(m_darkening_keys, t));
        break;
    }
    case darking_decreasing:
        // Moves towards 0 from either side, as key values may be negative.
        if (std::fabs(intensity) > step) {
            set_intensity_(intensity + (intensity > 0 ? -step : step));
        } else {
            set_intensity_(0.0f);
            m_darkening_state = darking_not_exists;
        }
        break;
    default:
        break;
    }
}

Lumo::Image* RainDrawer::picture_(const std::string& path) {
    if (path.empty())
        return nullptr;
    // The returned raw pointer relies on m_images_cache keeping the picture, as the shared pointer
    // itself ends with this statement.
    return m_images_cache.load_image(g_rain_objects_images_folder.value() + "/" + path).get();
}

void RainDrawer::make_drop_(const math::Point2<float>& origin) {
    const logic::presentation_data::RainData& rain = *m_rain;
    const math::Point2<int> pixel = landing_pixel(random_wide());
    // The origin is cut to whole pixels, so that a drop lands on whole coordinates.
    const math::Point2<float> landing(std::trunc(origin.x) + static_cast<float>(pixel.x),
                                      std::trunc(origin.y) + static_cast<float>(pixel.y));
    auto drop = std::make_shared<Drop>();
    drop->angle = random_float(m_angle_min, m_angle_max);
    drop->direction = {std::cos(drop->angle), std::sin(drop->angle)};
    drop->speed = random_float(rain.speed_interval.x, rain.speed_interval.y);
    drop->travelled = 0;
    // The distance along the fall from the top edge of the screen to the landing point: for a
    // landing at y 300 it is 300 straight down and 600 at a sine of 0.5.
    drop->target = landing.y / drop->direction.y;
    Lumo::Image* picture = picture_(rain.drop_image_path);
    const float h = picture ? static_cast<float>(picture->get_height()) : 0.0f;
    // Starts one picture length further back, above the screen. Straight down to y 300 with a
    // picture 20 high, the top starts at -20 and has reached 280 after 300 travelled, so the lower
    // end touches the landing point.
    drop->start = {landing.x - drop->direction.x * (drop->target + h),
                   landing.y - drop->direction.y * (drop->target + h)};
    drop->splash.set_animation(picture_(rain.drop_landing_image_path));
    drop->splash.set_play_time(rain.drop_landing_animation_time);
    // Shifted by the animation's centre, so that the centre and not the corner sits on the landing
    // point.
    drop->splash.set_position_f(
        {landing.x - static_cast<float>(rain.drop_landing_animation_center.x),
         landing.y - static_cast<float>(rain.drop_landing_animation_center.y)});
    m_drops.push_back(std::move(drop));
}

void RainDrawer::fall_(float dt) {
    const float acceleration = m_rain->acceleration;
    for (auto it = m_drops.begin(); it != m_drops.end();) {
        Drop& drop = **it;
        // State 0 is falling and 1 is splashing.
        if (drop.state == 0) {
            // Speed changes before distance: at speed 100, acceleration 50 and dt 0.1 the speed
            // becomes 105 and the drop moves 10.5. A drop with no speed yet but positive
            // acceleration is kept, as it will fall later.
            drop.speed += dt * acceleration;
            // Without speed and never gaining any, it would stay in the list for ever.
            if (drop.speed <= 0 && acceleration <= 0) {
                // Reported once per rain drawer, as it could otherwise fill the log on each
                // update.
                if (!m_never_land_reported)
                    log_error.message("EXPECT: rain drops never land") << std::endl;
                m_never_land_reported = true;
                it = m_drops.erase(it);
                continue;
            }
            drop.travelled += dt * drop.speed;
            if (drop.travelled >= drop.target) {
                drop.state = 1;
                // Restarts the splash at the moment of landing; its clock first advances on the
                // next update.
                drop.splash.reset();
            }
            ++it;
            continue;
        }
        drop.splash.update(dt);
        if (!drop.splash.is_playing())
            it = m_drops.erase(it);
        else
            ++it;
    }
}

void RainDrawer::update(float dt, const math::Point2<float>& origin) {
    m_phase_left -= dt;
    // Written as a negation so that a NaN also ends the spell. The switch comes before the
    // darkening step, which then already sees the new weather.
    if (!(m_phase_left > 0))
        switch_weather_();
    darkening_step_(dt);
    if (m_raining && !m_landing.empty()) {
        // The fraction is carried over so that the rate holds at any frame length: at 30 drops a
        // second and dt 0.05, 1.5 gives one drop and keeps 0.5, and the next update gives two.
        m_emit_accumulator += dt * m_rain->num_per_sec;
        const float whole = std::floor(m_emit_accumulator);
        m_emit_accumulator -= whole;
        for (auto n = static_cast<long>(whole); n > 0; --n)
            make_drop_(origin);
    }
    // Runs in dry spells too, so drops already in the air still land and finish their splash.
    fall_(dt);
}

const char* RainDrawer::darkening_state_name(int state) {
    switch (state) {
    case darking_increasing:
        return "darking_increasing";
    case darking_animation:
        return "darking_animation";
    case darking_decreasing:
        return "darking_decreasing";
    default:
        return "darking_not_exists";
    }
}

void RainDrawer::draw(Lumo::Graphics& g) {
    m_sprite_batch.clear();
    m_sprite_batch.reserve(m_drops.size());
    Lumo::Image* picture = picture_(m_rain->drop_image_path);
    for (const auto& held : m_drops) {
        const Drop& drop = *held;
        SpriteBatch::Sprite sprite; // scale 1, alpha 255, not additive
        if (drop.state == 0) {
            // Falling drops need the picture; splashes are still drawn without it.
            if (!picture)
                continue;
            const auto width = static_cast<float>(picture->get_width());
            const auto height = static_cast<float>(picture->get_height());
            sprite.image = picture;
            sprite.source = {0, 0, width, height};
            // The drop's path describes the middle of the picture's top edge, hence half the width
            // to the left. The rotation centre is that same point, so turning the picture does not
            // move it off the path.
            sprite.position = {drop.start.x + drop.direction.x * drop.travelled - width * 0.5f,
                               drop.start.y + drop.direction.y * drop.travelled};
            sprite.rotation_centre = {width * 0.5f, 0};
            // The picture is taken as pointing straight down, so a fall at half pi needs no turn.
            sprite.angle = drop.angle - k_half_pi;
        } else {
            // Scale 1 and alpha 255 unless the spot sets its own.
            sprite_from_spot(sprite, drop.splash);
        }
        m_sprite_batch.add(sprite);
    }
    m_sprite_batch.draw(g);

    if (!g_rain_debug_out.value())
        return;
    Lumo::Font* font = lumo::skin_exists() ? lumo::skin().find_font("DebugFont") : nullptr;
    if (!font)
        return;
    const Lumo::Color kept = g.get_color();
    g.set_font(font);
    g.set_color(Lumo::Color(250, 250, 250, 255));
    g.draw_string(
        rain_wide_text_(std::string("Darkening exists: ") + (m_darkening ? "true" : "false")), 0,
        100);
    if (m_darkening) {
        g.draw_string(rain_wide_text_(std::string("Darkening state: ") +
                                      darkening_state_name(m_darkening_state)),
                      0, 120);
        std::ostringstream intensity;
        intensity << m_darkening->intensity();
        g.draw_string(rain_wide_text_("Darkening intensity: " + intensity.str()), 0, 140);
    }
    g.set_color(kept);
}

} // namespace zorva::game::gui
