/*
 * Runs the match-three game frame by frame, with the board, the moving lines and the drag state
 * held in Impl and most public methods passing straight through to it. A press starts a drag,
 * on_update lets it pull a line, and a release lets go; lines that arrive rejoin the board, and
 * once none is left moving the runs are marked, disappear and make room for a refill. create must
 * come first, as it supplies the settings and fills the board. The testing functions at the end
 * write and read the board as rows of letters.
 */
#include "minigames/jumble/Jumble.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "lumo/config/ConfigValue.h"
#include "minigames/jumble/JumbleElement.h"
#include "minigames/jumble/JumbleLine.h"
#include "minigames/jumble/JumbleSettings.h"
#include "minigames/jumble/Jumble_Impl.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::jumble {

namespace {

// The value given here, 30, applies when the configuration has no such key.
lumo::ConfigValueReadOnly<float> g_jumble_time_for_hint("jumble/@time_for_hint", 30.0f);
lumo::ConfigValueReadOnly<bool> g_jumble_debug_out("debug/@debug_out", false);

const char k_sound_catch[] = "data//sound//game//jumble//user_catch_line";
const char k_sound_release[] = "data//sound//game//jumble//user_release_line";
const char k_sound_attaching[] = "data//sound//game//jumble//line_attaching";
const char k_sound_fallen[] = "data//sound//game//jumble//line_falled";
const char k_sound_disappearing[] = "data//sound//game//jumble//elements_disappearing";

// The cursor kinds of the mini-games' table.
constexpr int k_cursor_hand = 1, k_cursor_dragging = 2;

} // namespace

void RunPreview::clear() {
    cells.clear();
    indices.clear();
    target = -1;
}

Jumble::Jumble() : m(std::make_unique<Impl>(*this)) {}

Jumble::~Jumble() = default;

void Jumble::create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
                    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    // The cache is merged before release, and release comes before the new settings are stored, so
    // nothing of the previous game is left when the board is filled.
    merge_precompute_cache(settings, precompute_data);
    release();
    m->settings = std::dynamic_pointer_cast<JumbleSettings>(settings);
    // A null pointer ends up here as well as settings of another type, because the cast yields
    // null for both.
    if (!m->settings)
        raise_logic_error(ZORVA_HERE, "Jumble: the settings are not the match-three's");
    // Such settings would fill for ever or divide by zero.
    if (const std::string unfit = m->unfit_settings(); !unfit.empty()) {
        log_error.message("Jumble ")
            << m->settings->name << ": no board with " << unfit << std::endl;
        // The settings stay held although no board is filled, so a caller should ask has_board()
        // and not judge by settings().
        return;
    }
    m->fill_board();
}

void Jumble::release() {
    m->release();
}

bool Jumble::complete() {
    // Validity is tested first, which keeps the settings from being read without a board. Passing
    // the goal counts as reaching it: with a goal of 60, going from 58 to 62 completes the game.
    return m->valid() && m->consumed >= m->settings->num_consume_for_complete;
}

unsigned Jumble::consumed_count() const {
    return m->consumed;
}

bool Jumble::is_stuck() const {
    return m->is_stuck();
}

void Jumble::shuffle() {
    if (m->valid())
        m->shuffle();
}

JumbleSettings* Jumble::settings() const {
    return m->settings.get();
}

const math::Point2<int>& Jumble::cell_size() const {
    return m->cell_size;
}

math::Point2<int> Jumble::cell_to_pos(const Cell& cell) const {
    return m->cell_to_pos(cell);
}

math::Box2<int> Jumble::board_box() const {
    return m->board_box();
}

math::Point2<int> Jumble::mouse_position() const {
    return m->settings ? m->settings->mouse_position() : math::Point2<int>();
}

game::lib::ImagesCache& Jumble::board_images_cache() {
    return m->images_cache;
}

bool Jumble::has_board() const {
    return m->valid();
}

JumbleElement* Jumble::element_static(const Cell& cell) const {
    return m->element_static(cell);
}

const std::list<std::shared_ptr<JumbleLine>>& Jumble::lines() const {
    return m->lines;
}

JumbleLine* Jumble::user_line() const {
    // user_line is an iterator into the list of lines, and end() stands for no line held by the
    // player. Code that clears the list must therefore reset the iterator too.
    return m->user_line == m->lines.end() ? nullptr : m->user_line->get();
}

const RunPreview& Jumble::preview() const {
    return m->preview;
}

bool Jumble::is_dragging() const {
    return m->dragging;
}

bool Jumble::is_disappearing() const {
    return m->disappearing;
}

std::optional<JumbleMove> Jumble::find_move() const {
    return m->find_move(nullptr);
}

std::vector<std::shared_ptr<JumbleElement>> Jumble::hinted() const {
    std::vector<std::shared_ptr<JumbleElement>> shown;
    // The hints are weak references, so elements that have been destroyed since the hint was shown
    // are skipped and the result may be shorter than the stored list.
    for (const std::weak_ptr<JumbleElement>& held : m->hints)
        if (std::shared_ptr<JumbleElement> element = held.lock())
            shown.push_back(std::move(element));
    return shown;
}

// The order of the steps matters. Arrivals come before the run check, which needs every line back
// on the board, and the active flags are set before the elements update, so that they act on this
// frame's preview. The hand cursor is shown under the same conditions under which on_select_press
// accepts a press. start_leaving is called on every update while the game is complete, so it must
// bear being repeated.
void Jumble::on_update(float dt) {
    ProfileScope scope("Jumble::on_update()");
    if (!m->valid())
        return;
    Impl& b = *m;
    // 1. The drag.
    if (b.dragging)
        b.follow_drag();

    // 2. The lines; one that arrives goes back to the board.
    bool arrived = false, arrived_user = false;
    for (auto it = b.lines.begin(); it != b.lines.end();) {
        if ((*it)->update(dt)) {
            arrived = true;
            // If several lines arrive in one update, the last one in the list decides which
            // arrival sound is played.
            arrived_user = (*it)->user();
            // The iterator is moved on before the call, because attaching takes the line out of
            // the list and would invalidate it.
            b.attach_line(it++);
        } else {
            ++it;
        }
    }
    // The arrival sound is left out when the last line has landed and formed a run, since the
    // disappearing sound follows at once in the next step. any_run is not evaluated while other
    // lines still move.
    if (arrived && !(b.check_runs && b.lines.empty() && b.any_run()))
        play_sound(arrived_user ? k_sound_attaching : k_sound_fallen, false);

    // 3. The runs, once every line is back.
    if (b.check_runs && b.lines.empty()) {
        b.mark_runs();
        if (b.disappearing)
            play_sound(k_sound_disappearing, false);
    }

    // 4, 5. The preview of the dragged line, lighting what it would consume.
    b.each_element([](JumbleElement& element) { element.set_active(false); });
    if (b.user_line != b.lines.end()) {
        // The distance is chosen by the preview of the previous update, read before it is
        // overwritten: one limit for starting a preview, another for keeping it. With two
        // different limits, a small movement of the mouse need not make it flicker.
        b.preview = b.run_preview(b.preview.empty() ? b.settings->consume_dist_start
                                                    : b.settings->consume_dist_finish);
        for (const Cell& cell : b.preview.cells)
            if (JumbleElement* element = b.element_static(cell))
                element->set_active(true);
        // These indices count within the player's line, whereas the cells above are places on the
        // board; both light up, as both would be consumed.
        const auto& elements = (*b.user_line)->elements();
        for (const int index : b.preview.indices)
            elements[static_cast<std::size_t>(index)]->set_active(true);
    } else {
        // Without a held line the old indices refer to nothing, and the next drag has to begin
        // with the start distance again.
        b.preview.clear();
    }

    // 6. The elements, the board's row by row, then the lines'.
    b.each_element([dt](JumbleElement& element) { element.update(dt); });

    // 7. The consumed elements go once their animation is over, and the columns fall.
    if (b.disappearing)
        b.remove_consumed_and_refill();

    // 8. The cursor.
    if (b.dragging)
        set_cursor(k_cursor_dragging);
    else if (b.point_in_board(mouse_position()) && b.lines.empty() && !b.disappearing)
        set_cursor(k_cursor_hand);

    // 9. The hint after a quiet time; once until the next consumption.
    if (elapsed_time() - b.last_consume_time >= g_jumble_time_for_hint.value() && b.hints.empty())
        b.show_hint();

    // 10. The leaving once won.
    if (complete())
        b.start_leaving();
}

void Jumble::on_select_press() {
    if (!m->valid())
        return;
    const math::Point2<int> mouse = mouse_position();
    // Refused while a line is still moving or a run is disappearing, since the board's cells are
    // then in flux.
    if (!m->point_in_board(mouse) || !m->lines.empty() || m->disappearing)
        return;
    m->dragging = true;
    m->drag_start = mouse;
    // No direction is chosen yet; the press creates no line, and follow_drag takes over from the
    // next update.
    m->drag_axis = {0, 0};
    play_sound(k_sound_catch, false);
}

void Jumble::on_select_release() {
    // Read before let_go, which may give up the line. A click that never pulled a line therefore
    // ends without the release sound.
    const bool had_line = m->user_line != m->lines.end();
    m->let_go();
    if (had_line)
        play_sound(k_sound_release, false);
}

void Jumble::draw(Lumo::Graphics& graphics) {
    if (!m->valid())
        return;
    const Lumo::Rect board = math::to_rect<Lumo::Rect>(m->board_box());
    // The caller's clip rectangle is put back after drawing. In between, the board's box cuts off
    // the parts of elements and lines that reach beyond it.
    const Lumo::Rect saved = graphics.m_clip_rect;
    graphics.clip_rect(board);
    // Empty cells hold null and are skipped. The lines come afterwards, so they lie over the
    // resting elements.
    for (const std::shared_ptr<JumbleElement>& element : m->board)
        if (element)
            element->draw(graphics);
    for (const std::shared_ptr<JumbleLine>& line : m->lines)
        line->draw(graphics);
    graphics.m_clip_rect = saved;
    if (g_jumble_debug_out.value()) {
        graphics.set_color(Lumo::Color(255, 255, 255));
        graphics.draw_rect(board);
    }
}

namespace testing {

// Each letter gives an element's kind, counted from 'a', and a dot leaves the cell empty: "ac."
// makes kinds 0 and 2 and a gap. The settings must already be there and the rows must match the
// board's size. The count of consumed elements is left as it was.
void set_board(Jumble& game, const std::vector<std::string>& rows) {
    Jumble::Impl& b = *game.m;
    if (!b.settings || static_cast<int>(rows.size()) != b.rows())
        raise_logic_error(ZORVA_HERE, "set_board: not the board's rows");
    b.lines.clear();
    // Clearing the list has invalidated the iterator, so it is set to end() again.
    b.user_line = b.lines.end();
    b.dragging = false;
    // With the flag off, runs already present in the given rows stay until something asks for a
    // check.
    b.check_runs = false;
    b.disappearing = false;
    b.preview.clear();
    b.clear_hints();
    b.cell_size = b.settings->element_size;
    b.board.assign(static_cast<std::size_t>(b.rows() * b.cols()), nullptr);
    for (int y = 0; y < b.rows(); ++y) {
        const std::string& row = rows[static_cast<std::size_t>(y)];
        // The columns are checked row by row while filling, so a wrong row raises an error after
        // the old board is gone and the rows above it are set.
        if (static_cast<int>(row.size()) != b.cols())
            raise_logic_error(ZORVA_HERE, "set_board: not the board's columns: " + row);
        for (int x = 0; x < b.cols(); ++x)
            if (row[static_cast<std::size_t>(x)] != '.')
                b.board_cell({x, y}) = std::make_shared<JumbleElement>(
                    game, Cell(x, y), row[static_cast<std::size_t>(x)] - 'a');
    }
}

std::vector<std::string> board_rows(const Jumble& game) {
    const Jumble::Impl& b = *game.m;
    std::vector<std::string> rows;
    for (int y = 0; y < b.rows(); ++y) {
        std::string row;
        for (int x = 0; x < b.cols(); ++x) {
            // The reverse of set_board: a negative kind becomes a dot, and kind 2 becomes 'c'.
            const int kind = b.kind_at({x, y});
            row += kind < 0 ? '.' : static_cast<char>('a' + kind);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace testing

} // namespace zorva::jumble
