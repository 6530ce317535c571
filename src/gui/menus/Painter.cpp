/*
 * Keeps the player's picture in a canvas the size of the board and holds the brush stroke under
 * way in a second layer, which is drawn over the canvas until the stroke ends and is then merged
 * into it. The press and release handlers switch painting on and off, and each update joins the
 * last mouse position to the present one and passes that segment to the stroke functions. For an
 * eraser tube the second layer has another role: it is a copy of the canvas from which the erasing
 * is measured. Session packets drive saving, clearing and loading as players change. Before set_up
 * there is no canvas, and the drawing, clearing and file methods then do nothing to a picture.
 */
#include "gui/menus/Painter.h"

#include "Core/cursors/CursorManager.h"
#include "Core/profiles/Profile.h"
#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/controls/InputControl.h"
#include "gui/menus/PainterStrokes.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/get_image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/files/folders.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/image_helpers.h"
#include "logic/actions/action_kinds.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/fs/replace_file.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <ostream>
#include <string>

namespace zorva::game::gui {

namespace {

// The board's drawing modes: the lighting multiplies what lies below it.
constexpr std::int32_t k_multiply_mode = 2;

// Besides the separators, what a folder name on the players' systems cannot hold.
bool folder_forbidden_(unsigned char c) {
    // The parameter is unsigned so that bytes of 128 and above, as in UTF-8 names, do not turn
    // negative and fall under the control-character test. A zero byte is caught by that test too.
    return c < 32 || std::strchr("<>:\"/\\|?*", c) != nullptr;
}

// The mask is read pixel by pixel, so it has to be a memory image: one that already is gets
// shared, another kind is copied, and null stays null.
std::shared_ptr<Lumo::MemoryImage> memory_image_of_(const std::shared_ptr<Lumo::Image>& image) {
    if (!image)
        return nullptr;
    if (auto memory = std::dynamic_pointer_cast<Lumo::MemoryImage>(image))
        return memory;
    return lib::copy_to_memory_image(image.get());
}

} // namespace

// Names of dots alone are handled first because "." and ".." mean directories: ".." becomes "__".
// Otherwise the length is kept and single characters are replaced, so "a/b" gives "a_b"; an empty
// name comes back empty.
std::string painter_folder_name(const std::string& player_name) {
    if (!player_name.empty() && player_name.find_first_not_of('.') == std::string::npos)
        return std::string(player_name.size(), '_');
    std::string folder = player_name;
    std::replace_if(
        folder.begin(), folder.end(),
        [](char c) { return folder_forbidden_(static_cast<unsigned char>(c)); }, '_');
    return folder;
}

std::string painter_image_path(const std::string& player_name) {
    return Lumo::get_user_data_path() + "Painter/" + painter_folder_name(player_name) +
           "/image.png";
}

Painter::Painter(lumo::Control* parent, const std::string& skin_path)
    : m_skin_path(skin_path), m_clear_button(std::make_shared<lumo::ImageTextPushButton>(
                                  parent, skin_path + "/button_clear")),
      m_input_control(std::make_unique<InputControl>()) {
    // A skin whose manifest lacks the group keeps a board without its resources.
    try {
        // The flag is set after the load, so a load that throws leaves it false and the destructor
        // does not unload a group that was never loaded.
        lumo::skin_common().load_resources(m_skin_path);
        m_resources_loaded = true;
    } catch (const std::exception& error) {
        log_error.message("Painter: ") << error.what() << std::endl;
    }
    // The button can be pressed before set_up has run, since clear() tests both layers for null.
    m_clear_button->set_on_activated([this] { clear(); });
}

Painter::~Painter() {
    if (m_resources_loaded)
        lumo::skin_common().unload_resources(m_skin_path);
}

void Painter::set_up(BasicScreen& screen) {
    m_screen = &screen;
    screen.control().add_control(m_input_control.get());
    // A stroke starts where the button went down: the mouse of the last update may lie far off
    // when the move and the press came in one frame.
    m_input_control->set_select_press_handler([this] {
        if (const ScreenSystem* screens = m_screen ? m_screen->screen_system() : nullptr)
            m_last_mouse = screens->mouse_position();
        m_painting = true;
    });
    m_input_control->set_select_release_handler([this] {
        // From here on draw() no longer shows the stroke layer, so end_stroke() has to bring the
        // stroke into the canvas in the same handler.
        m_painting = false;
        end_stroke();
    });

    if (core::Session* session = current_session()) {
        m_packet_client.set_sender(&session->packet_sender());
        // Clearing comes first because load_saved_image() leaves the canvas untouched when the new
        // player has no picture of the right size; the previous player's paint would otherwise
        // remain.
        m_packet_client.subscribe(logic::k_player_set, [this](logic::GameAction&) {
            clear();
            load_saved_image();
        });
        // The order matters: clearing before saving would write an empty picture over the player's
        // own.
        m_packet_client.subscribe(logic::k_player_leaves, [this](logic::GameAction&) {
            save_image();
            clear();
        });
        m_packet_client.subscribe(logic::k_application_exit,
                                  [this](logic::GameAction&) { save_image(); });
    }
    ScreenSystem* screens = screen.screen_system();
    m_cursor_manager = screens ? &screens->cursor_manager() : nullptr;

    lumo::Skin& common = lumo::skin_common();
    m_board = math::Box2<int>(common.position(m_skin_path), common.dimensions(m_skin_path));
    const std::string mask_file = common.string_value(m_skin_path, "board_mask_fname", "");
    m_board_mask = mask_file.empty() ? nullptr
                                     : memory_image_of_(m_images_cache.load_image(
                                           mask_file, false, lib::ImagesCache::check_existance));
    if (!m_board_mask)
        log_error.message("Painter: no board mask at ")
            << m_skin_path << " (\"" << mask_file << "\"): nothing can be painted" << std::endl;
    m_last_mouse = screens ? screens->mouse_position() : math::Point2<int>();

    m_canvas = std::make_shared<Lumo::MemoryImage>();
    m_canvas->Create(m_board.width(), m_board.bottom - m_board.top);
    m_canvas->clear();
    // Copied from the cleared canvas, so both layers have the same size and start out transparent.
    m_stroke_layer = std::make_shared<Lumo::MemoryImage>(*m_canvas);

    m_brush_params.load_from_common_skin(m_skin_path + "/Brush_BrushParams");
    m_eraser_params.load_from_common_skin(m_skin_path + "/Eraser_BrushParams");
    // Must come before select_tube(0), which looks in the list filled here to learn whether the
    // first tube is an eraser.
    read_tubes_();
    const std::string lighting = common.string_value(m_skin_path, "surface_lighting_fname", "");
    if (!lighting.empty())
        m_surface_lighting =
            m_images_cache.load_image(lighting, false, lib::ImagesCache::check_existance);
    select_tube(0);
}

// Tubes are numbered from 0 without gaps, and the first node lacking a colour or a position ends
// the list: with nodes 0, 1 and 3, tube 3 is not read. Needs m_screen, as the buttons are created
// on its control.
void Painter::read_tubes_() {
    lumo::Skin& common = lumo::skin_common();
    for (unsigned i = 0;; ++i) {
        const std::string path = m_skin_path + "/ColoursTubes/ColourTube_" + std::to_string(i);
        if (!common.attribute_exist(path, "color") || !common.attribute_exist(path, "position"))
            break;
        ColourTube tube;
        const Lumo::Color colour = common.color(path);
        tube.color = {colour.m_red, colour.m_green, colour.m_blue, colour.m_alpha};
        if (common.attribute_exist(path, "eraser"))
            tube.eraser = common.bool_value(path, "eraser", false);
        const std::string cursor = common.string_value(path, "cursor_image_fname", "");
        if (!cursor.empty())
            tube.cursor_image =
                m_images_cache.load_image(cursor, false, lib::ImagesCache::check_existance);
        if (common.attribute_exist(path, "cursor_shift")) {
            const std::string shift = common.string_value(path, "cursor_shift", "");
            lib::Vector2I read;
            if (lib::split_two_ints(shift, read))
                tube.cursor_shift = {read.x, read.y};
            else
                ZORVA_EXPECT_MSG(false, "incorrect string for Vector2I: " + shift);
        }
        // Tube and button are appended in the same pass, so the index captured by the button's
        // action is also the tube's place in m_tubes.
        m_tubes.push_back(tube);
        auto button = std::make_shared<lumo::ImageTextPushButton>(&m_screen->control(), path);
        button->set_on_activated([this, i] { select_tube(i); });
        m_tube_buttons.push_back(button);
    }
}

// Null when the index is past the list, which includes a skin without tubes; callers must test it.
const ColourTube* Painter::tube_() const {
    return m_current_tube < m_tubes.size() ? &m_tubes[m_current_tube] : nullptr;
}

// The index is stored even when there are no layers yet. An eraser needs the layer to be a copy of
// the canvas as it now stands, whereas a brush needs it empty, so the layer is prepared anew at
// every selection.
void Painter::select_tube(unsigned index) {
    m_current_tube = index;
    if (!m_stroke_layer)
        return;
    const ColourTube* tube = tube_();
    if (tube && tube->eraser)
        m_stroke_layer->set_bits(m_canvas->GetBits(), m_canvas->get_width(), m_canvas->get_height(),
                                 true);
    else
        m_stroke_layer->clear();
}

void Painter::update() {
    ScreenSystem* screens = m_screen ? m_screen->screen_system() : nullptr;
    const math::Point2<int> mouse = screens ? screens->mouse_position() : m_last_mouse;
    const ColourTube* tube = tube_();
    if (m_painting && tube && m_board_mask) {
        // Both ends are moved from screen to board coordinates: with the board's corner at (100,
        // 50), a mouse at (130, 70) becomes (30, 20). They may lie outside the board, as the pixel
        // walk clips to the image.
        const math::Point2<int> a{m_last_mouse.x - m_board.left, m_last_mouse.y - m_board.top};
        const math::Point2<int> b{mouse.x - m_board.left, mouse.y - m_board.top};
        if (tube->eraser) {
            // Erasing changes the canvas directly and reads the stroke layer as its starting copy,
            // while the brush below writes to the stroke layer and leaves the canvas alone until
            // the stroke ends.
            painter::erase_segment(*m_canvas, *m_stroke_layer, *m_board_mask, a, b,
                                   m_eraser_params);
        } else {
            // Packed as 0xRRGGBB: the colour 255, 128, 0 gives 0xFF8000. The tube's alpha is left
            // out, because the brush's profile supplies it.
            const auto rgb = static_cast<std::uint32_t>(tube->color[0] & 0xFF) << 16 |
                             static_cast<std::uint32_t>(tube->color[1] & 0xFF) << 8 |
                             static_cast<std::uint32_t>(tube->color[2] & 0xFF);
            painter::paint_segment(*m_stroke_layer, *m_board_mask, a, b, m_brush_params, rgb);
        }
    }
    // Moved on even while nothing is painted, so the next segment starts where this step ended.
    m_last_mouse = mouse;
}

void Painter::clear() {
    if (m_canvas)
        m_canvas->clear();
    if (m_stroke_layer)
        m_stroke_layer->clear();
}

// Safe to call again after a brush stroke, since the layer is by then empty and drawing it adds
// nothing.
void Painter::end_stroke() {
    if (!m_canvas)
        return;
    const ColourTube* tube = tube_();
    if (tube && tube->eraser) {
        // The erased canvas becomes the new starting copy. Without this the next eraser stroke
        // would measure from the old alpha and could not lower the same pixels any further.
        m_stroke_layer->set_bits(m_canvas->GetBits(), m_canvas->get_width(), m_canvas->get_height(),
                                 true);
        return;
    }
    Lumo::Graphics onto(m_canvas.get());
    onto.draw_image(m_stroke_layer.get(), 0, 0);
    // Emptied after the merge, or the same stroke would be laid on the canvas a second time at the
    // next release.
    m_stroke_layer->clear();
}

// Takes a screen point. The board's right and bottom edges are outside it, and the mask's own size
// is tested as well because it may be smaller than the board.
bool Painter::mask_paintable_(math::Point2<int> at) const {
    if (!m_board_mask || at.x < m_board.left || at.y < m_board.top || at.x >= m_board.right ||
        at.y >= m_board.bottom)
        return false;
    const int x = at.x - m_board.left, y = at.y - m_board.top;
    if (x >= m_board_mask->get_width() || y >= m_board_mask->get_height())
        return false;
    return painter::paintable(m_board_mask->GetBits()[y * m_board_mask->get_width() + x]);
}

void Painter::draw(Lumo::Graphics& g) {
    if (!m_canvas)
        return;
    g.draw_image(m_canvas.get(), m_board.left, m_board.top);
    const ColourTube* tube = tube_();
    // An eraser's layer is left out: it holds the picture from before the stroke and would cover
    // up what has just been erased.
    if (m_painting && tube && !tube->eraser)
        g.draw_image(m_stroke_layer.get(), m_board.left, m_board.top);
    if (m_surface_lighting) {
        // The caller's drawing mode is put back afterwards, so that the cursor picture below and
        // later drawing are not multiplied too.
        const std::int32_t kept = g.get_draw_mode();
        g.set_draw_mode(k_multiply_mode);
        g.draw_image(m_surface_lighting.get(), m_board.left, m_board.top);
        g.set_draw_mode(kept);
    }
    // Without a mask no pixel is paintable: the cursor is none of the board's business.
    if (!m_cursor_manager || !m_board_mask)
        return;
    ScreenSystem* screens = m_screen->screen_system();
    const math::Point2<int> mouse = screens ? screens->mouse_position() : m_last_mouse;
    if (m_screen->is_active() && mask_paintable_(mouse)) {
        // The flag is raised only when the board itself does the hiding. On later frames the
        // cursor is already hidden and the flag simply stays set until restore_cursor().
        if (m_cursor_manager->is_visible()) {
            m_cursor_manager->hide();
            m_cursor_hidden = true;
        }
        // With the mouse at (200, 150) and a shift of (4, 10) the picture's corner is drawn at
        // (196, 140).
        if (tube && tube->cursor_image)
            g.draw_image(tube->cursor_image.get(), mouse.x - tube->cursor_shift.x,
                         mouse.y - tube->cursor_shift.y);
    } else {
        restore_cursor();
    }
}

void Painter::restore_cursor() {
    // Only what the board hid: a cursor another screen hid stays so.
    if (m_cursor_manager && m_cursor_hidden && !m_cursor_manager->is_visible())
        m_cursor_manager->show();
    m_cursor_hidden = false;
}

void Painter::save_image() {
    log_info.message("Painter::save_image()") << std::endl;
    // A stroke still held is merged first, since the file is written from the canvas alone.
    if (m_painting)
        end_stroke();
    core::Session* session = current_session();
    if (!session || !session->player() || !m_canvas)
        return;
    const std::string path = painter_image_path(session->player()->name());
    // A board of no pixels (a skin without its size) has no picture to write.
    auto picture = ImageLib::Image::create(m_canvas->get_width(), m_canvas->get_height());
    // The tests run from left to right, so a board without pixels creates no directories.
    bool saved = picture && m_canvas->pixel_count() != 0 && create_directories(path);
    if (saved) {
        std::copy_n(m_canvas->GetBits(), m_canvas->pixel_count(), picture->m_bits.get());
        // A crash during the write leaves the player's old picture whole.
        saved = win::replace_file(path, [&](const std::string& temporary) {
            return ImageLib::write_png(temporary, *picture);
        });
    }
    log_info.message("saved = ") << (saved ? 1 : 0) << std::endl;
}

void Painter::load_saved_image() {
    core::Session* session = current_session();
    if (!session || !session->player() || !m_canvas)
        return;
    const std::unique_ptr<ImageLib::Image> file =
        ImageLib::get_image(painter_image_path(session->player()->name()), false);
    // A missing file or one of another size leaves the canvas as it is; the picture is not scaled.
    if (!file || file->m_width != m_canvas->get_width() || file->m_height != m_canvas->get_height())
        return;
    m_canvas->set_bits(file->m_bits.get(), file->m_width, file->m_height, true);
    // The stroke layer as the chosen tube starts from: for the eraser, the picture just loaded.
    select_tube(m_current_tube);
}

} // namespace zorva::game::gui
