/*
 * Models one toothed gear that can be caught, carried, set on a point of the board and turned, and
 * that passes its turning on to its neighbours. update carries it through the states free,
 * attaching, attached and detaching, then drops stale engagement records and sets the opacity.
 * Turning enters through rotate and spreads through propagate_rotation and drive_from, where a
 * GearConnection record tells whether the teeth already touch. The tooth offset functions serve
 * both this contact test and the alignment of neighbours with an arriving gear. Points and
 * neighbours come from the shared Gears object.
 */
#include "minigames/Gears/Gear.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/Gears/Gears.h"
#include "minigames/Gears/GearsSettings.h"
#include "platform/core/codepage.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Vector2.h"
#include "zorva/math/plane_geometry.h"
#include "zorva/math/small_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace zorva::gears {

namespace {

constexpr std::uint32_t k_shadow_pixel = 0x96000000u; // black, alpha 150

const char k_sound_catch_attached[] = "data//sound//game//gears//element_catch_attached";
const char k_sound_catch_free[] = "data//sound//game//gears//element_catch_free";
const char k_sound_release_attaching[] = "data//sound//game//gears//element_release_attaching";
const char k_sound_release_free[] = "data//sound//game//gears//element_release_free";
const char k_sound_connected[] = "data//sound//game//gears//gears_connected";

// Into [-π, π), by whole turns.
float wrap_half_turn_(float x) {
    // Infinity would never leave the loops below, so values that are not finite are handed back
    // unchanged.
    if (!std::isfinite(x))
        return x;
    while (x < -k_half_turn)
        x += k_full_turn;
    while (x >= k_half_turn)
        x -= k_full_turn;
    return x;
}

// The nearest whole number, halves away from zero.
float nint_(float x) {
    // For example 2.5 becomes trunc(3.0) = 3, -2.5 becomes -3 and 2.4 becomes trunc(2.9) = 2.
    return std::trunc(x + 0.5f * math::sign(x));
}

float direction_angle_(const math::Point2<float>& from, const math::Point2<float>& to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

float distance_(const math::Point2<float>& a, const math::Point2<float>& b) {
    return math::Vector2<float>(a.x - b.x, a.y - b.y).length();
}

math::Point2<float> scaled_(const math::Point2<float>& p, float factor) {
    return {p.x * factor, p.y * factor};
}

std::shared_ptr<Lumo::MemoryImage> skin_image_(const std::string& path) {
    // Without a skin the gear has no picture: drawing then skips it and hit_test falls back to the
    // base circle.
    if (!lumo::skin_exists())
        return nullptr;
    return lumo::skin().shared_image(path, true);
}

// A disc of the outer radius, black at alpha 150, for a kind without a shadow picture.
std::shared_ptr<Lumo::MemoryImage> generated_shadow_(float outer_radius) {
    // The side is even and leaves a margin around the disc: a radius of 20.7 gives 2 * 20 + 2 =
    // 42, with the centre at 21.
    const int side = 2 * static_cast<int>(std::trunc(outer_radius)) + 2;
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(side, side);
    std::uint32_t* bits = image->GetBits();
    const float half = static_cast<float>(side) / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(x) - half, dy = static_cast<float>(y) - half;
            bits[y * side + x] =
                dx * dx + dy * dy <= outer_radius * outer_radius ? k_shadow_pixel : 0u;
        }
    image->bits_changed();
    return image;
}

int pixel_(float v) {
    return static_cast<int>(v);
}

} // namespace

// --- Engagement records

GearConnection* GearConnections::find(const Gear& source) {
    // Records are matched by the gear's address. A record whose gear is gone locks to null and
    // matches nothing until prune removes it. The returned pointer lies inside the vector, so it
    // must not be kept across find_or_add or prune.
    for (GearConnection& record : m_records)
        if (record.source.lock().get() == &source)
            return &record;
    return nullptr;
}

GearConnection& GearConnections::find_or_add(const std::shared_ptr<Gear>& source) {
    if (GearConnection* record = find(*source))
        return *record;
    GearConnection record;
    record.source = source;
    // The position is noted when the record is made; prune takes any later difference as a sign
    // that the source has left its place.
    record.source_position = source->position();
    m_records.push_back(record);
    return m_records.back();
}

bool GearConnections::is_connected(const Gear& source) {
    const GearConnection* record = find(source);
    return record && record->connected;
}

void GearConnections::set_connected(const std::shared_ptr<Gear>& source) {
    find_or_add(source).connected = true;
}

// Decides whether the source's tooth has met the driven gear's gap flank during this turn. All
// three values are offsets from the line between the centres: actual is where the driven gap is,
// before and after are where the source's tooth required it before and after the turn. Contact is
// made when the required offset reaches or passes the actual one, within this step or between two
// calls. With actual 0.10, before 0.05 and after 0.12, the step of 0.07 covers the distance of
// 0.05, so the gears connect.
void GearConnections::update_engagement(const std::shared_ptr<Gear>& source, float actual,
                                        float before, float after) {
    using math::sign;
    GearConnection& record = find_or_add(source);
    // The old flag is saved first, because the tests below compare the previous step's direction
    // with the new one.
    const bool was = record.approaching;
    record.approaching = sign(actual - before) == sign(after - before);
    // The required position turned back since the last step: it passed the actual one when it
    // was approaching.
    if (record.last_before != GearConnection::k_unset &&
        sign(before - record.last_after) != sign(record.last_after - record.last_before)) {
        if (was)
            record.connected = true;
        else
            record.approaching = true;
    }
    record.last_before = before;
    record.last_after = after;
    // Catches a crossing that fell between two calls: after an approaching step from 0.05 to 0.08
    // towards 0.10, a step from 0.12 to 0.15 already moves away, so the required offset must have
    // passed the actual one.
    if (was && !record.approaching)
        record.connected = true;
    else if (sign(actual - before) == sign(after - before) &&
             std::abs(after - before) >= std::abs(actual - before))
        record.connected = true;
}

void GearConnections::prune() {
    for (std::size_t i = 0; i < m_records.size();) {
        const std::shared_ptr<Gear> source = m_records[i].source.lock();
        // Exact comparison of the floats works because update does not rewrite the position of an
        // attached gear. A source that was lifted or carried differs and loses its record, and
        // with it the connection.
        if (source && source->position() == m_records[i].source_position) {
            ++i;
            continue;
        }
        // The last record fills the hole and i stays where it is, so the moved record is examined
        // too. The order of the records is not kept.
        m_records[i] = m_records.back();
        m_records.pop_back();
    }
}

// --- Tooth offsets

float required_gap_offset(const Gear& source, const Gear& driven,
                          const math::Point2<float>& source_position, float source_angle) {
    // Finds the source tooth nearest to the line towards the driven gear and returns the offset
    // the driven gap needs to receive it. The sign turns over because meshing gears turn in
    // opposite directions, and the ratio of teeth converts the angle. With pitch 0.5, c0 = 0.1 and
    // u = 1.2, n is nint(2.2) = 2 and e is 1.1 - 1.2 = -0.1; for 10 teeth driving 20 the result is
    // 0.1 * 10 / 20 = 0.05.
    const GearsSettings& s = *&source.settings();
    const float r = s.base_radius(source.kind());
    const float pitch = (s.l0 + s.d) / r;
    const float u = direction_angle_(source_position, driven.position());
    // The centre of tooth 0, half a tooth's width on from its first edge.
    const float c0 = source_angle + s.l0 / (2 * r);
    const float n = nint_((u - c0) / pitch);
    const float e = wrap_half_turn_(n * pitch + c0 - u);
    return wrap_half_turn_(-e * static_cast<float>(source.teeth()) /
                           static_cast<float>(driven.teeth()));
}

float gap_offset(const Gear& source, const Gear& driven,
                 const math::Point2<float>& source_position) {
    // The counterpart of required_gap_offset, measured on the driven gear: how far its nearest gap
    // centre lies from the line towards the source. With pitch 0.5, g0 = 0.3 and v = 3.0, n is
    // nint(5.4) = 5 and the offset is 2.8 - 3.0 = -0.2. Turning the driven gear by some angle
    // changes this offset by the same angle, so the difference of the two functions is directly
    // the rotation needed.
    const GearsSettings& s = *&source.settings();
    const float r = s.base_radius(driven.kind());
    const float pitch = (s.l0 + s.d) / r;
    const float v = direction_angle_(driven.position(), source_position);
    // The centre of the gap behind tooth 0: the whole tooth, then half the gap.
    const float g0 = driven.angle() + s.l0 / r + s.d / (2 * r);
    const float n = nint_((v - g0) / pitch);
    return wrap_half_turn_(n * pitch + g0 - v);
}

ToothShape tooth_shape(const GearsSettings& s, unsigned kind, unsigned i) {
    const float r = s.base_radius(kind);
    const auto on_circle = [r](float angle) {
        return math::Point2<float>(r * std::cos(angle), r * std::sin(angle));
    };
    const float t0 = static_cast<float>(i) * (s.l0 / r + s.d / r);
    const float t1 = t0 + s.l0 / r;
    const float t2 = t1 + s.d / r;
    ToothShape tooth;
    tooth.p0 = on_circle(t0);
    tooth.p1 = on_circle(t1);
    tooth.p2 = on_circle(t2);
    const math::Point2<float> pm = scaled_(tooth.p0 + tooth.p1, 0.5f);
    const math::Vector2<float> nrm = math::Vector2<float>(pm.x, pm.y).normalized();
    const math::Vector2<float> dir =
        math::Vector2<float>(tooth.p1.x - tooth.p0.x, tooth.p1.y - tooth.p0.y).normalized();
    // The tip is centred over the middle of the chord p0 to p1, at height h along the radius, and
    // its side of length l1 runs parallel to that chord.
    const math::Point2<float> tip(pm.x + nrm.x * s.h, pm.y + nrm.y * s.h);
    const math::Point2<float> half_tip(dir.x * s.l1 / 2, dir.y * s.l1 / 2);
    tooth.t0 = tip - half_tip;
    tooth.t1 = tip + half_tip;
    return tooth;
}

// The point is taken in the gear's own unturned frame, relative to its centre, and kind must be a
// valid index. The base circle is tested first, then each tooth as a convex quadrilateral; points
// on an edge count as inside.
bool on_gear_shape(const GearsSettings& s, unsigned kind, const math::Point2<float>& point) {
    const float r = s.base_radius(kind);
    if (point.x * point.x + point.y * point.y <= r * r)
        return true;
    for (unsigned i = 0; i < s.kinds[kind].teeth; ++i) {
        const ToothShape t = tooth_shape(s, kind, i);
        const math::Point2<float> corners[4] = {t.p0, t.t0, t.t1, t.p1};
        bool inside = true;
        // The corners run clockwise on the screen (y down): inside lies to the right of each side.
        for (int c = 0; c < 4 && inside; ++c) {
            const math::Point2<float>& a = corners[c];
            const math::Point2<float>& b = corners[(c + 1) % 4];
            inside = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x) >= 0;
        }
        if (inside)
            return true;
    }
    return false;
}

// --- The gear

Gear::Gear(Gears& game, unsigned kind) : m_game(game), m_kind(kind) {
    // The kind is checked before it indexes the table, as the later methods use m_kind without a
    // check.
    const GearsSettings& s = settings();
    if (kind >= s.kinds.size())
        raise_runtime_error(ZORVA_HERE, win::utf8_to_cp1251("Неверный тип шестеренки: ") +
                                            std::to_string(kind));
    const std::string path = s.gears_images_dir + "/" + s.kinds[kind].image;
    m_image = skin_image_(path);
    m_shadow = skin_image_(path + "_shadow");
    if (!m_shadow)
        m_shadow = generated_shadow_(s.outer_radius(kind));
    m_connections = std::make_unique<GearConnections>();
}

Gear::~Gear() = default;

const GearsSettings& Gear::settings() const {
    return *m_game.settings();
}

unsigned Gear::teeth() const {
    return settings().kinds[m_kind].teeth;
}

// Only sets up the move; update carries it out. Progress runs from 0 to 1 whatever the distance,
// so speeds and accelerations are fractions of the way, not pixels.
void Gear::start_attaching(const math::Point2<float>& point) {
    m_move_from = m_position;
    m_move_to = point;
    m_state = attaching;
    m_progress = 0;
    m_move_speed = settings().initial_speed;
}

// Puts the gear in place at once, without the move and therefore without aligning its neighbours.
void Gear::set_attached(const math::Point2<float>& point) {
    m_state = attached;
    m_position = point;
}

void Gear::start_detaching() {
    const GearsSettings& s = settings();
    m_move_from = m_position;
    // The gear lifts off its axis against the shadow's direction.
    m_move_to = m_position - s.shadow_shift_free;
    m_caught = true;
    // The offset from the mouse keeps the grabbed spot under the cursor instead of pulling the
    // gear's centre to it.
    m_catch_offset = m_position - m_game.mouse_position();
    m_state = detaching;
    m_progress = 0;
    m_move_speed = s.initial_speed;
    // This clears only the gear's own records. Those its neighbours hold about it go in their
    // prune, once its position has changed.
    m_connections->clear();
}

void Gear::update(float dt) {
    // Keeps the angle within one turn, so that -0.5 becomes about 5.78. The tooth offsets wrap
    // their results, so whole turns make no difference to them.
    m_angle = std::fmod(m_angle, k_full_turn);
    if (m_angle < 0)
        m_angle += k_full_turn;
    if (m_caught) {
        const math::Point2<float> held = m_game.mouse_position() + m_catch_offset;
        if (m_state == free) {
            m_position = held;
        } else {
            // While a held gear is still lifting, both ends of its move follow the mouse, so the
            // lift goes on relative to the hand.
            m_move_from = held;
            m_move_to = held - settings().shadow_shift_free;
        }
    }
    if (m_state == attaching || m_state == detaching)
        move_step_(dt);
    m_connections->prune();

    if (m_caught) {
        m_game.set_cursor(2);
    } else if ((m_state == free || m_state == attached) && m_game.gear_under_mouse() == this) {
        // A negative point means the gear stands on none. Gears on the start and finish points get
        // no hand cursor, as on_catch does not detach them.
        const int point = m_game.point_of(*this);
        const GearsSettings& s = settings();
        if (point < 0 || (static_cast<unsigned>(point) != s.start_point &&
                          static_cast<unsigned>(point) != s.finish_point))
            m_game.set_cursor(1);
    }
    update_alpha_();
}

void Gear::move_step_(float dt) {
    const GearsSettings& s = settings();
    float v = m_move_speed;
    // How far the move would still run while braking from this speed.
    float braking = 0;
    // The braking distance in units of progress: speed 2 and deceleration 4 take t = 0.5 and cover
    // 1 - 0.5 = 0.5, so braking begins at half way. A deceleration of zero skips the division.
    if (s.back_acceleration > 0) {
        const float t = v / s.back_acceleration;
        braking = v * t - t * t * s.back_acceleration * 0.5f;
    }
    if (m_progress + braking >= 1) {
        v -= s.back_acceleration * dt;
    } else {
        v += s.acceleration * dt;
        if (v >= s.speed_max)
            v = s.speed_max;
    }
    m_move_speed = v;
    const float step = v * dt;
    // The clamp gives exactly 1 at the end, which the equality tests here and in align_neighbours_
    // rely on.
    m_progress = std::min(m_progress + step, 1.0f);
    m_position = m_move_from + scaled_(m_move_to - m_move_from, m_progress);
    // Runs after the position is updated, so that connections made on arrival note the gear's
    // final position and survive prune.
    if (m_state == attaching)
        align_neighbours_(step);
    if (m_progress == 1) {
        if (m_state == detaching) {
            // The lift ended at a place shifted away from the held point. Without a new offset the
            // next update would make the gear jump back by that shift.
            m_catch_offset = m_position - m_game.mouse_position();
            m_state = free;
        } else {
            m_state = attached;
        }
    }
}

// The still neighbours turn while the gear arrives, so that their teeth sit in its gaps when
// it stands; the remaining correction is spread over the rest of the move.
void Gear::align_neighbours_(float step) {
    const int point = m_game.point_of(*this);
    if (point < 0)
        return;
    // The offsets are measured at the destination rather than at the moving position, so the
    // neighbours turn towards the fit that holds once the gear stands.
    const math::Point2<float> destination = m_game.point_position(point);
    const float t = m_progress;
    for (const std::weak_ptr<Gear>& weak : m_game.neighbours_of(*this, false)) {
        const std::shared_ptr<Gear> neighbour = weak.lock();
        if (!neighbour || !neighbour->is_attached() || m_game.is_driven(*neighbour))
            continue;
        const float diff = required_gap_offset(*this, *neighbour, destination, m_angle) -
                           gap_offset(*this, *neighbour, destination);
        // The share is this step over the way that was left before it: at t = 0.6 after a step of
        // 0.1, that is 0.1 / 0.5, a fifth of the difference. The last step applies all that
        // remains.
        neighbour->rotate(t >= 1 ? diff : diff * step / (1 - (t - step)));
        if (t == 1) {
            // The teeth already fit on arrival, so both sides are marked connected and the next
            // turn moves them at once, without a search for contact.
            m_connections->set_connected(neighbour);
            neighbour->connections().set_connected(m_game.gear_ptr(*this));
        }
    }
}

void Gear::update_alpha_() {
    const GearsSettings& s = settings();
    const float range = 255 - s.alpha_min;
    switch (m_state) {
    case free: {
        m_alpha = 255;
        const int point = m_game.nearest_free_point(*this);
        if (point < 0)
            break;
        // Near a free point the gear fades with the distance: at half the outer radius and a
        // minimum of 155 the opacity is 100 * 0.5 + 155 = 205.
        const float e = distance_(m_position, m_game.point_position(point));
        const float outer = s.outer_radius(m_kind);
        if (e < outer)
            m_alpha = range * e / outer + s.alpha_min;
        break;
    }
    case attaching:
        m_alpha = s.alpha_min + range * m_progress;
        break;
    case attached:
        m_alpha = 255;
        break;
    case detaching:
        m_alpha = s.alpha_min + range * (1 - m_progress);
        break;
    }
}

math::Point2<float> Gear::shadow_position() const {
    const GearsSettings& s = settings();
    switch (m_state) {
    case free:
        return m_position + s.shadow_shift_free;
    case attached:
        return m_position + s.shadow_shift_attached;
    case attaching:
        return m_position + s.shadow_shift_free +
               scaled_(s.shadow_shift_attached - s.shadow_shift_free, m_progress);
    case detaching:
        break;
    }
    // At the end of the lift the shadow lies exactly where the gear stood. For a gear at 100 and a
    // free shift of 8, the gear ends at 92 and its shadow at 92 + 8 = 100.
    return m_position + s.shadow_shift_attached +
           scaled_(s.shadow_shift_free - s.shadow_shift_attached, m_progress);
}

void Gear::on_catch() {
    if (m_state == attached) {
        const int point = m_game.point_of(*this);
        const GearsSettings& s = settings();
        if (point >= 0 && static_cast<unsigned>(point) != s.start_point &&
            static_cast<unsigned>(point) != s.finish_point)
            m_game.detach(*this);
        m_game.play_sound(k_sound_catch_attached, false);
    }
    // The state is read again because detach may have changed it. A gear that is detaching already
    // got its catch offset in start_detaching.
    if (m_state == free) {
        m_caught = true;
        m_catch_offset = m_position - m_game.mouse_position();
        m_game.play_sound(k_sound_catch_free, false);
    }
}

void Gear::on_release() {
    if (!m_caught)
        return;
    m_caught = false;
    // A gear let go while still lifting is not attached; it finishes the lift and becomes free.
    // The sound is chosen from the state after attach, so it tells whether the gear took a point.
    if (m_state == free && m_game.can_attach(*this))
        m_game.attach(*this);
    m_game.play_sound(m_state == attaching ? k_sound_release_attaching : k_sound_release_free,
                      false);
}

bool Gear::hit_test(const math::Point2<float>& point) const {
    const math::Point2<float> v = point - m_position;
    if (!m_image)
        return distance_(point, m_position) <= settings().base_radius(m_kind);
    const int width = m_image->get_width(), height = m_image->get_height();
    const float length = math::Vector2<float>(v.x, v.y).length();
    // The point is turned back by the gear's angle into the upright picture, whose pixel then
    // decides. With a picture 64 wide and high and the gear turned a quarter, a point 10 below the
    // centre lands at x = 42, y = 32. Only almost opaque pixels, alpha 250 and above, count as
    // hit.
    const math::Vector2<float> turned =
        math::vector_from_angle(std::atan2(v.y, v.x) - m_angle) * length;
    const int x = pixel_(turned.x + static_cast<float>(width) / 2);
    const int y = pixel_(turned.y + static_cast<float>(height) / 2);
    if (x < 0 || x >= width || y < 0 || y >= height)
        return false;
    return (m_image->GetBits()[x + y * width] >> 24) > 249;
}

math::Box2<float> Gear::bounding_box() const {
    if (!m_image)
        return {};
    const int width = m_image->get_width(), height = m_image->get_height();
    // The box ignores the angle, so the picture has to be nearly square to stand for the gear in
    // every position.
    ZORVA_EXPECT_MSG(std::abs(width - height) <= 2,
                     "abs(image_size_i.x() - image_size_i.y()) <= 2");
    const float left = m_position.x - static_cast<float>(width) / 2;
    const float top = m_position.y - static_cast<float>(height) / 2;
    return {left, top, left + static_cast<float>(width), top + static_cast<float>(height)};
}

void Gear::draw_centred_(Lumo::Graphics& g, Lumo::MemoryImage* image,
                         const math::Point2<float>& centre) const {
    if (!image)
        return;
    const float half_width = static_cast<float>(image->get_width()) / 2;
    const float half_height = static_cast<float>(image->get_height()) / 2;
    g.push_state();
    g.set_colorize_images(true);
    g.set_color(Lumo::Color(255, 255, 255, static_cast<int>(m_alpha)));
    // The picture turns about its own middle. Angles here grow clockwise on the screen, as y
    // points down, and the drawing call takes the opposite sign.
    g.draw_image_rotated_f(image, centre.x - half_width, centre.y - half_height, -m_angle,
                           half_width, half_height);
    g.pop_state();
}

void Gear::draw_shadow(Lumo::Graphics& g) {
    draw_centred_(g, m_shadow.get(), shadow_position());
}

void Gear::draw(Lumo::Graphics& g) {
    draw_centred_(g, m_image.get(), m_position);
    if (m_game.show_teeth_outlines())
        draw_centred_(g, teeth_outline_(), m_position);
}

Lumo::MemoryImage* Gear::teeth_outline_() {
    // Drawn once at angle zero and kept; draw_centred_ turns it together with the gear.
    if (m_teeth_outline)
        return m_teeth_outline.get();
    const GearsSettings& s = settings();
    const int side = 2 * static_cast<int>(std::trunc(s.outer_radius(m_kind))) + 2;
    m_teeth_outline = std::make_shared<Lumo::MemoryImage>();
    m_teeth_outline->Create(side, side);
    Lumo::Graphics g(m_teeth_outline.get());
    g.set_color(Lumo::Color(255, 255, 255));
    const math::Point2<float> c(static_cast<float>(side) / 2, static_cast<float>(side) / 2);
    g.draw_rect(pixel_(c.x) - 1, pixel_(c.y) - 1, 2, 2);
    const auto line = [&](const math::Point2<float>& a, const math::Point2<float>& b) {
        g.draw_line(pixel_(c.x + a.x), pixel_(c.y + a.y), pixel_(c.x + b.x), pixel_(c.y + b.y));
    };
    for (unsigned i = 0; i < teeth(); ++i) {
        const ToothShape tooth = tooth_shape(s, m_kind, i);
        line(tooth.p0, tooth.t0);
        line(tooth.t0, tooth.t1);
        line(tooth.t1, tooth.p1);
        line(tooth.p1, tooth.p2);
    }
    return m_teeth_outline.get();
}

// --- Turning

void Gear::rotate(float delta) {
    // The old angle goes along because the neighbours compare the required tooth offsets before
    // and after the turn.
    const float old = m_angle;
    m_angle += delta;
    propagate_rotation(old, nullptr);
}

// except is the gear that caused this turn; leaving it out keeps the motion from going straight
// back to it.
void Gear::propagate_rotation(float old_angle, const Gear* except) {
    for (const std::weak_ptr<Gear>& weak : m_game.neighbours_of(*this, true)) {
        const std::shared_ptr<Gear> neighbour = weak.lock();
        if (neighbour && neighbour.get() != except && neighbour->is_attached())
            neighbour->drive_from(*this, old_angle);
    }
}

// Turns this gear by the source's motion. Until the teeth touch, the source turns freely and only
// the record is updated. Once they are connected, the angle follows the ratio of teeth in the
// opposite direction: a source with 10 teeth turning by 0.2 moves a gear with 20 teeth by -0.1.
void Gear::drive_from(Gear& source, float source_old_angle) {
    const float old = m_angle;
    bool just = false;
    float delta = 0;
    if (!m_connections->is_connected(source)) {
        const float before =
            required_gap_offset(source, *this, source.position(), source_old_angle);
        const float after = required_gap_offset(source, *this, source.position(), source.angle());
        const float actual = gap_offset(source, *this, source.position());
        const std::shared_ptr<Gear> shared = m_game.gear_ptr(source);
        m_connections->update_engagement(shared, actual, before, after);
        if (m_connections->is_connected(source)) {
            just = true;
            // In the step of first contact only the part beyond the contact counts: with the gap
            // at 0.10 and 0.12 required, the gear turns by 0.02.
            delta = after - actual;
            m_game.play_sound(k_sound_connected, false);
        }
    }
    if (m_connections->is_connected(source)) {
        if (!just)
            delta = -(source.angle() - source_old_angle) * static_cast<float>(source.teeth()) /
                    static_cast<float>(teeth());
        m_angle += delta;
    }
    // A gear that did not move passes nothing on, which ends the chain at gears not yet in
    // contact.
    if (m_angle != old)
        propagate_rotation(old, &source);
}

} // namespace zorva::gears
