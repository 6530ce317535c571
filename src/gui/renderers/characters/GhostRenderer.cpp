/*
 * Runs the fight with one ghost: a click is tested against the picture's pixels, a hit lowers
 * m_life and speeds the ghost up for a while, and at 0 the ghost vanishes and the renderer
 * finishes with it. Game input is held off from construction to destruction. While the ghost has
 * life left, update also charges extra time to the campaign progress. The average speed and the
 * life bar's slide are shared variables that outlive a single renderer, and the bar moves in draw,
 * so per frame and not per second.
 */
#include "gui/renderers/characters/GhostRenderer.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/Ghost.h"
#include "gui/level/GameDesktop.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<unsigned int> g_ghost_alpha_threshold("game/@ghost_alpha_threshold",
                                                                100u);
// From a life of 1, ten hits of 0.1001 take 1.001 and end the fight; ten of 0.1 could leave a
// rounding remainder that needs an eleventh.
lumo::ConfigValueReadOnly<float> g_ghost_click_damage("game/@ghost_click_damage", 0.1001f);
lumo::ConfigValueReadOnly<float> g_ghost_damage_speed_k_max("game/@ghost_damage__speed_k_max",
                                                            2.0f);
lumo::ConfigValueReadOnly<float> g_ghost_damage_time_accel("game/@ghost_damage__time_accel", 0.5f);
lumo::ConfigValueReadOnly<float>
    g_ghost_damage_time_speed_k_max("game/@ghost_damage__time_speed_k_max", 1.0f);
lumo::ConfigValueReadOnly<float> g_ghost_time_k("game/@ghost_time_k", 3.0f);

constexpr float k_default_click_damage = 0.1001f;
constexpr const char* k_ghost_skin_path = "menu/game/interface/fouls/ghost_big";
constexpr const char* k_ghost_picture = "data/gui/images/ghost_big";
constexpr const char* k_life_fill_picture = "data\\Gui\\Images\\ghost_life";
constexpr const char* k_life_frame_picture = "data\\Gui\\Images\\ghost_life_background";
constexpr const char* k_damage_sound = "data//sound//game//ghost_damage";
constexpr const char* k_kill_sound = "data//sound//game//ghost_kill";
constexpr const char* k_miss_sound = "data//sound//game//ghost_miss";

// Shared by every ghost renderer of the program.
float g_ghost_average_speed = 0.0f;
int g_life_bar_offset = GhostRenderer::k_life_bar_hidden_offset;
int g_life_bar_step = 10;

// A damage of 0 or below would leave the ghost unbeatable, and the clicks off for good.
float click_damage() {
    // The comparison is also false for a NaN, which therefore falls back to the default as well.
    const float damage = g_ghost_click_damage.value();
    if (damage > 0.0f)
        return damage;
    static std::atomic<bool> reported{false};
    // exchange returns the previous value, so only the first caller writes the message, even with
    // several threads.
    if (!reported.exchange(true))
        log_error.message("game/@ghost_click_damage = ")
            << damage << " does not hurt the ghost; " << k_default_click_damage << " is used"
            << std::endl;
    return k_default_click_damage;
}

void play_ghost_sound(const char* name) {
    lumo::play_sound(name, false, false);
}

} // namespace

GhostRenderer::GhostRenderer(GameDesktop& desktop, std::shared_ptr<Ghost> ghost)
    : BasicGameRenderer(desktop, k_layer, k_order), m_ghost(std::move(ghost)) {
    // Comes before the check for a ghost because the destructor releases the hold in either case;
    // the two calls must stay paired.
    desktop.hold_game_input_off();
    if (!m_ghost)
        return;
    const math::Box2<int> area = desktop.playfield_rect();
    m_ghost->set_image_in_box(
        m_images.load_image(k_ghost_picture), 0.0f,
        math::Box2<float>(static_cast<float>(area.left), static_cast<float>(area.top),
                          static_cast<float>(area.right), static_cast<float>(area.bottom)));
    m_ghost->set_wave(true);
    lumo::Skin& skin = lumo::skin();
    // Each new renderer overwrites the shared speed, and update multiplies it by the current
    // boost, so it has to be set before the first update.
    g_ghost_average_speed = skin.float_value(k_ghost_skin_path, "speed_average");
    m_ghost->set_motion(g_ghost_average_speed, 0.0f, 0.0f,
                        skin.int_value(k_ghost_skin_path, "num_points"));
}

GhostRenderer::~GhostRenderer() {
    desktop->release_game_input_off();
}

bool GhostRenderer::is_finished() {
    return !m_ghost || m_ghost->is_finished();
}

void GhostRenderer::draw(Lumo::Graphics& g) {
    if (m_ghost)
        m_ghost->draw(g);
    const std::shared_ptr<Lumo::Image> fill = m_images.load_image(k_life_fill_picture);
    const std::shared_ptr<Lumo::Image> frame = m_images.load_image(k_life_frame_picture);
    // The slide is a seventh of the offset per frame, so it slows towards the end: 70 becomes 60,
    // then 52. Below 7 the integer division gives 0 and the bar rests at 6.
    const int q = g_life_bar_offset / 7;
    if (m_life > 0.0f && g_life_bar_offset > 1) {
        g_life_bar_offset -= q;
        g_life_bar_step = q;
    } else if (g_life_bar_offset < k_life_bar_hidden_offset) {
        // The extra 1 gets the bar moving where q is 0: from 6 it goes to 7, then 9. The minimum
        // stops it at the hidden offset.
        g_life_bar_offset = std::min(k_life_bar_hidden_offset, g_life_bar_offset + q + 1);
        g_life_bar_step = q + 1;
    }
    // Without the fill picture the frame is not drawn either, but the slide above has already
    // advanced.
    if (!fill)
        return;
    const int w = fill->get_cel_width();
    const int h = fill->get_cel_height();
    const math::Box2<int> area = desktop->playfield_rect();
    const int x = (area.left + area.right) / 2 - w / 2;
    // With the area's bottom at 600, a bar 30 high and an offset of 6, the top is at 600 - 60 + 6
    // = 546; a larger offset pushes it down.
    const int y = area.bottom - 2 * h + g_life_bar_offset;
    if (frame)
        g.draw_image(frame.get(), x, y);
    // The fill is cut from the right in proportion to the life: 0.5 of a picture 200 wide shows
    // its left 100 pixels.
    g.draw_image_part(
        fill.get(), x, y,
        Lumo::Rect(0, 0, static_cast<std::int32_t>(m_life * static_cast<float>(w)), h));
}

void GhostRenderer::draw_under(Lumo::Graphics&) {}

void GhostRenderer::update(float dt) {
    const float speed_k_max = g_ghost_damage_speed_k_max.value();
    const float time_accel = g_ghost_damage_time_accel.value();
    // Without a ramp time the factor reaches its target at once instead of dividing by 0.
    const float ramp = time_accel > 0.0f ? dt * (speed_k_max - 1.0f) / time_accel
                                         : std::numeric_limits<float>::infinity();
    // The boost time runs down only at full speed, so the ramp does not use it up. With a maximum
    // of 2, a ramp time of 0.5 and a dt of 0.1, the factor gains 0.2 per update.
    if (m_boost_time > 0.0f) {
        if (m_speed_k < speed_k_max)
            m_speed_k = std::min(m_speed_k + ramp, speed_k_max);
        else
            m_boost_time = std::max(0.0f, m_boost_time - dt);
    }
    // A separate test, not an else: the slowing can start in the very update that used up the
    // boost time. It stops at the normal factor of 1.
    if (m_boost_time <= 0.0f && m_speed_k > 1.0f)
        m_speed_k = std::max(1.0f, m_speed_k - ramp);
    if (m_ghost) {
        m_ghost->set_speed(g_ghost_average_speed * m_speed_k);
        m_ghost->update(dt);
    }
    // A beaten ghost still moves and vanishes above, but costs no more time.
    if (m_life <= 0.0f)
        return;
    // A missing player, campaign or progress just means that no time is added. With a factor of 3,
    // a dt of 0.1 adds 0.2; a factor of 1 adds nothing.
    if (const std::shared_ptr<core::Profile> player = desktop->session_of().player())
        if (const std::shared_ptr<core::CampaignPlayer> campaign = campaign_player_of(*player))
            if (const std::shared_ptr<core::CampaignProgressBase>& progress = campaign->progress())
                progress->add_time(dt * (g_ghost_time_k.value() - 1.0f));
}

bool GhostRenderer::visible_when_locked() const {
    return true;
}

void GhostRenderer::on_click(const math::Point2<int>& point) {
    // This also guarantees that m_ghost is set for the call to vanish below.
    if (!is_vulnerable())
        return;
    if (!hit(point)) {
        play_ghost_sound(k_miss_sound);
        return;
    }
    m_life -= click_damage();
    if (m_life <= 0.0f) {
        // Clamped so that the bar's width cannot go negative.
        m_life = 0.0f;
        m_ghost->vanish();
    } else {
        // Hits add up: three quick ones at the default give three seconds at top speed.
        m_boost_time += g_ghost_damage_time_speed_k_max.value();
    }
    play_ghost_sound(m_life > 0.0f ? k_damage_sound : k_kill_sound);
    desktop->note_ghost_kick();
}

bool GhostRenderer::is_vulnerable() const {
    // A ghost still appearing ignores clicks altogether, without even the miss sound.
    return m_ghost && m_ghost->appearance() >= 1.0f && m_life > 0.0f;
}

bool GhostRenderer::hit(const math::Point2<int>& point) const {
    Lumo::Image* image = m_ghost ? m_ghost->image().get() : nullptr;
    if (!image)
        return false;
    const int w = image->get_cel_width();
    const int h = image->get_cel_height();
    const math::Vector2<float>& at = m_ghost->place();
    // The ghost's place is taken as the picture's centre: a click at x 310 on a ghost at 300 with
    // a cel 100 wide gives column 60.
    const int ix = point.x + w / 2 - static_cast<int>(at.x);
    const int iy = point.y - (static_cast<int>(at.y) - h / 2);
    // Must precede the pixel read, because the bits are indexed without a further check.
    if (ix < 0 || ix >= w || iy < 0 || iy >= h)
        return false;
    unsigned int alpha = 0;
    // A picture the cache holds in another form is read through its pixels, so that the ghost
    // stays beatable whatever the display path made of it.
    if (auto* memory = dynamic_cast<Lumo::MemoryImage*>(image)) {
        const std::uint32_t* bits = memory->GetBits();
        if (!bits)
            return false;
        // Rows are as long as the whole picture, not one cel: at a width of 100, column 60 of row
        // 30 is element 3060. The shift leaves the alpha in the top byte.
        alpha = bits[static_cast<std::size_t>(iy) * static_cast<std::size_t>(image->get_width()) +
                     static_cast<std::size_t>(ix)] >>
                24;
    } else {
        alpha = static_cast<unsigned int>(image->get_pixel(ix, iy).m_alpha);
    }
    // Pixels fainter than the threshold count as a miss, so clicks pass through the ghost's thin
    // edges.
    return alpha >= g_ghost_alpha_threshold.value();
}

float GhostRenderer::average_speed() {
    return g_ghost_average_speed;
}

int GhostRenderer::life_bar_offset() {
    return g_life_bar_offset;
}

} // namespace zorva::game::gui
