/*
 * Lets the player trace one line between its two end markers. A press over a marker starts the
 * brush, and each update feeds it the mouse and learns whether the trace has strayed; straying or
 * releasing returns the line to idle, while reaching the opposite marker completes it for good.
 * Positions and picture paths are looked up in the game's settings at each use, so those must
 * exist as long as the line is in use.
 */
#include "minigames/board_recovery/BoardRecoveryLine.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "minigames/board_recovery/BoardRecovery.h"
#include "minigames/board_recovery/BoardRecoverySettings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

namespace zorva::board_recovery {

namespace {

// A missing picture is reported under the given check text at each draw and then skipped.
void draw_board_picture_(Lumo::Graphics& graphics, const std::shared_ptr<Lumo::Image>& image,
                         const math::Point2<int>& at, const char* check) {
    ZORVA_EXPECT_MSG(image, check);
    if (image)
        graphics.draw_image(image.get(), at.x, at.y);
}

} // namespace

// The normal picture sets the hover area for all states, so the other pictures of an end do not
// change where it reacts. Without it the box shrinks to zero size at the end's position.
BoardRecoveryLine::End::End(BoardRecoveryLine& line, int index) : m_line(line), m_index(index) {
    const math::Point2<int>& at = position();
    if (const std::shared_ptr<Lumo::Image> normal = m_line.m_game.load_image(picture("-normal")))
        m_box =
            math::Box2<int>::from_corner_and_size(at, normal->get_width(), normal->get_height());
    else
        m_box = {at.x, at.y, at.x, at.y};
}

const math::Point2<int>& BoardRecoveryLine::End::position() const {
    const BoardRecoverySettings::Line& line =
        m_line.m_game.settings()->lines[static_cast<std::size_t>(m_line.m_index)];
    return m_index == 0 ? line.end0_position : line.end1_position;
}

bool BoardRecoveryLine::End::is_hovered() const {
    return m_box.contains(m_line.m_game.mouse_position());
}

const math::Box2<int>& BoardRecoveryLine::End::box() const {
    return m_box;
}

std::string BoardRecoveryLine::End::picture(const std::string& suffix) const {
    return m_line.m_game.settings()->end_graphics_source + suffix;
}

// Hovering matters only while idle. During a trace the pressed end is shown active and the far one
// normal; the initial suffix is left for a completed line.
void BoardRecoveryLine::End::draw(Lumo::Graphics& graphics) const {
    const char* suffix = "-complete";
    if (m_line.m_state == state_idle)
        suffix = is_hovered() ? "-selected" : "-normal";
    else if (m_line.m_state == state_tracing)
        suffix = m_line.m_active_end == m_index ? "-active" : "-normal";
    draw_board_picture_(graphics, m_line.m_game.load_image(picture(suffix)), position(), "image_");
}

BoardRecoveryLine::BoardRecoveryLine(BoardRecovery& game, int index)
    : m_game(game), m_index(index) {
    const BoardRecoverySettings& settings = *m_game.settings();
    // The ends read the game and the index through this line, so both have to be set before this
    // point.
    m_ends[0] = std::make_unique<End>(*this, 0);
    m_ends[1] = std::make_unique<End>(*this, 1);
    m_brush_profile = {settings.brush_size, 255, 0};
    const std::string path = settings.graphics_dir + "/line" + std::to_string(index);
    m_brush_effect.set_image(m_game.load_image(path));
    // Nothing could be revealed nor any stray noticed, so the line could never be completed:
    // it counts as complete, and the content error cannot trap the player.
    if (!m_brush_effect.can_stroke()) {
        ZORVA_EXPECT_MSG(false, "m->image_orig && m->image_curr");
        log_error.message("board recovery: no picture for the line " + path) << std::endl;
        m_state = state_complete;
    }
}

BoardRecoveryLine::~BoardRecoveryLine() = default;

void BoardRecoveryLine::on_lbutton_press() {
    // A release that never arrived (the window lost the mouse) would leave the line stuck.
    if (m_state == state_tracing)
        on_lbutton_release();
    // After the forced release above the line is idle, so the same press can begin a new trace; a
    // completed line ignores it.
    if (m_state != state_idle)
        return;
    // End 0 wins when the mouse is over both markers.
    int hovered = -1;
    if (m_ends[0]->is_hovered())
        hovered = 0;
    else if (m_ends[1]->is_hovered())
        hovered = 1;
    if (hovered < 0)
        return;
    // Remembered so that update() can test the opposite end: starting at 0 makes 1 the goal, and
    // starting at 1 makes 0 the goal.
    m_active_end = hovered;
    m_state = state_tracing;
    m_brush_effect.start(math::to_point2f(m_game.mouse_position()), m_brush_profile);
}

// The game passes a release to every line, so without this test a completed line would fall back
// to idle.
void BoardRecoveryLine::on_lbutton_release() {
    if (m_state != state_tracing)
        return;
    m_state = state_idle;
    m_brush_effect.stop();
}

void BoardRecoveryLine::update(float dt) {
    if (m_state != state_tracing)
        return;
    const bool off_line = m_brush_effect.update(dt, math::to_point2f(m_game.mouse_position()));
    // Sent at every update of a trace, including the one that strays or arrives; action 21 goes
    // out only on completion.
    m_game.settings()->send_action_20();
    if (off_line) {
        // There is no return here, so the test below can still turn idle into complete; stop()
        // then runs twice in one update.
        m_state = state_idle;
        m_brush_effect.stop();
    }
    // Arriving at the far end in the very update that strayed still completes the line.
    if (m_ends[m_active_end == 0 ? 1 : 0]->is_hovered()) {
        m_state = state_complete;
        m_brush_effect.stop();
        m_game.settings()->send_action_21();
    }
}

// The brush picture comes first so that the end markers and the indicator lie on top. It is hidden
// while idle, so a broken-off trace disappears at once.
void BoardRecoveryLine::draw(Lumo::Graphics& graphics) const {
    const BoardRecoverySettings& settings = *m_game.settings();
    // A line without its picture was reported at its creation, not at every frame.
    if (m_state != state_idle && m_brush_effect.can_stroke())
        graphics.draw_image(m_brush_effect.image().get(), 0, 0);
    m_ends[0]->draw(graphics);
    m_ends[1]->draw(graphics);
    const std::string indicator = settings.graphics_dir + "/indicator_" + std::to_string(m_index) +
                                  (m_state == state_complete ? "_on" : "_off");
    draw_board_picture_(graphics, m_game.load_image(indicator),
                        settings.lines[static_cast<std::size_t>(m_index)].indicator_pos, "image");
}

BoardRecoveryLine::State BoardRecoveryLine::state() const {
    return m_state;
}

int BoardRecoveryLine::index() const {
    return m_index;
}

// Not reset when a trace ends, so it names the end pressed last and says nothing about whether a
// trace is running.
int BoardRecoveryLine::active_end() const {
    return m_active_end;
}

// Any n other than 0 gives the second end, so no value reaches outside the pair.
const BoardRecoveryLine::End& BoardRecoveryLine::end(int n) const {
    return *m_ends[n == 0 ? 0 : 1];
}

const LineBrush& BoardRecoveryLine::brush() const {
    return m_brush_effect;
}

} // namespace zorva::board_recovery
