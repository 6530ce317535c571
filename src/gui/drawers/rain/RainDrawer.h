// The rain over a level: drops fall at a slant and splash where the mask picture lets them land,
// chosen in proportion to its alpha; rain and dry spells alternate, and while it rains a
// darkening fades in, plays its animation and fades out again as the rain ends. The rain
// presentation drawer owns one, updates it once the presentation has been drawn and switches the
// darkening with the presentation. Main thread only: the drops draw through a SpriteBatch.
#pragma once

#include "gui/renderers/particles/SpriteBatch.h"
#include "lib/images/ImagesCache.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo
namespace zorva::game::logic::presentation_data {
struct RainData;
}

namespace zorva::game::gui {

namespace lighting {
class Darkening;
}

// rand() · 32767 + rand(): at most about 1.07e9, the wide number of the landing picks.
std::uint32_t random_wide();

class RainDrawer {
public:
    using DarkeningCallback = std::function<void(const std::shared_ptr<lighting::Darkening>&)>;

    struct Drop {
        int state = 0; // 0 falling, 1 splashing
        math::Point2<float> start;
        math::Point2<float> direction; // cos and sin of the angle
        float travelled = 0;
        float target = 0; // the travelled distance at which it lands
        float speed = 0;
        float angle = 0;
        lumo::AnimationSpot splash;
    };

    // One landing pixel and the cumulative alpha up to it.
    struct Landing {
        std::uint64_t key;
        math::Point2<int> pixel;
    };

    enum DarkeningState {
        darking_not_exists = 0,
        darking_increasing = 1,
        darking_animation = 2,
        darking_decreasing = 3,
    };

    // The mask may be empty or have no visible pixel: then no drop is made.
    RainDrawer(DarkeningCallback darkening_callback, const std::shared_ptr<Lumo::Image>& mask,
               std::shared_ptr<const logic::presentation_data::RainData> rain);
    RainDrawer(const RainDrawer&) = delete;
    RainDrawer& operator=(const RainDrawer&) = delete;

    // A new darkening of the rain's picture, at intensity 0, handed to the level's lighting;
    // nothing without a darkening picture.
    void start_darkening();
    // The darkening goes; state 0.
    void stop_darkening();
    // The weather, the darkening, the new drops landing relative to the origin, the fall and
    // the splashes.
    void update(float dt, const math::Point2<float>& origin);
    void draw(Lumo::Graphics& g);

    // The landing pixel of the wide random number n: the first key above n mod the largest key.
    math::Point2<int> landing_pixel(std::uint32_t n) const;

    const std::vector<Landing>& landing_table() const { return m_landing; }
    const std::list<std::shared_ptr<Drop>>& drops() const { return m_drops; }
    float emit_accumulator() const { return m_emit_accumulator; }
    bool raining() const { return m_raining; }
    float phase_left() const { return m_phase_left; }
    const std::shared_ptr<lighting::Darkening>& darkening() const { return m_darkening; }
    int darkening_state() const { return m_darkening_state; }
    float darkening_time() const { return m_darkening_time; }
    // The name of a darkening state, as the debug lines write it.
    static const char* darkening_state_name(int state);

private:
    void switch_weather_();
    void darkening_step_(float dt);
    void make_drop_(const math::Point2<float>& origin);
    void fall_(float dt);
    Lumo::Image* picture_(const std::string& path);
    void set_intensity_(float intensity);

    DarkeningCallback m_darkening_callback;
    std::shared_ptr<const logic::presentation_data::RainData> m_rain;
    std::vector<Landing> m_landing; // by key, rising
    lib::ImagesCache m_images_cache;
    std::list<std::shared_ptr<Drop>> m_drops;
    float m_emit_accumulator = 0;
    SpriteBatch m_sprite_batch;
    bool m_raining = true;
    float m_phase_left = 0;
    std::shared_ptr<lighting::Darkening> m_darkening;
    int m_darkening_state = darking_not_exists;
    std::map<float, float> m_darkening_keys;
    float m_key_min = 0;
    float m_key_max = 1;
    float m_darkening_time = 0;
    float m_angle_min = 0; // the angle interval clamped inside (0, pi)
    float m_angle_max = 0;
    bool m_never_land_reported = false;
};

} // namespace zorva::game::gui
