/*
 * Runs a board of pipe pieces that the player turns by quarter turns until each required start
 * cell is joined to its target. create() checks the description and builds one element per cell,
 * presses go to the element under the cursor, on_update() steps the elements' turning, and
 * complete() searches the pipes. Sides count clockwise from 0 at the top, and a situation is the
 * number of clockwise quarter turns added to them. Elements read the settings through their owner,
 * so these must be in place before the first element is made.
 */
#include "minigames/pipe/game.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/AnimationSpot.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace zorva::pipe {

namespace {

constexpr float k_quarter_turn = 1.57079632679489661923f;
constexpr int k_reshuffles = 10;
constexpr int k_cursor_hand = 1;
const char* const k_rotation_sound = "data//sound//game//pipe//rotation";

// Situations may be given above 3 and differences go below 0: sides wrap into 0 to 3.
int side_mod_(int value) {
    // The remainder keeps the sign of the value, hence the added 4: -1 gives 3, and 5 gives 1.
    return ((value % 4) + 4) % 4;
}

// Up, right, down and left as steps of column and row, rows growing downwards; the index is the
// side.
const std::array<Cell, 4> k_side_offsets = {Cell{0, -1}, Cell{1, 0}, Cell{0, 1}, Cell{-1, 0}};

bool is_3d_accelerated_() {
    return Lumo::g_app && Lumo::g_app->is_3d_accelerated();
}

} // namespace

Cell side_offset(int side) {
    return k_side_offsets[static_cast<std::size_t>(side_mod_(side))];
}

int opposite_side(int side) {
    return side_mod_(side + 2);
}

// ---------------------------------------------------------------------------------------------

PipeElement::PipeElement(PipeConnection& owner, const Cell& cell,
                         const PipeElementSettings& settings, int situation, bool rotatable)
    : m_owner(&owner), m_cell(cell), m_settings(settings), m_rotatable(rotatable),
      m_situation(situation) {
    const PipeSettings& board = *owner.settings();
    const std::string base = board.m_cells_images_dir + "/" + m_settings.m_id;
    const math::Point2<int> size = board.m_element_size;
    // Strip m shows the quarter turn from situation m to m + 1 and is played backwards for the
    // other direction. The spots are made for a fixed piece too, as rotation_spot() dereferences
    // them without a check.
    for (std::size_t m = 0; m < m_rotation_spots.size(); ++m) {
        m_rotation_spots[m] = std::make_unique<lumo::AnimationSpot>();
        if (!m_rotatable)
            continue;
        m_rotation_images[m] = owner.image(base + "_" + std::to_string(m));
        Lumo::Image* strip = m_rotation_images[m].get();
        if (!strip)
            continue;
        // The picture is shared by the pieces with the same id, so the row count applies to all of
        // them; 0 in the settings counts as one row.
        strip->m_rows =
            static_cast<std::int32_t>(std::max<std::uint32_t>(m_settings.m_rows_in_animations, 1));
        lumo::AnimationSpot& spot = *m_rotation_spots[m];
        spot.set_animation(strip);
        spot.set_play_time(m_settings.m_animation_time);
        // Centred on the cell.
        spot.set_position(
            {board.m_board_pos.x + cell.x * size.x - (strip->get_cel_width() - size.x) / 2,
             board.m_board_pos.y + cell.y * size.y - (strip->get_cel_height() - size.y) / 2});
    }
    m_image_down = owner.image(base + "_down");
    m_up_spot = std::make_unique<lumo::AnimationSpot>();
    if (m_rotatable) {
        m_image_up = owner.image(base + "_up");
        if (m_image_up) {
            m_up_spot->set_animation(m_image_up.get());
            m_up_spot->set_loop(true);
            const math::Point2<float> middle = center();
            m_up_spot->set_position_f({middle.x - m_image_up->get_cel_width() * 0.5f,
                                       middle.y - m_image_up->get_cel_height() * 0.5f});
            m_up_spot->reset();
        }
    }
    m_image_activation = owner.image(base + "_activation");
}

PipeElement::~PipeElement() = default;

math::Point2<float> PipeElement::center() const {
    const PipeSettings& board = *m_owner->settings();
    return {board.m_board_pos.x + (m_cell.x + 0.5f) * board.m_element_size.x,
            board.m_board_pos.y + (m_cell.y + 0.5f) * board.m_element_size.y};
}

// The linear scale that brings the raised picture to the area of the lying one: 50 by 50 against
// 100 by 100 gives the root of 0.25, which is 0.5. Raising starts from this scale and lowering
// ends at it.
float PipeElement::down_scale() const {
    // Without both pictures nothing is raised: the scale of no change.
    if (!m_image_down || !m_image_up)
        return 1.0f;
    const float down = static_cast<float>(m_image_down->get_cel_width()) *
                       static_cast<float>(m_image_down->get_cel_height());
    const float up = static_cast<float>(m_image_up->get_cel_width()) *
                     static_cast<float>(m_image_up->get_cel_height());
    return up > 0 ? std::sqrt(down / up) : 1.0f;
}

// When false, raising and lowering each end in a single update and only the turning strip takes
// time.
bool PipeElement::animates_raise_() const {
    return is_3d_accelerated_() && down_scale() < 1.0f;
}

const lumo::AnimationSpot& PipeElement::rotation_spot(int situation) const {
    return *m_rotation_spots[static_cast<std::size_t>(side_mod_(situation))];
}

// Returns whether the press was taken. Only a piece at rest starts a sequence, with its sound and
// action; presses while it rises or sinks are dropped. While it turns, up to three more turns the
// same way can wait in m_pending.
bool PipeElement::rotate(int direction) {
    if (!m_rotatable)
        return false;
    switch (m_state) {
    case idle:
        m_direction = direction;
        m_state = raising;
        m_scale = down_scale();
        m_pending = 0;
        m_up_spot->set_rotation(-(static_cast<float>(m_situation) * k_quarter_turn));
        m_owner->play_sound(k_rotation_sound, false);
        if (const PipeSettings* board = m_owner->settings())
            board->send_action_20();
        return true;
    case rotating:
        // A press the other way keeps only the quarter turn under way.
        if (direction != m_direction)
            m_pending = 0;
        else if (m_pending < 3)
            ++m_pending;
        return true;
    default:
        return false;
    }
}

// Direction 1 runs the strip from its end to its beginning. The time is set last, so that it
// decides where the strip starts.
void PipeElement::start_rotation_spot_() {
    lumo::AnimationSpot& spot = *m_rotation_spots[static_cast<std::size_t>(side_mod_(m_situation))];
    spot.stop();
    spot.set_direction(m_direction == 1 ? 1 : 0);
    spot.reset();
    spot.set_time(m_direction == 1 ? 1.0f : 0.0f);
}

// Steps the piece from raising through rotating and lowering back to idle. m_situation names the
// strip being played, so direction 1 lowers it before the strip starts and direction 0 raises it
// only afterwards: from 2, direction 1 plays strip 1 and ends at 1, while direction 0 plays strip
// 2 and ends at 3.
void PipeElement::update(float dt) {
    const PipeSettings& board = *m_owner->settings();
    const bool animated = animates_raise_();
    const float c = down_scale();
    switch (m_state) {
    // The scale grows from c to 1 over m_time_up: with c = 0.8, a time of 0.2 and dt = 0.1 it
    // gains 0.1 per update.
    case raising:
        // A zero time ends the phase now.
        m_scale = board.m_time_up > 0 ? m_scale + dt * (1 - c) / board.m_time_up : 1.0f;
        if (m_scale >= 1.0f || !animated) {
            if (m_direction == 1)
                m_situation = side_mod_(m_situation - 1);
            start_rotation_spot_();
            m_state = rotating;
        } else {
            m_up_spot->set_scale(m_scale);
        }
        break;
    case rotating: {
        lumo::AnimationSpot& spot =
            *m_rotation_spots[static_cast<std::size_t>(side_mod_(m_situation))];
        spot.update(dt);
        if (spot.is_playing())
            break;
        // A waiting turn follows at once, without lowering the piece in between.
        if (m_pending > 0) {
            m_situation = side_mod_(m_situation + (m_direction == 1 ? -1 : 1));
            start_rotation_spot_();
            --m_pending;
        } else {
            m_state = lowering;
            m_scale = 1.0f;
            // For direction 0 the situation still names the start of the last turn, so the picture
            // is set one further; m_situation itself follows when the lowering ends.
            const int final_situation = m_direction == 1 ? m_situation : side_mod_(m_situation + 1);
            m_up_spot->set_rotation(-(static_cast<float>(final_situation) * k_quarter_turn));
        }
        // Without the raise animation the lowering is finished in this same call. The nested call
        // also does the activation step below, which the return passes by.
        if (!animated)
            update(0);
        return;
    }
    case lowering:
        m_scale = board.m_time_down > 0 ? m_scale + dt * (c - 1) / board.m_time_down : c;
        if (c >= m_scale || !animated) {
            m_state = idle;
            m_pending = 0;
            if (m_direction == 0)
                m_situation = side_mod_(m_situation + 1);
        } else {
            m_up_spot->set_scale(m_scale);
        }
        break;
    default:
        break;
    }

    // A piece that moves or has no path from a start loses its activation at once. A target gets
    // it in full, the others gain 255 over m_time_activation: 51 per update for dt = 0.1 and a
    // time of 0.5. draw() only asks whether the value is zero.
    if (m_state != idle || !m_owner->is_cell_connected(m_cell))
        m_activation = 0;
    else if (is_connect_target())
        m_activation = 255;
    else
        m_activation = board.m_time_activation > 0
                           ? std::min(255.0f, m_activation + dt * 255 / board.m_time_activation)
                           : 255.0f;

    if (m_rotatable && m_state == idle && m_owner->element_under_cursor() == this)
        m_owner->set_cursor(k_cursor_hand);
}

// Position and pivot use the same whole-number halves, so the picture turns about the cell's
// middle for odd sizes too.
void PipeElement::draw_turned_(Lumo::Graphics& graphics, Lumo::Image* image) const {
    const int width = image->get_cel_width(), height = image->get_cel_height();
    const math::Point2<float> middle = center();
    graphics.draw_image_rotated(image, static_cast<std::int32_t>(middle.x) - width / 2,
                                static_cast<std::int32_t>(middle.y) - height / 2,
                                -(m_situation * static_cast<double>(k_quarter_turn)), width / 2,
                                height / 2);
}

void PipeElement::draw(Lumo::Graphics& graphics) {
    switch (m_state) {
    case idle:
        if (m_image_down) {
            draw_turned_(graphics, m_image_down.get());
            if (m_image_activation && m_activation != 0)
                draw_turned_(graphics, m_image_activation.get());
        }
        break;
    case rotating:
        m_rotation_spots[static_cast<std::size_t>(side_mod_(m_situation))]->draw(graphics);
        break;
    // Raising and lowering draw the scaled picture with the fast stretch off; the caller's setting
    // is put back afterwards.
    default: {
        const bool fast = graphics.get_fast_stretch();
        graphics.set_fast_stretch(false);
        m_up_spot->draw(graphics);
        graphics.set_fast_stretch(fast);
        break;
    }
    }
}

// Ends are given for situation 0 and turn with the piece: an end at 0 faces side 1 in situation 1.
bool PipeElement::has_end(int side) const {
    const int wanted = side_mod_(side);
    return std::any_of(m_settings.m_ends.begin(), m_settings.m_ends.end(),
                       [&](int end) { return side_mod_(end + m_situation) == wanted; });
}

bool PipeElement::has_opening(int side) const {
    if (has_end(side))
        return true;
    const int own = side_mod_(side - m_situation);
    return std::any_of(m_settings.m_connections.begin(), m_settings.m_connections.end(),
                       [&](const std::pair<int, int>& channel) {
                           return channel.first == own || channel.second == own;
                       });
}

// The sides by which a path entering at this one can leave: a channel from 0 to 1 in situation 1
// joins sides 1 and 2, both ways. The entry has to be within 0 to 3 already, as it is compared
// unwrapped. An empty result is a dead end.
std::vector<int> PipeElement::exits(int entry) const {
    std::vector<int> out;
    for (const auto& [a, b] : m_settings.m_connections) {
        const int from = side_mod_(a + m_situation), to = side_mod_(b + m_situation);
        if (entry == from)
            out.push_back(to);
        else if (entry == to)
            out.push_back(from);
    }
    return out;
}

bool PipeElement::is_connect_target() const {
    const PipeSettings* board = m_owner->settings();
    return board && std::any_of(board->m_need_connect.begin(), board->m_need_connect.end(),
                                [&](const auto& pair) { return pair.second == m_cell; });
}

// ---------------------------------------------------------------------------------------------

struct PipeConnection::Impl {
    explicit Impl(PipeConnection* owner) : m_owner(owner) {}

    PipeConnection* m_owner;
    std::shared_ptr<PipeSettings> m_settings;
    std::vector<std::shared_ptr<PipeElement>> m_elements; // row-major
    // Kept over release(), so a later board reuses the pictures; a null result is kept too and not
    // asked for again.
    std::map<std::string, std::shared_ptr<Lumo::Image>> m_images;
};

PipeConnection::PipeConnection() : m(std::make_unique<Impl>(this)) {}

PipeConnection::~PipeConnection() {
    // The elements reach back into the game while they go.
    release();
}

// create() indexes the cells and descriptions without bounds checks and relies on these tests. A
// cell list shorter than the board reads as index -1 and is refused.
bool PipeConnection::playable_(const PipeSettings& settings) const {
    // Without any description even an empty board would be won at once.
    if (settings.m_elements.empty()) {
        log_error.message("Mini-game ")
            << settings.m_name << ": no pipe element is described" << std::endl;
        return false;
    }
    // x is the number of rows here and y the number of columns, the other way round from a Cell,
    // whose x is the column.
    const int rows = settings.m_rows_cols.x, columns = settings.m_rows_cols.y;
    const auto inside = [&](const Cell& cell) {
        return cell.x >= 0 && cell.x < columns && cell.y >= 0 && cell.y < rows;
    };
    for (const auto& [start, target] : settings.m_need_connect)
        for (const Cell& cell : {start, target})
            if (!inside(cell)) {
                log_error.message("Mini-game ")
                    << settings.m_name << ": the cell to connect (column " << cell.x << ", row "
                    << cell.y << ") is outside the board" << std::endl;
                return false;
            }
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            const std::size_t at = static_cast<std::size_t>(col + row * columns);
            const int index =
                at < settings.m_cells.size() ? settings.m_cells[at].m_element_index : -1;
            if (index < 0 || static_cast<std::size_t>(index) >= settings.m_elements.size()) {
                log_error.message("Mini-game ")
                    << settings.m_name << ": the cell (column " << col << ", row " << row
                    << ") has no element description" << std::endl;
                return false;
            }
        }
    return true;
}

// Leaves the game empty when the settings are of another type or not playable; complete() is then
// false.
void PipeConnection::create(
    const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    release();
    const std::shared_ptr<PipeSettings> board = std::dynamic_pointer_cast<PipeSettings>(settings);
    if (!board || !playable_(*board))
        return;
    m->m_settings = board;
    const int rows = board->m_rows_cols.x, columns = board->m_rows_cols.y;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            const PipeCellSettings& cell =
                board->m_cells[static_cast<std::size_t>(col + row * columns)];
            // A negative situation marks a piece the player can turn and gives it a random start;
            // otherwise the piece is fixed as given, so -1 is loose and 2 is fixed at half a turn.
            const bool turnable = cell.m_situation < 0;
            const int situation = turnable ? win::rand() % 4 : cell.m_situation;
            m->m_elements.push_back(std::make_shared<PipeElement>(
                *this, Cell{col, row},
                board->m_elements[static_cast<std::size_t>(cell.m_element_index)], situation,
                turnable));
        }
    // A board must not start solved; one that cannot be taken apart stays so.
    for (int shuffle = 0; shuffle < k_reshuffles && complete(); ++shuffle)
        for (const auto& element : m->m_elements)
            if (element->m_rotatable)
                element->m_situation = win::rand() % 4;
}

void PipeConnection::release() {
    m->m_elements.clear();
    m->m_settings.reset();
}

// Two passes, so that a raised piece larger than its cell lies over its neighbours instead of
// being covered by those drawn later.
void PipeConnection::draw(Lumo::Graphics& graphics) {
    for (const auto& element : m->m_elements)
        if (!element->is_moving())
            element->draw(graphics);
    for (const auto& element : m->m_elements)
        if (element->is_moving())
            element->draw(graphics);
}

// False without a board, true for a board with no pairs to connect. Each target has to be reached
// at one of its ends; a channel passing through it is not enough.
bool PipeConnection::complete() {
    if (!m->m_settings)
        return false;
    for (const auto& [start, target] : m->m_settings->m_need_connect)
        if (!is_connected(target, start, true))
            return false;
    return true;
}

const PipeSettings* PipeConnection::settings() const {
    return m->m_settings.get();
}

const std::vector<std::shared_ptr<PipeElement>>& PipeConnection::elements() const {
    return m->m_elements;
}

bool PipeConnection::is_inside(const Cell& cell) const {
    const PipeSettings* board = settings();
    return board && cell.x >= 0 && cell.x < board->m_rows_cols.y && cell.y >= 0 &&
           cell.y < board->m_rows_cols.x;
}

PipeElement* PipeConnection::element_at(const Cell& cell) const {
    if (!is_inside(cell))
        return nullptr;
    const std::size_t at = static_cast<std::size_t>(cell.x + cell.y * m->m_settings->m_rows_cols.y);
    return at < m->m_elements.size() ? m->m_elements[at].get() : nullptr;
}

PipeElement* PipeConnection::element_under_cursor() const {
    const PipeSettings* board = settings();
    if (!board || board->m_element_size.x <= 0 || board->m_element_size.y <= 0)
        return nullptr;
    const math::Point2<int> mouse = board->mouse_position();
    const int x = mouse.x - board->m_board_pos.x, y = mouse.y - board->m_board_pos.y;
    // Integer division rounds towards zero, so without this a cursor just left of or above the
    // board would count as column or row 0: -10 / 50 is 0.
    if (x < 0 || y < 0)
        return nullptr;
    return element_at({x / board->m_element_size.x, y / board->m_element_size.y});
}

std::shared_ptr<Lumo::Image> PipeConnection::image(const std::string& path) {
    const auto found = m->m_images.find(path);
    if (found != m->m_images.end())
        return found->second;
    std::shared_ptr<Lumo::Image> loaded = lumo::skin().shared_image(path);
    m->m_images.emplace(path, loaded);
    return loaded;
}

// A depth-first walk that starts from the ends of the start piece. Each step crosses one side into
// the neighbour, which has to be at rest, and goes on through the exits of the side entered. With
// end_only the target counts only when entered at an end, otherwise at a channel's opening too.
bool PipeConnection::is_connected(const Cell& target, const Cell& start, bool end_only) const {
    const PipeElement* source = element_at(start);
    if (!source || !is_inside(target))
        return false;
    const int columns = m->m_settings->m_rows_cols.y;
    // Four flags per cell, one for each side a path leaves by: with 5 columns, side 3 of cell (2,
    // 1) is flag (2 + 1 * 5) * 4 + 3 = 31.
    const auto flag = [columns](const Cell& cell, int side) {
        return static_cast<std::size_t>((cell.x + cell.y * columns) * 4 + side);
    };
    std::vector<bool> visited(m->m_elements.size() * 4, false);
    std::vector<std::pair<Cell, int>> stack;
    for (const int end : source->settings().m_ends) {
        const int side = side_mod_(end + source->situation());
        visited[flag(start, side)] = true;
        stack.emplace_back(start, side);
    }
    while (!stack.empty()) {
        const auto [cell, side] = stack.back();
        stack.pop_back();
        const Cell offset = side_offset(side);
        const Cell next{cell.x + offset.x, cell.y + offset.y};
        const int entry = opposite_side(side);
        const PipeElement* element = element_at(next);
        if (!element || element->is_moving())
            continue;
        if (next == target && (end_only ? element->has_end(entry) : element->has_opening(entry)))
            return true;
        // Marked when pushed, so each side of a cell is followed once and a closed loop of pipes
        // cannot keep the walk going.
        for (const int exit : element->exits(entry))
            if (!visited[flag(next, exit)]) {
                visited[flag(next, exit)] = true;
                stack.emplace_back(next, exit);
            }
    }
    return false;
}

// A piece counts as soon as a path from one pair's start reaches it, even if the pipe merely
// passes through. Nothing is remembered between calls: update() has the search run afresh for each
// idle piece.
bool PipeConnection::is_cell_connected(const Cell& cell) const {
    const PipeSettings* board = settings();
    if (!board)
        return false;
    return std::any_of(board->m_need_connect.begin(), board->m_need_connect.end(),
                       [&](const auto& pair) { return is_connected(cell, pair.first, false); });
}

void PipeConnection::on_update(float dt) {
    ProfileScope scope("PipeConnection::update()");
    for (const auto& element : m->m_elements)
        element->update(dt);
}

// Turns clockwise, the context press anticlockwise; rotate() decides whether a fixed or moving
// piece takes the press.
void PipeConnection::on_select_press() {
    if (PipeElement* element = element_under_cursor())
        element->rotate(0);
}

void PipeConnection::on_select_release() {}

void PipeConnection::on_context_press() {
    if (PipeElement* element = element_under_cursor())
        element->rotate(1);
}

void PipeConnection::on_context_release() {}

} // namespace zorva::pipe
