/*
 * Runs the jigsaw from laying out the pieces to the win. create() takes or computes the background
 * and parts, and create_elements() turns the parts into pieces scattered around the frame. After
 * that a press goes to the topmost loose piece under the mouse, a release goes to all pieces, and
 * on_update() moves them on until complete() finds them settled. The order of the piece list is
 * shared by drawing and hit testing, which walk it in opposite directions.
 */
#include "minigames/puzzle/Puzzle.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/puzzle/Piece.h"
#include "minigames/puzzle/PuzzlePrecomputeData.h"
#include "minigames/puzzle/PuzzleSettings.h"
#include "minigames/puzzle/Zone.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <string>

namespace zorva::puzzle {

namespace {

lumo::ConfigValueReadOnly<bool> g_puzzle_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool>
    g_puzzle_pieces_set_orig_positions("debug/@puzzle__pieces_set_orig_positions", false);

void add_puzzle_box_(ZoneCompound& zones, float x0, float y0, float x1, float y1) {
    auto box = std::make_shared<ZoneBox>();
    box->set_box({x0, y0, x1, y1});
    zones.add(std::move(box));
}

} // namespace

// The game's state behind its pointer. Settings and pieces are filled and dropped together,
// because the pieces read the settings through the game.
struct Puzzle::Impl {
    explicit Impl(Puzzle& owner) : game(owner) {}

    // The background's size; without it, the picture's, which the pieces cover whole.
    math::Point2<int> frame_size(const PuzzlePrecomputeData& data) const {
        if (background)
            return {background->get_width(), background->get_height()};
        // The farthest right and bottom edges of the parts: one at (30, 10) of 20 by 40 pixels
        // reaches (50, 50).
        math::Point2<int> size;
        for (const game::lib::ImageCutterByMask::Part& part : data.parts) {
            size.x = std::max(size.x, part.position.x + part.image->get_width());
            size.y = std::max(size.y, part.position.y + part.image->get_height());
        }
        return size;
    }
    void create_elements(const PuzzlePrecomputeData& data);

    Puzzle& game;
    std::shared_ptr<PuzzleSettings> settings;
    std::shared_ptr<Lumo::MemoryImage> background; // none when it did not load
    std::vector<std::shared_ptr<Piece>> pieces;    // the drawing order; hit tests go backwards
};

// Needs the settings and the background already stored, as both decide the frame. On an 800 by 600
// screen with the picture at (100, 50) and a frame of 600 by 500, the strips are 50 high above and
// below, and 100 wide at the sides between y 50 and 550. The side strips stop at the frame's top
// and bottom, so the corners belong to the full-width strips alone.
void Puzzle::Impl::create_elements(const PuzzlePrecomputeData& data) {
    ProfileScope scope("Puzzle::Impl::create_elements()");
    const PuzzleSettings& s = *settings;
    const math::Point2<int> frame = frame_size(data);
    const auto sx = static_cast<float>(s.screen_size.x);
    const auto sy = static_cast<float>(s.screen_size.y);
    const auto ix = static_cast<float>(s.image_pos.x);
    const auto iy = static_cast<float>(s.image_pos.y);
    const float ir = ix + static_cast<float>(frame.x);
    const float ib = iy + static_cast<float>(frame.y);
    // Above, below, left of and right of the frame.
    ZoneCompound zones;
    add_puzzle_box_(zones, 0, 0, sx, iy);
    add_puzzle_box_(zones, 0, ib, sx, sy);
    add_puzzle_box_(zones, 0, iy, ix, ib);
    add_puzzle_box_(zones, ir, iy, sx, ib);
    const Lumo::Color fixed(0, 0, 0, 255);
    pieces.reserve(data.parts.size());
    for (const game::lib::ImageCutterByMask::Part& part : data.parts) {
        auto piece = std::make_shared<Piece>(game, part);
        // The box shrunk so that the piece fits; never turned inside out, so a piece larger
        // than its box starts at the box's left or top edge.
        math::Box2<float> box = std::static_pointer_cast<ZoneBox>(zones.random_zone())->box();
        // In a strip from 700 to 800, a piece 30 wide gets 770 as its right limit; one 130 wide
        // would get 670 and is held at 700.
        box.right = std::max(box.left, box.right - static_cast<float>(part.image->get_width()));
        box.bottom = std::max(box.top, box.bottom - static_cast<float>(part.image->get_height()));
        ZoneBox shrunk;
        shrunk.set_box(box);
        piece->set_position(math::to_point2i(shrunk.random_point()));
        if (g_puzzle_pieces_set_orig_positions.value())
            piece->set_position(part.position);
        // The alpha must match too, so black that is not fully opaque leaves the piece loose. A
        // fixed piece counts as settled at once, and its random position no longer affects where
        // its image is drawn.
        if (part.color == fixed)
            piece->attach_now();
        pieces.push_back(std::move(piece));
    }
}

Puzzle::Puzzle() : m(std::make_unique<Impl>(*this)) {}

Puzzle::~Puzzle() = default;

void Puzzle::create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
                    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    ProfileScope scope("Puzzle::create()");
    merge_precompute_cache(settings, precompute_data);
    // Emptied before the settings are checked, so that a failed create() leaves no pieces of the
    // previous game behind.
    release();
    m->settings = std::dynamic_pointer_cast<PuzzleSettings>(settings);
    ZORVA_EXPECT_MSG(m->settings, "settings");
    if (!m->settings)
        return;
    // Null for missing data as well as for another mini-game's, so both lead to computing it here.
    // The data may go after create(): the background and the pieces share ownership of their
    // images.
    std::shared_ptr<PuzzlePrecomputeData> data =
        std::dynamic_pointer_cast<PuzzlePrecomputeData>(precompute_data);
    if (!data) {
        data = std::make_shared<PuzzlePrecomputeData>();
        data->precompute(m->settings.get());
    }
    // Both 0 would leave a snapped piece gliding for ever: it settles at once instead.
    ZORVA_EXPECT_MSG(m->settings->glide_ends(),
                     "attach_initial_speed > 0 || attach_acceleration > 0");
    // Must precede create_elements(), which takes the frame's size from it.
    m->background = data->background;
    m->create_elements(*data);
}

// Pieces go with the settings they depend on; afterwards draw() returns at once and settings() is
// null.
void Puzzle::release() {
    m->settings.reset();
    m->background.reset();
    m->pieces.clear();
}

void Puzzle::on_update(float dt) {
    ProfileScope scope("Puzzle::on_update()");
    for (const std::shared_ptr<Piece>& piece : m->pieces)
        piece->update(dt);
}

void Puzzle::on_select_press() {
    if (Piece* piece = piece_under_cursor())
        piece->on_catch();
}

// Sent to all pieces rather than the one under the mouse, since the held piece may lie below
// another in the order; pieces that are not dragged ignore it.
void Puzzle::on_select_release() {
    for (const std::shared_ptr<Piece>& piece : m->pieces)
        piece->on_release();
}

void Puzzle::draw(Lumo::Graphics& graphics) {
    if (!m->settings)
        return;
    if (m->background)
        graphics.draw_image(m->background.get(), m->settings->image_pos.x,
                            m->settings->image_pos.y);
    // Two passes put loose pieces above attached ones, even those still gliding, whatever their
    // order in the list.
    for (const bool attached : {true, false})
        for (const std::shared_ptr<Piece>& piece : m->pieces)
            if (piece->is_attached() == attached)
                piece->draw(graphics);
    // The skin is asked for only once it is known to exist, and a skin without this font just
    // leaves the count out.
    if (g_puzzle_cheating.value() && lumo::skin_exists())
        if (Lumo::Font* font = lumo::skin().find_font("DebugFont")) {
            graphics.push_state();
            graphics.set_font(font);
            graphics.set_color(Lumo::Color(255, 255, 255));
            graphics.draw_string(L"Pieces num: " + std::to_wstring(m->pieces.size()), 50, 50);
            graphics.pop_state();
        }
}

// Asks for settled, not attached, so the win waits until the last glide has arrived.
bool Puzzle::complete() {
    return std::all_of(m->pieces.begin(), m->pieces.end(),
                       [](const std::shared_ptr<Piece>& piece) { return piece->is_settled(); });
}

math::Point2<int> Puzzle::mouse_position() const {
    return m->settings ? m->settings->mouse_position() : math::Point2<int>();
}

// Walks backwards because later pieces are drawn over earlier ones. Attached pieces are skipped
// and nearly transparent pixels do not count, so a press there reaches a loose piece underneath.
Piece* Puzzle::piece_under_cursor() const {
    const math::Point2<int> mouse = mouse_position();
    for (auto piece = m->pieces.rbegin(); piece != m->pieces.rend(); ++piece)
        if (!(*piece)->is_attached() && (*piece)->contains(mouse))
            return piece->get();
    return nullptr;
}

math::Point2<int> Puzzle::image_pos() const {
    return m->settings ? m->settings->image_pos : math::Point2<int>();
}

// The pointer is borrowed and must not be kept across release() or another create().
const PuzzleSettings* Puzzle::settings() const {
    return m->settings.get();
}

const std::vector<std::shared_ptr<Piece>>& Puzzle::pieces() const {
    return m->pieces;
}

const std::shared_ptr<Lumo::MemoryImage>& Puzzle::background() const {
    return m->background;
}

} // namespace zorva::puzzle
