/*
 * Animates and draws one board piece with a drawer for each state. Both constructors draw the
 * random pause, set the place and load the drawers, ending in normal0; they read the owner's
 * settings, so those must exist before an element is made. The active and hint setters only raise
 * flags: update turns the active flag into a state change and keeps the hint drawer running, and
 * draw then picks the pictures from the state and the hint flag. The place decides whether they
 * stand on a cell or follow the line.
 */
#include "minigames/jumble/JumbleElement.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/jumble/Jumble.h"
#include "minigames/jumble/JumbleLine.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Box2.h"
#include "zorva/math/small_helpers.h"

#include <string>
#include <vector>

namespace zorva::jumble {

namespace {

lumo::ConfigValueReadOnly<bool> g_draw_jumble_element_rect("debug/@draw_jumble_element_rect",
                                                           false);

const char k_element_options[] = "menu/MiniGames/Jumble/Element";
const char k_sound_normal1[] = "data//sound//game//jumble//normal1";
const char k_sound_active[] = "data//sound//game//jumble//active";
// A cell's pictures may stand out of it by this much before the board's edge hides them.
constexpr float k_clip_margin = 5.0f;

// The common skin's drawing option, false when absent.
bool element_option_(const char* name) {
    return lumo::skin_common_exists() &&
           lumo::skin_common().bool_value(k_element_options, name, false);
}

bool stopped_(const game::lib::UniversalDrawer& drawer) {
    return !drawer.is_playing();
}

// Replays a drawer without going through set_state, so the element's state stays as it is and no
// sound is played.
void restart_(game::lib::UniversalDrawer& drawer) {
    drawer.set_time(0);
    drawer.start();
}

} // namespace

JumbleElement::JumbleElement(Jumble& owner, const math::Point2<int>& cell, int kind)
    : m_owner(owner), m_kind(kind) {
    draw_normal1_timer_();
    place_static(cell);
    load_drawers_();
}

JumbleElement::JumbleElement(Jumble& owner, JumbleLine& line, int line_index, int kind)
    : m_owner(owner), m_kind(kind) {
    draw_normal1_timer_();
    place_in_line(line, line_index);
    load_drawers_();
}

// The kind is used as an index with no range check, so it must be below the number of element
// kinds in the settings.
const JumbleElementSettings& JumbleElement::kind_settings_() const {
    return m_owner.settings()->elements[static_cast<std::size_t>(m_kind)];
}

// Picks a point between the interval's x and y. With an interval of (4, 10) and a rand result of
// 16384 the fraction is about 0.5 and the pause about 7 seconds.
void JumbleElement::draw_normal1_timer_() {
    const math::Point2<float>& interval = m_owner.settings()->normal1_time_interval;
    const float fraction = static_cast<float>(win::rand()) / 32767.0f;
    m_normal1_timer = interval.x + fraction * (interval.y - interval.x);
}

void JumbleElement::load_drawers_() {
    const JumbleSettings& settings = *m_owner.settings();
    const JumbleElementSettings& kind = kind_settings_();
    for (int s = 0; s < k_element_states; ++s) {
        game::lib::UniversalDrawer& drawer = m_drawers[static_cast<std::size_t>(s)];
        const std::string path = settings.cells_images_dir + "/" + kind.id + "_" + k_state_names[s];
        // The load itself runs inside the check, so the macro has to evaluate its expression in
        // every build or no picture would be loaded.
        ZORVA_EXPECT_MSG(drawer.load(path, &m_owner.board_images_cache(), false),
                         "data not loaded by path = " + path);
        const JumbleElementStateSettings& state = kind.states[static_cast<std::size_t>(s)];
        // One non-zero value is enough to override the drawer's parameters, and then both are
        // passed; with both zero the drawer keeps what load gave it.
        if (state.rows_in_animation != 0 || state.animation_time != 0)
            drawer.set_animation_params(
                {state.animation_time, static_cast<int>(state.rows_in_animation), false});
    }
    // Comes last because it rewinds and starts the normal0 drawer, which must be loaded by then.
    set_state(normal0);
}

// Dropping the line pointer matters because the element does not own the line and may outlive it.
// The line index keeps its old value and means nothing while the place is on_board.
void JumbleElement::place_static(const math::Point2<int>& cell) {
    m_place = on_board;
    m_cell = cell;
    m_line = nullptr;
}

// The cell is left at its last board value, so it must not be taken for the element's position
// while the place is in_line.
void JumbleElement::place_in_line(JumbleLine& line, int line_index) {
    m_place = in_line;
    m_line = &line;
    m_line_index = line_index;
}

// The drawer of the state being left is not stopped; it merely stops being advanced, unless update
// runs it as the idle picture or the hint.
void JumbleElement::set_state(int state) {
    m_state = state;
    game::lib::UniversalDrawer& drawer = m_drawers[static_cast<std::size_t>(state)];
    drawer.set_time(0);
    drawer.start();
    if (state == normal1)
        m_owner.play_sound(k_sound_normal1, false);
    else if (state == active)
        m_owner.play_sound(k_sound_active, false);
}

bool JumbleElement::disappeared() const {
    if (m_state != disappear)
        return false;
    // A still picture, or none, has nothing to play: waiting for its end would hold the board
    // in its consumption for ever.
    const game::lib::UniversalDrawer& drawer = m_drawers[disappear];
    return stopped_(drawer) || (!drawer.spot() && !drawer.animation_render());
}

const game::lib::UniversalDrawer& JumbleElement::drawer(int state) const {
    return m_drawers[static_cast<std::size_t>(state)];
}

void JumbleElement::update(float dt) {
    const bool normal1_as_old = element_option_("draw_state_normal1_as_old");
    game::lib::UniversalDrawer& idle = m_drawers[normal0];
    m_drawers[static_cast<std::size_t>(m_state)].update(dt);
    // With this option the idle picture lies under normal1 when drawn, so it has to keep moving
    // too, and it loops if it ends before normal1 does.
    if (m_state == normal1 && normal1_as_old) {
        if (stopped_(idle))
            restart_(idle);
        idle.update(dt);
    }

    game::lib::UniversalDrawer& overlay = m_drawers[hint];
    // The hint shows only over the two idling states. Stopping it otherwise means that the next
    // time it shows, it is rewound and plays from its beginning.
    if (!m_hint || (m_state != normal0 && m_state != normal1)) {
        overlay.stop();
    } else {
        if (stopped_(overlay))
            restart_(overlay);
        overlay.update(dt);
    }

    // A change between the idling states waits for the end of the current animation, so none is
    // cut short. With a 1.5 second idle animation and a pause of 2 seconds, normal1 starts at
    // about 3 seconds, when the second round ends.
    if (stopped_(m_drawers[static_cast<std::size_t>(m_state)])) {
        if (m_state == normal1) {
            set_state(normal0);
            // A new pause is drawn only when normal1 plays to its end. If the active state
            // interrupts it, the timer stays run out and normal1 follows the next full round of
            // normal0.
            draw_normal1_timer_();
        } else if (m_state == normal0 && m_normal1_timer <= 0) {
            set_state(normal1);
            if (normal1_as_old)
                restart_(idle);
        }
    }

    // A consumed element is kept out of this block: restarting its drawer would keep disappeared()
    // from seeing the end, and the active flag could pull it back into play.
    if (m_state != disappear) {
        game::lib::UniversalDrawer& current = m_drawers[static_cast<std::size_t>(m_state)];
        if (stopped_(current))
            restart_(current);
        // Comparing with the current state makes this a single switch, so the active sound plays
        // on entry and not on each update.
        if (m_active && m_state != active)
            set_state(active);
        else if (!m_active && m_state == active)
            set_state(normal0);
    }

    // The pause runs down only in normal0; time spent active or in normal1 does not count.
    if (m_state == normal0)
        m_normal1_timer -= dt;
}

void JumbleElement::draw(Lumo::Graphics& graphics) {
    // A hinted element in normal1 does not show its normal1 picture, though update still plays
    // that state. The two options draw the idle picture first and lay the other over it
    // additively; without them one picture replaces the other.
    if (!m_hint || (m_state != normal0 && m_state != normal1)) {
        if (m_state == normal1 && element_option_("draw_state_normal1_as_old")) {
            draw_state_(graphics, normal0, false);
            draw_state_(graphics, normal1, true);
        } else {
            draw_state_(graphics, m_state, false);
        }
    } else if (element_option_("draw_state_hint_as_old")) {
        draw_state_(graphics, normal0, false);
        draw_state_(graphics, hint, true);
    } else {
        draw_state_(graphics, hint, false);
    }
}

void JumbleElement::draw_state_(Lumo::Graphics& graphics, int state, bool additive) {
    const math::Box2<int> board = m_owner.board_box();
    const math::Point2<int>& size = m_owner.cell_size();

    // Where the element shows: its cell, or its place in the line and, for the dragged line,
    // the copies that bring what sticks out of the board in on the other side.
    std::vector<math::Point2<int>> whole;
    // A line slides through fractional offsets while cells have integer positions, so the two
    // kinds of place are kept apart and set through different drawer calls.
    std::vector<math::Point2<float>> exact;
    if (m_place == on_board) {
        whole.push_back(m_owner.cell_to_pos(m_cell));
    } else if (m_line) {
        const math::Point2<float> p = m_line->element_position(m_line_index);
        exact.push_back(p);
        if (m_line->user()) {
            const float x0 = static_cast<float>(board.left), y0 = static_cast<float>(board.top);
            const float x1 = static_cast<float>(board.right), y1 = static_cast<float>(board.bottom);
            const float width = x1 - x0, height = y1 - y0;
            const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
            // The loops below step by the board's width or height and would never end if that were
            // zero.
            if (width > 0 && height > 0) {
                // On a board from 0 to 400, an element at -30 gets a copy at 370. One dragged
                // further out, to -450, gets copies at -50 and 350, so a line may be pulled past a
                // whole board length.
                if (x0 > p.x)
                    for (float x = p.x + width; x < x1; x += width)
                        exact.push_back({x, p.y});
                if (y0 > p.y)
                    for (float y = p.y + height; y < y1; y += height)
                        exact.push_back({p.x, y});
                // The test includes equality: a 50 wide element at 350 ends exactly on the edge at
                // 400 and still gets a copy at -50, whose picture may reach into the clip margin.
                if (x1 <= p.x + w)
                    for (float x = p.x - width; x0 <= x + w; x -= width)
                        exact.push_back({x, p.y});
                if (y1 <= p.y + h)
                    for (float y = p.y - height; y0 <= y + h; y -= height)
                        exact.push_back({p.x, y});
            }
        }
    }

    const math::Box2<float> clip(static_cast<float>(board.left) - k_clip_margin,
                                 static_cast<float>(board.top) - k_clip_margin,
                                 static_cast<float>(board.right) + k_clip_margin,
                                 static_cast<float>(board.bottom) + k_clip_margin);
    const math::Point2<float>& shift =
        kind_settings_().states[static_cast<std::size_t>(state)].pos_out_shift;
    // Moves from the cell's top-left corner to its middle plus the state's own shift: a 50 by 50
    // cell with shift (3, -2) gives (28, 23).
    const math::Point2<float> offset(static_cast<float>(size.x) / 2.0f + shift.x,
                                     static_cast<float>(size.y) / 2.0f + shift.y);
    const math::Point2<int> whole_offset = math::to_point2i(offset);
    game::lib::UniversalDrawer& drawer = m_drawers[static_cast<std::size_t>(state)];
    // Set on both paths because one drawer serves both uses: hint, for example, is an overlay
    // under one option and drawn alone otherwise.
    drawer.set_force_draw_mode(additive ? Lumo::Graphics::k_additive : -1);
    // The box depends on where the drawer stands, so the position has to be set before each call.
    // The test only skips pictures outside the clip box; it does not cut those that cross it.
    const auto draw_here = [&] {
        const math::Box2<float> box = drawer.box();
        if (!math::boxes_intersect(box, clip))
            return;
        drawer.draw(graphics);
        if (g_draw_jumble_element_rect.value()) {
            graphics.set_color(Lumo::Color(255, 255, 255));
            const math::Box2<int> outline = math::to_int_box(box);
            graphics.draw_rect(outline.left, outline.top, outline.right - outline.left,
                               outline.bottom - outline.top);
        }
    };
    for (const math::Point2<int>& at : whole) {
        drawer.set_position(at + whole_offset);
        draw_here();
    }
    for (const math::Point2<float>& at : exact) {
        drawer.set_position_f(at + offset);
        draw_here();
    }
}

} // namespace zorva::jumble
