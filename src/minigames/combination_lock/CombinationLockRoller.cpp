/*
 * Builds a drum from three animation spots and one pre-rendered picture per character, and carries
 * a roll from the press to the next symbol. start_rolling restarts the spots and sets m_rolling;
 * update advances the spots and the angle, and once the drum picture's spot stops it moves the
 * index on and snaps the angle; draw wraps the symbols around the drum from that index and angle.
 * The lock supplies settings, pictures and sound and is held by reference, so it must outlive the
 * drum. An index of -1 marks a drum without symbols, which still turns but draws none.
 */
#include "minigames/combination_lock/CombinationLockRoller.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/AnimationData.h"
#include "lumo/spots/StringSpot.h"
#include "minigames/combination_lock/CombinationLock.h"
#include "minigames/combination_lock/CombinationLockSettings.h"
#include "minigames/combination_lock/draw_image_on_cylinder.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>

namespace zorva::combination_lock {

namespace {

constexpr const char* k_rolling_sound =
    "data/sound/game/MiniGames/CombinationLock/roller_start_rolling";
// "Не загрузилась: "
constexpr const char* k_not_loaded = "\xCD\xE5 \xE7\xE0\xE3\xF0\xF3\xE7\xE8\xEB\xE0\xF1\xFC: ";
constexpr float k_full_turn = 6.2831855f;

// One character in white on a transparent image of the text's size. A character the font lacks
// still gets its image, so that the images keep the text's indices.
std::shared_ptr<Lumo::Image> symbol_image_(Lumo::Font* font, wchar_t character) {
    lumo::StringSpot spot;
    spot.set_font(font);
    spot.set_text(std::wstring(1, character));
    spot.set_color(Lumo::Color(255, 255, 255, 255));
    spot.set_position({0, 0});
    // Measured after the font and the text are set, since the size depends on both. The picture's
    // height matters later: initial_angle_of_ turns it into the arc that the symbol covers.
    const math::Dimensions2<int> size = spot.text_size();
    spot.set_dimensions(size);
    auto image = std::make_shared<Lumo::MemoryImage>();
    // A side of zero becomes one pixel, so a text size of 0 × 18 makes an image of 1 × 18.
    image->Create(std::max(size.width, 1), std::max(size.height, 1));
    image->clear();
    Lumo::Graphics graphics(image.get());
    spot.draw(graphics);
    return image;
}

} // namespace

CombinationLockRoller::CombinationLockRoller(CombinationLock& lock, unsigned n) : m_lock(lock) {
    const CombinationLockSettings& settings = lock.settings();
    m_roller_image = lock.load_image(settings.rollers_image_fname);
    ZORVA_EXPECT_MSG(m_roller_image, "image");
    // n must be below the number of roller positions: set_up_spot_ looks it up with at(), which
    // throws std::out_of_range otherwise.
    set_up_spot_(m_roller_drawer, m_roller_image, n);
    const std::string shadow = settings.graphics_dir + "/roller_shadow";
    m_shadow_image = lock.load_image(shadow);
    ZORVA_EXPECT_MSG(m_shadow_image, k_not_loaded + shadow);
    set_up_spot_(m_shadow_spot, m_shadow_image, n);
    const std::string reflex = settings.graphics_dir + "/roller_reflex";
    m_reflex_image = lock.load_image(reflex);
    ZORVA_EXPECT_MSG(m_reflex_image, k_not_loaded + reflex);
    set_up_spot_(m_reflex_spot, m_reflex_image, n);
    m_reflex_spot.set_additive(true);

    // The three spots are set up by now, so the returns below still leave a drum that can be
    // clicked and turned, with m_symbol_index at -1.
    m_roller_radius = settings.rollers_radius;
    // Without a radius every angle divides by zero: the drum stays blank (the lock reports it).
    if (!(m_roller_radius > 0))
        return;
    Lumo::Font* font =
        lumo::skin_exists() ? lumo::skin().find_font(settings.rollers_font_id) : nullptr;
    ZORVA_EXPECT(font);
    const std::wstring str = lock.roller_symbols(n);
    ZORVA_EXPECT(!str.empty());
    for (const wchar_t character : str)
        m_symbols.push_back(symbol_image_(font, character));
    if (m_symbols.empty())
        return;
    // The index must be set before the angle: initial_angle reads the picture at m_symbol_index,
    // and at() would throw for -1.
    m_symbol_index = 0;
    m_angle = initial_angle();
}

CombinationLockRoller::~CombinationLockRoller() = default;

// The drum, its shadow and its reflex share one position, row count and play time, which keeps
// their frames in step while they roll. The three pictures therefore need the same number of rows.
void CombinationLockRoller::set_up_spot_(lumo::AnimationSpot& spot,
                                         const std::shared_ptr<Lumo::Image>& image, unsigned n) {
    const CombinationLockSettings& settings = m_lock.settings();
    spot.set_position(settings.roller_positions.at(n));
    if (!image)
        return;
    game::lib::set_image_rows(image.get(), static_cast<int>(settings.rollers_image_num_rows));
    spot.set_animation(image.get());
    spot.set_play_time(settings.rollers_rotation_time);
    spot.set_loop(false);
    spot.set_hide_when_stopped(false);
    spot.reset();
    // Paused at once, so the drum rests until start_rolling resets the spots.
    spot.pause();
}

const std::shared_ptr<Lumo::Image>& CombinationLockRoller::symbol(std::size_t index) const {
    return m_symbols.at(index);
}

math::Box2<int> CombinationLockRoller::roller_rect() const {
    const std::shared_ptr<lumo::AnimationData>& data = m_roller_drawer.data();
    ZORVA_EXPECT_MSG(data, "m_roller_drawer.animation_data()");
    const math::Dimensions2<int> size = data ? data->frame_size() : math::Dimensions2<int>(0, 0);
    return {m_roller_drawer.position(), size};
}

float CombinationLockRoller::initial_angle_of_(int index) const {
    // A picture of height h covers h / radius radians, and half of that is taken off the quarter
    // turn where the drum's front lies. With h = 40 and a radius of 50 the arc is 0.8, so the
    // strip runs from about 1.17 to 1.97 around 1.57.
    const float h =
        static_cast<float>(m_symbols.at(static_cast<std::size_t>(index))->get_cel_height());
    return 1.5707964f - (h / m_roller_radius) * 0.5f;
}

float CombinationLockRoller::initial_angle() const {
    return initial_angle_of_(m_symbol_index);
}

// Turns the chord into its angle, 2·asin(chord / 2r). A chord of 50 on a radius of 50 gives
// 2·asin(0.5), about 1.047 radians or a sixth of a turn.
float CombinationLockRoller::symbol_step_angle() const {
    if (!(m_roller_radius > 0))
        return 0;
    const float ly = m_lock.settings().rollers_symbol_ly_for_init_pos;
    ZORVA_EXPECT_MSG(ly <= 2 * m_roller_radius, "ly <= 2*m_roller_radius");
    // A chord longer than the diameter has no arc: the half turn is the most there is.
    return 2 * std::asin(std::min(ly * 0.5f / m_roller_radius, 1.0f));
}

bool CombinationLockRoller::contains(const math::Point2<int>& point) const {
    return roller_rect().contains(point);
}

void CombinationLockRoller::start_rolling() {
    // A press during a roll neither restarts the turn nor queues another one; it just sends the
    // action below.
    if (!m_roller_drawer.is_playing()) {
        m_roller_drawer.reset();
        m_shadow_spot.reset();
        m_reflex_spot.reset();
        m_rolling = true;
        m_lock.play_sound(k_rolling_sound, false);
    }
    m_lock.settings().send_action_20();
}

void CombinationLockRoller::update(float dt) {
    if (!m_rolling)
        return;
    m_roller_drawer.update(dt);
    m_shadow_spot.update(dt);
    m_reflex_spot.update(dt);
    const float play_time = m_roller_drawer.play_time();
    if (m_symbol_index >= 0 && play_time > 0) {
        // The angle gains one whole step over the play time, so the shown symbol moves down while
        // the next one, drawn a step behind it, reaches the front. A play time of zero is kept out
        // of the division.
        m_angle += dt * symbol_step_angle() / play_time;
        while (m_angle >= k_full_turn)
            m_angle -= k_full_turn;
        while (m_angle < 0)
            m_angle += k_full_turn;
    }
    if (m_roller_drawer.is_playing())
        return;
    m_rolling = false;
    if (m_symbols.empty())
        return;
    // Wraps around the text: with three symbols, index 2 is followed by 0. The angle is then
    // computed afresh, which drops what the last dt overshot and fits the new symbol's own height.
    m_symbol_index = (m_symbol_index + 1) % static_cast<int>(m_symbols.size());
    m_angle = initial_angle();
}

void CombinationLockRoller::draw_symbol_(Lumo::Graphics& g, int index, float angle) {
    draw_image_on_cylinder(g, m_symbols.at(static_cast<std::size_t>(index)).get(), m_color, angle,
                           m_roller_radius, roller_rect(),
                           m_lock.settings().rollers_symbol_drawing_num_rows);
}

void CombinationLockRoller::draw(Lumo::Graphics& g) {
    m_roller_drawer.draw(g);
    if (m_symbol_index >= 0) {
        // The symbols go over the drum picture but under the shadow and the reflex, so that both
        // also fall on them.
        draw_symbol_(g, m_symbol_index, m_angle);
        // At rest the neighbouring symbol is not drawn. A drum with a single symbol draws that
        // same symbol twice while it rolls, one step apart.
        if (m_rolling)
            draw_symbol_(g, (m_symbol_index + 1) % static_cast<int>(m_symbols.size()),
                         m_angle - symbol_step_angle());
    }
    m_shadow_spot.draw(g);
    m_reflex_spot.draw(g);
}

} // namespace zorva::combination_lock
