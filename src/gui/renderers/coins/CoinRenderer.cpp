/*
 * Flies one coin from the mouse to a random point of the interface's coin area and credits its
 * value. The constructor reads the skin, builds a timed path of three keys, draws the moments at
 * which stars are shed and holds the level's end back. update() then moves the coin along the path
 * and hands its sprite and due stars to the shared coins drawer, as the coin's own draw methods
 * are empty. m_value is the amount still owed: the constructor, the level-left handler or the
 * destructor credits it and sets it to 0, so later paths find nothing to pay.
 */
#include "gui/renderers/coins/CoinRenderer.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/graphics/images/Image.h"
#include "gui/actions/level_end_hold.h"
#include "gui/app/game_functions.h"
#include "gui/effects/RandomFlight.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/skin_faults.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/TextRenderer.h"
#include "gui/renderers/coins/CoinsDrawerRenderer.h"
#include "gui/renderers/particles/OpenObjRenderer.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/renderers/pop_up_score.h"
#include "lib/drawing/image_helpers.h"
#include "lib/random/random_float.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/objdata/presentations/AnimationKeys.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace zorva::game::gui {

namespace {

constexpr const char* k_coin_skin = "menu/game/CoinRenderer";
constexpr const char* k_coin_stars_skin = "menu/game/CoinRenderer/stars";
constexpr const char* k_coin_explosion_skin = "menu/game/CoinRenderer/explosion";
constexpr const char* k_coin_purse_skin = "menu/game/PurseRenderer";
constexpr const char* k_coin_image = "data/gui/images/coin";
constexpr const char* k_coin_start_sound = "data/sound/game/Purse/coin_start";
constexpr const char* k_coin_finish_sound = "data/sound/game/Purse/coin_finish";
constexpr float k_coin_two_pi = 6.2831855f;
constexpr std::int32_t k_coin_star_layer = 505000000;
constexpr std::int32_t k_coin_star_order = 0;

// What each node of the coin's skin must have; a purse needs the coin's own values too.
constexpr std::array k_coin_attributes{"coin_num_rows", "speed", "acceleration", "animation_time"};
// The star's "fname" is not listed because it is optional: it is read with an empty default, and
// stars are then made without an image.
constexpr std::array k_coin_star_attributes{"stars_per_sec", "speed_abs", "accel", "play_time",
                                            "num_rows"};
constexpr std::array k_coin_explosion_attributes{"num_rows", "play_time", "stars_num",
                                                 "scaling_speed", "scaling_accel"};
constexpr std::array k_coin_purse_attributes{"coins_all", "unfilling_speed", "purse_num_rows"};

// Whether the node has every attribute; each one it lacks is noted.
bool coin_values_present_(lumo::Skin& skin, const char* node,
                          std::span<const char* const> attributes,
                          std::vector<std::string>& missing) {
    bool all = true;
    for (const char* attribute : attributes)
        if (!skin.attribute_exist(node, attribute)) {
            missing.push_back(std::string(node) + "/" + attribute);
            all = false;
        }
    return all;
}

} // namespace

// The coin, star and explosion groups are checked apart from one another, so a gap in the star
// values does not ground the coin. A group's values are read only when all are present; otherwise
// its defaults stay.
CoinSkin read_coin_skin() {
    CoinSkin values;
    if (!lumo::skin_exists()) {
        values.missing.push_back(k_coin_skin);
        return values;
    }
    lumo::Skin& skin = lumo::skin_common();
    values.complete = coin_values_present_(skin, k_coin_skin, k_coin_attributes, values.missing);
    if (values.complete) {
        values.coin_num_rows = skin.int_value(k_coin_skin, "coin_num_rows");
        values.speed = skin.float_value(k_coin_skin, "speed");
        values.acceleration = skin.float_value(k_coin_skin, "acceleration");
        values.animation_time = skin.float_value(k_coin_skin, "animation_time");
    }
    values.has_stars =
        coin_values_present_(skin, k_coin_stars_skin, k_coin_star_attributes, values.missing);
    if (values.has_stars) {
        values.stars_per_sec = skin.float_value(k_coin_stars_skin, "stars_per_sec");
        values.star_speed = skin.float_value(k_coin_stars_skin, "speed_abs");
        values.star_accel = skin.float_value(k_coin_stars_skin, "accel");
        values.star_play_time = skin.float_value(k_coin_stars_skin, "play_time");
        values.star_file = skin.string_value(k_coin_stars_skin, "fname", "");
        values.star_num_rows = skin.int_value(k_coin_stars_skin, "num_rows");
    }
    // Only presence is checked here. The values themselves are not kept, as show_arrival_() passes
    // the node's name to create_explosion_renderer().
    values.has_explosion = coin_values_present_(skin, k_coin_explosion_skin,
                                                k_coin_explosion_attributes, values.missing);
    return values;
}

std::string missing_purse_value() {
    if (!lumo::skin_exists())
        return k_coin_purse_skin;
    std::vector<std::string> missing;
    // The purse's node is checked first, so its gaps are reported ahead of the coin's. With no
    // skin at all the purse's node name alone is the answer.
    coin_values_present_(lumo::skin_common(), k_coin_purse_skin, k_coin_purse_attributes, missing);
    coin_values_present_(lumo::skin_common(), k_coin_skin, k_coin_attributes, missing);
    return missing.empty() ? std::string() : missing.front();
}

void credit_coins(int amount) {
    if (amount == 0)
        return;
    const std::shared_ptr<core::CampaignPlayer> player = current_campaign_player();
    const std::shared_ptr<core::CampaignProgressBase> progress =
        player ? player->progress() : nullptr;
    if (!progress) {
        log_error.message("EXPECT: CoinRenderer: no campaign player for ") << amount << std::endl;
        return;
    }
    progress->inc_score(amount, core::CampaignProgressBase::k_event_coins);
}

CoinRenderer::CoinRenderer(GameDesktop& desktop_, int value)
    : BasicGameRenderer(desktop_, k_layer, k_order),
      m_client(&desktop_.session_of().packet_sender()), m_skin(read_coin_skin()), m_value(value) {
    for (const std::string& missing : m_skin.missing)
        log_skin_fault_once(desktop_, "CoinRenderer: " + missing);
    // Keys timed at no speed would lie at infinity, and the coin would hold the level for ever.
    if (!m_skin.complete || m_skin.speed <= 0.0f) {
        if (m_skin.complete)
            log_skin_fault_once(desktop_, std::string("CoinRenderer: ") + k_coin_skin +
                                              "/speed is not above 0");
        // The value is credited on the spot and set to 0, so the destructor returns early without
        // a pop-up or burst. m_grounded makes is_finished() true, and the return comes before the
        // level's end is held.
        credit_coins(m_value);
        m_value = 0;
        m_grounded = true;
        return;
    }
    // The skin's value is scaled by a random factor from 0.75 to 1.25, so a speed of 400 gives 300
    // to 500. Speed and acceleration are drawn separately, which lets coins of one prize drift
    // apart.
    m_start_speed = m_skin.speed * (0.75f + 0.5f * random_float(0.0f, 1.0f));
    m_acceleration = m_skin.acceleration * (0.75f + 0.5f * random_float(0.0f, 1.0f));
    m_speed = m_start_speed;

    using Vector2F = math::Vector2<float>;
    const math::Point2<float> mouse = mouse_position_f(desktop_);
    const Vector2F start{mouse.x, mouse.y};
    FlightArea area;
    if (const Interface* hud = desktop_.interface()) {
        area.corners = hud->coins_quad().corners;
        area.unset = hud->coins_quad().empty;
    }
    const math::Point2<float> target_point = RandomFlight::random_point(area, {});
    const Vector2F target{target_point.x, target_point.y};
    const Vector2F along = target - start;
    // This is the way to the target turned by a quarter, with the same length, so the bend below
    // grows with the distance.
    const Vector2F across{along.y, -along.x};
    const float f = 0.5f * random_float(0.0f, 1.0f) - 0.25f;
    const float j = 0.2f * random_float(0.0f, 1.0f) + 0.4f;
    // The control point lies 40 to 60 percent along the way and up to a quarter of its length to
    // either side. From (0, 0) to (400, 0) with j 0.5 and f 0.25 it is (200, -100).
    const Vector2F control = start + along * j + across * f;
    logic::AnimationKeys keys;
    if (along.length() > 0.0f) {
        // Key times are the lengths of the straight legs over the start speed. In the example
        // above each leg is about 224 pixels, so at 400 pixels per second the keys fall at 0, 0.56
        // and 1.12 seconds.
        const float t1 = (control - start).length() / m_start_speed;
        const float t2 = t1 + (target - control).length() / m_start_speed;
        keys.positions = {
            {0.0f, {start.x, start.y}}, {t1, {control.x, control.y}}, {t2, {target.x, target.y}}};
    } else {
        // Already there: one key, so that no span of the curve is empty.
        keys.positions = {{0.0f, {target.x, target.y}}};
    }
    m_path.set_keys(keys);

    m_image = desktop_.images_cache().load_image(k_coin_image);
    if (m_image) {
        // The rows are set before the cel size is read below. The path gives the coin's centre, so
        // half a cel is taken off: a 40 by 40 cel centred on (200, 100) is placed at (180, 80).
        lib::set_image_rows(m_image.get(), m_skin.coin_num_rows);
        m_spot.set_animation(m_image.get());
        m_spot.set_loop(true);
        m_spot.set_play_time(m_skin.animation_time);
        m_spot.reset();
        const Vector2F at = m_path.position();
        m_spot.set_position_f({at.x - static_cast<float>(m_image->get_cel_width()) * 0.5f,
                               at.y - static_cast<float>(m_image->get_cel_height()) * 0.5f});
    }

    if (const std::shared_ptr<CoinsDrawerRenderer> drawer = desktop_.coins_drawer().lock();
        drawer && m_skin.has_stars) {
        // The star count is cut to a whole number: 1.12 seconds at 30 stars per second gives 33.
        // Their random times are offset by the drawer's clock, which update() compares them with,
        // and the multiset keeps them sorted and retains equal ones.
        const auto [begin, end] = keys.time_range();
        const float duration = std::max(0.0f, end - begin);
        const auto count = static_cast<int>(duration * m_skin.stars_per_sec);
        const float now = drawer->stars_clock();
        for (int i = 0; i < count; ++i)
            m_star_times.insert(now + random_float(0.0f, 1.0f) * duration);
    }

    // Only a coin that flies gets here, so a grounded one does not hold the level's end.
    hold_level_end(m_client);
    m_client.subscribe(logic::k_level_left, [this](logic::GameAction&) { on_level_left_(); });
    lumo::play_sound(k_coin_start_sound, false, false);
}

CoinRenderer::~CoinRenderer() {
    if (m_value == 0)
        return;
    const int value = m_value;
    // The debt is cleared before crediting, so nothing reached from credit_coins() can find it
    // still open. The copy in value serves the credit and the pop-up.
    m_value = 0;
    // Nothing may leave a destructor; a failure costs the burst, never the coins.
    try {
        credit_coins(value);
        // A coin removed in mid-flight, or one without a picture whose path has not run out, is
        // credited without any display.
        if (arrived())
            show_arrival_(value);
    } catch (const std::exception& error) {
        log_error.message("EXPECT: CoinRenderer: ") << error.what() << std::endl;
    } catch (...) {
        log_error.message("EXPECT: CoinRenderer: the end failed") << std::endl;
    }
}

bool CoinRenderer::is_finished() {
    // Without a picture the coin ends at once rather than flying unseen, and the destructor pays
    // it.
    return m_grounded || !m_image || m_path.is_finished();
}

void CoinRenderer::draw(Lumo::Graphics&) {}

void CoinRenderer::draw_under(Lumo::Graphics&) {}

void CoinRenderer::update(float dt) {
    if (m_grounded)
        return;
    const std::shared_ptr<CoinsDrawerRenderer> drawer = desktop->coins_drawer().lock();
    if (!drawer)
        return;
    m_speed += dt * m_acceleration;
    m_spot.update(dt);
    // The keys are timed at the start speed, so acceleration is applied by running path time
    // faster. With a start speed of 400 and a current speed of 600, a step of 0.02 seconds
    // advances the path by 0.03. The constructor grounds coins with no positive speed, which keeps
    // the divisor above 0.
    m_path.update(dt * m_speed / m_start_speed);
    if (!m_path.positions_empty() && m_image) {
        const math::Vector2<float> at = m_path.position();
        m_spot.set_position_f({at.x - static_cast<float>(m_image->get_cel_width()) * 0.5f,
                               at.y - static_cast<float>(m_image->get_cel_height()) * 0.5f});
    }
    drawer->add_coin_sprite(m_spot);
    // The earliest time is at the front, so the loop stops at the first star not yet due. A long
    // frame can release several at once, all from the coin's present position. Times still ahead
    // when the coin goes are dropped with it.
    while (!m_star_times.empty() && *m_star_times.begin() <= drawer->stars_clock()) {
        m_star_times.erase(m_star_times.begin());
        emit_star_(*drawer);
    }
}

bool CoinRenderer::visible_when_locked() const {
    return true;
}

bool CoinRenderer::arrived() const {
    // A grounded coin has left the constructor before its path got any keys, so it does not count
    // as arrived.
    return !m_grounded && !m_path.positions_empty() && m_path.is_finished();
}

void CoinRenderer::emit_star_(CoinsDrawerRenderer& drawer) {
    const float angle = random_float(0.0f, 1.0f) * k_coin_two_pi;
    // The direction has length 1, and both speed and acceleration are multiples of it, so a star's
    // motion stays on one straight line. The picture's rotation is drawn separately and does not
    // follow that line.
    const math::Vector2<float> direction{std::cos(angle), std::sin(angle)};
    std::shared_ptr<Lumo::Image> image;
    if (!m_skin.star_file.empty()) {
        image = desktop->images_cache().load_image(m_skin.star_file);
        if (image)
            lib::set_image_rows(image.get(), m_skin.star_num_rows);
    }
    const math::Vector2<float> at = m_path.position();
    const float rotation = random_float(0.0f, 1.0f) * k_coin_two_pi;
    drawer.add_star(std::make_shared<SpotRenderer>(
        image, math::Point2<float>(at.x, at.y), rotation, direction * m_skin.star_speed,
        direction * m_skin.star_accel, 0.0f, m_skin.star_play_time, m_skin.star_play_time, true,
        k_coin_star_layer, k_coin_star_order, false, true));
}

void CoinRenderer::on_level_left_() {
    // Paying here leaves 0 for the destructor, which then adds no pop-up or burst to a level that
    // has been left. A repeated notice would credit 0, which credit_coins() ignores.
    credit_coins(m_value);
    m_value = 0;
}

void CoinRenderer::show_arrival_(int value) {
    // back() needs at least one key, so this may be called only after arrived() has returned true.
    // The amount comes as a parameter because m_value is already 0 by then.
    const math::Point2<float> end = m_path.keys().positions.back().value;
    if (const std::shared_ptr<TextRenderer> pop_up = create_pop_up_score_renderer(
            *desktop, value, {static_cast<int>(end.x), static_cast<int>(end.y)})) {
        pop_up->set_allow_level_complete(false);
        desktop->add_renderer(pop_up);
    }
    if (m_skin.has_explosion)
        if (const std::shared_ptr<ExplosionRenderer> burst =
                create_explosion_renderer(*desktop, end, k_coin_explosion_skin))
            desktop->add_renderer(burst);
    // The sound does not depend on the pop-up or the burst having been made.
    lumo::play_sound(k_coin_finish_sound, false, false);
}

} // namespace zorva::game::gui
