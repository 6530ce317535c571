/*
 * Lays blots over the scene after a penalty and takes game input away until the player has rubbed
 * enough of them out. start paints the blots into a scene-sized image and counts its visible
 * pixels; update then erases along the mouse path and corrects the count by what each step
 * removed. load_settings has to come first, since without its desktop nothing is laid or rubbed. A
 * saved game keeps the counts and the picture's name in the stream and the pixels in a separate
 * picture, and the next update after loading resumes the rubbing.
 */
#include "gui/effects/FoulBlot.h"

#include "Core/cursors/CursorManager.h"
#include "Core/images/ShadowImagesCache.h"
#include "Core/session/FoulParams.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/archive/pak.h"
#include "gui/effects/BrushEffect.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/converters/cursor_names.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/crt/stdlib.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_blot_debug_out("debug/@debug_out", false);

// The eraser works on a plain copy of the blots; the step is the grid's, which it does not use.
constexpr int k_blot_brush_step = 10;

std::string picture_name(int index) {
    return std::string(FoulBlot::k_blot_picture) + std::to_string(index);
}

// A picture as the blitters read it: a memory picture, or a copy of one of another form.
std::shared_ptr<Lumo::MemoryImage> as_memory(const std::shared_ptr<Lumo::Image>& picture) {
    // A memory picture is handed back itself, not copied, so callers must only read it: it may
    // belong to the image cache.
    if (auto memory = std::dynamic_pointer_cast<Lumo::MemoryImage>(picture))
        return memory;
    return lib::copy_to_memory_image(picture.get());
}

std::shared_ptr<Lumo::MemoryImage> read_picture(const std::string& path) {
    const std::unique_ptr<ImageLib::Image> file = ImageLib::read_png(path);
    if (!file)
        return nullptr;
    auto picture = std::make_shared<Lumo::MemoryImage>();
    picture->Create(file->m_width, file->m_height);
    std::memcpy(picture->GetBits(), file->m_bits.get(),
                static_cast<std::size_t>(file->pixel_count()) * sizeof(std::uint32_t));
    // The pixels were written straight into the buffer, so the picture has to be told that they
    // changed.
    picture->bits_changed();
    return picture;
}

} // namespace

const char* const FoulBlot::k_blot_picture = "data/Gui/Game/Fouls/FoulBlot/blot_";

// With a start of 1, an increase of 1 and the range 1 to 3, the first three penalties lay 1, 2 and
// 3 blots, and later ones stay at 3.
int FoulBlotGrowth::blots(int count) const {
    if (count < blots_inc_start)
        return blots_start;
    return (std::min(count, blots_inc_finish) - blots_inc_start) * blots_inc + blots_start;
}

// With a start of 0.25, an increase of 0.25 and a start count of 3, penalties up to the third give
// 0.25, the fourth 0.5 and the sixth 1, where it is held.
float FoulBlotGrowth::scale(int count) const {
    if (count < scale_inc_start)
        return scale_start;
    return std::min(1.0f, scale_start + scale_inc * static_cast<float>(count - scale_inc_start));
}

// The path "saves/1" gives "saves/1_foul_blot"; read adds the extension.
std::string foul_blot_picture_stem(const std::string& game_path) {
    return game_path + "_foul_blot";
}

FoulBlot::FoulBlot() : m_effect(std::make_unique<BrushEffect>()) {
    m_brush.size = k_default_eraser_size;
    m_brush.smooth_len = k_default_eraser_size * 0.5f;
}

FoulBlot::~FoulBlot() = default;

void FoulBlot::load_settings(core::Session& session, GameDesktop& desktop,
                             const std::string& skin_path) {
    // Stored before the type check, so the desktop is known even when the session's penalty is of
    // another type and the rest keeps its defaults.
    m_desktop = &desktop;
    m_skin_path = skin_path;
    if (session.foul_cursor_hide_params().type != core::foul_type_blot)
        return;
    lumo::Skin& skin = lumo::skin_common();
    const std::string brush = skin_path + "/BrushParams";
    if (!m_brush.load_from_common_skin(brush))
        // Without an eraser the blots could never go, and the scene would take no click again.
        log_error.message("The blots' eraser has no ")
            << brush << "/@size; it is " << m_brush.size << " pixels wide" << std::endl;
    m_visible_pixel_alpha = skin.int_value_or_default(skin_path, "visible_pixel_alpha", 100);
    // Beyond 1 more than all would have to go, and the blots would stay for good.
    m_erased_part_need =
        std::clamp(skin.float_value_or_default(skin_path, "erased_part_need", 1.0f), 0.0f, 1.0f);
    const std::string blots = skin_path + "/blots_num";
    m_growth.blots_start = skin.int_value_or_default(blots, "start_value", 1);
    m_growth.blots_inc_start = skin.int_value_or_default(blots, "inc_start_time", 1);
    m_growth.blots_inc_finish = skin.int_value_or_default(blots, "inc_finish_time", 3);
    m_growth.blots_inc = skin.int_value_or_default(blots, "inc_value", 1);
    const std::string scale = skin_path + "/blot_scale";
    m_growth.scale_start = skin.float_value_or_default(scale, "start_value", 0.25f);
    m_growth.scale_inc_start = skin.int_value_or_default(scale, "inc_start_time", 3);
    m_growth.scale_inc = skin.float_value_or_default(scale, "inc_value", 0.25f);
}

// Tries the numbers from 0 until one fails to load, so the pictures must be numbered without a
// gap: with 0, 1 and 3 present the count is 2.
int FoulBlot::available_pictures_() {
    int count = 0;
    while (m_desktop->images_cache().load_image(picture_name(count)))
        ++count;
    return count;
}

void FoulBlot::start() {
    // Counted before any return, so a penalty that lays nothing still moves the growth on.
    ++m_count;
    if (!m_desktop)
        return;
    const int kinds = available_pictures_();
    if (kinds == 0) {
        if (!m_no_pictures_reported)
            log_error.message("No blot picture ") << picture_name(0) << "; a blot penalty lays "
                                                  << "no blots" << std::endl;
        m_no_pictures_reported = true;
        return;
    }
    const int n = m_growth.blots(m_count);
    const float s = m_growth.scale(m_count);
    const math::Box2<int> scene = m_desktop->playfield_rect();
    const int width = scene.right - scene.left;
    const int height = scene.bottom - scene.top;
    // An empty scene leaves earlier blots as they were, since nothing has been reset yet.
    if (width <= 0 || height <= 0)
        return;
    // New blots replace the earlier ones instead of adding to them.
    m_effect->reset();
    m_blots = std::make_shared<Lumo::MemoryImage>();
    m_blots->Create(width, height);
    // The layer's corner is remembered because both the mouse and the drawing are placed relative
    // to it, also after a saved game is read.
    m_position[0] = scene.left;
    m_position[1] = scene.top;
    Lumo::Graphics g(m_blots.get());
    for (int i = 0; i < n; ++i) {
        const std::shared_ptr<Lumo::Image> loaded =
            m_desktop->images_cache().load_image(picture_name(win::rand() % kinds));
        const std::shared_ptr<Lumo::MemoryImage> blot = loaded ? as_memory(loaded) : nullptr;
        // The cast cuts the fraction: 150 pixels at scale 0.25 give 37. A size that comes out as 0
        // is not drawn below.
        const int w = blot ? static_cast<int>(static_cast<float>(blot->get_width()) * s) : 0;
        const int h = blot ? static_cast<int>(static_cast<float>(blot->get_height()) * s) : 0;
        // Both numbers are taken even when the picture failed to load, so each blot uses up three
        // random numbers whatever happens.
        const int r1 = win::rand();
        const int r2 = win::rand();
        // A blot as wide or as tall as the scene lies at its edge on that axis.
        const int x = width > w ? r2 % (width - w) : 0;
        // A blot 100 high in a scene 600 high gets 0 to 499. The strict comparison also keeps the
        // divisor from being 0.
        const int y = height > h ? r1 % (height - h) : 0;
        if (w > 0 && h > 0)
            g.draw_image_stretched(blot.get(), x, y, w, h);
    }
    m_blots->bits_changed();
    // Both counts have to be set before the rubbing starts, because update measures its progress
    // against them.
    m_initial_visible_pixels = m_visible_pixels = count_visible_(*m_blots);
    begin_rubbing_();
}

int FoulBlot::count_visible_(Lumo::MemoryImage& image) const {
    const std::uint32_t* bits = image.GetBits();
    const std::size_t pixels =
        static_cast<std::size_t>(image.get_width()) * static_cast<std::size_t>(image.get_height());
    int count = 0;
    // The top byte of a pixel is its alpha. With a threshold of 100, an alpha of 100 counts and 99
    // does not.
    for (std::size_t i = 0; i < pixels; ++i)
        count += static_cast<int>(bits[i] >> 24) >= m_visible_pixel_alpha;
    return count;
}

// From screen to layer coordinates: the mouse at (320, 240) over a layer at (100, 40) gives (220,
// 200). Outside the layer the result may be negative or too large.
math::Point2<int> FoulBlot::brush_point_() const {
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    return {mouse.x - m_position[0], mouse.y - m_position[1]};
}

void FoulBlot::begin_rubbing_() {
    m_desktop->set_game_input_enabled(false);
    m_effect->set_picture(m_blots, BrushEffect::k_simple, k_blot_brush_step);
    // The stroke starts where the mouse is now; an older point would make the first step reach
    // across the layer from there.
    m_last_point = brush_point_();
    m_effect->start_record({static_cast<float>(m_last_point.x), static_cast<float>(m_last_point.y)},
                           m_brush, BrushEffect::k_erase);
    m_saved_cursor.clear();
}

// With a needed part of 0.75 and 1000 pixels at the start, the blots are gone once 250 or fewer
// remain; with 1 none may remain.
bool FoulBlot::rubbed_out_() const {
    // Blots without a visible pixel are rubbed out at once.
    return static_cast<float>(m_visible_pixels) <=
           (1.0f - m_erased_part_need) * static_cast<float>(m_initial_visible_pixels);
}

bool FoulBlot::rubbing() const {
    return m_effect->state() != BrushEffect::k_idle;
}

// The counterpart of begin_rubbing_: without it the scene would stay without input after the last
// blot.
void FoulBlot::end_rubbing_() {
    m_desktop->set_game_input_enabled(true);
    m_effect->stop();
    // No painted copy stays behind: a saved game then keeps no picture of blots already gone.
    m_effect->reset();
    m_blots.reset();
    restore_cursor();
}

void FoulBlot::update(float dt) {
    if (!m_desktop)
        return;
    // Blots that read brought back have no running brush yet; it starts here, at the first update,
    // rather than during loading.
    if (!rubbing() && m_blots && !rubbed_out_())
        begin_rubbing_();
    if (!rubbing())
        return;
    const math::Point2<int> point = brush_point_();
    // Counted before and after the step over the same stretch, so the difference is what the step
    // removed: 400 before and 340 after take 60 off. This spares a count of the whole layer, but
    // m_last_point may move only after the second count.
    const int before = m_effect->count_pixels_near(m_last_point, point, m_visible_pixel_alpha);
    m_effect->record_step(dt, {static_cast<float>(point.x), static_cast<float>(point.y)});
    const int after = m_effect->count_pixels_near(m_last_point, point, m_visible_pixel_alpha);
    m_visible_pixels += after - before;
    m_last_point = point;
    if (rubbed_out_()) {
        end_rubbing_();
        return;
    }
    const math::Box2<int> scene = m_desktop->playfield_rect();
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    if (mouse.x >= scene.left && mouse.x < scene.right && mouse.y >= scene.top &&
        mouse.y < scene.bottom) {
        CursorManager& cursor = m_desktop->screen_system_of().cursor_manager();
        // Saved only when nothing is held yet, so the eraser does not overwrite the cursor that
        // has to come back.
        if (m_saved_cursor.empty())
            m_saved_cursor = cursor.current_id();
        // A skin without the eraser is reported once, not at every step.
        const std::string eraser = lib::cursor_type_to_string(lib::cursor_blot_eraser);
        if (cursor.current_id() != eraser && !m_no_eraser_cursor) {
            cursor.set_cursor_by_index(lib::cursor_blot_eraser);
            // Reading the id back shows whether the eraser was really set; if not, the flag ends
            // further attempts. Otherwise a cursor changed meanwhile is turned into the eraser
            // again at the next step.
            m_no_eraser_cursor = cursor.current_id() != eraser;
        }
    } else {
        restore_cursor();
    }
}

void FoulBlot::draw(Lumo::Graphics& g) {
    // The brush's own image is drawn because it carries the erased parts.
    if (rubbing() && m_effect->image())
        g.draw_image(m_effect->image().get(), m_position[0], m_position[1]);
    if (g_blot_debug_out.value() && m_desktop) {
        const math::Box2<int> scene = m_desktop->playfield_rect();
        // The caller's colour is put back afterwards, so what is drawn next is not turned white.
        const Lumo::Color kept = g.get_color();
        g.set_color(Lumo::Color(255, 255, 255, 255));
        g.draw_rect(scene.left, scene.top, scene.right - scene.left, scene.bottom - scene.top);
        g.set_color(kept);
    }
}

// An empty id means that nothing is held, so update can call this at every step while the mouse is
// outside the scene.
void FoulBlot::restore_cursor() {
    if (m_saved_cursor.empty())
        return;
    if (m_desktop)
        m_desktop->screen_system_of().cursor_manager().set_cursor(m_saved_cursor);
    m_saved_cursor.clear();
}

// While rubbing this is the brush's image, which fits the current pixel count; otherwise it is the
// waiting blots, or null when there are none.
std::shared_ptr<Lumo::MemoryImage> FoulBlot::painted() const {
    if (rubbing() && m_effect->image())
        return m_effect->image();
    return m_blots;
}

// Leaves the counts alone, so whoever brings a new picture has to set them to match.
void FoulBlot::set_painted(std::shared_ptr<Lumo::MemoryImage> painted) {
    m_effect->stop();
    m_effect->reset();
    m_blots = std::move(painted);
}

void FoulBlot::write(io::OStream& stream, const std::string& picture_name) const {
    const std::uint8_t version = 0;
    const std::int32_t count = m_count;
    // The order is the one read expects; a change here needs the same change there.
    stream << version << count << m_position[0] << m_position[1] << m_visible_pixels
           << m_initial_visible_pixels;
    stream.write_string(picture_name);
}

bool FoulBlot::write_picture(const std::string& path) const {
    const std::shared_ptr<Lumo::MemoryImage> picture = painted();
    if (!picture)
        return false;
    auto file = ImageLib::Image::create(picture->get_width(), picture->get_height());
    if (!file)
        return false;
    // The file picture was created with the same width and height, so its pixel count covers both
    // buffers.
    std::memcpy(file->m_bits.get(), picture->GetBits(),
                static_cast<std::size_t>(file->pixel_count()) * sizeof(std::uint32_t));
    return ImageLib::write_png(path, *file);
}

void FoulBlot::read(io::IStream& stream, const std::string& game_path) {
    std::uint8_t version = 0;
    std::int32_t count = 0;
    std::int32_t position[2] = {0, 0};
    std::int32_t visible = 0;
    std::int32_t initial = 0;
    // Read into locals first, so a stream that breaks off leaves the present state untouched.
    stream >> version >> count >> position[0] >> position[1] >> visible >> initial;
    if (!stream.good())
        return;
    m_count = count;
    m_position[0] = position[0];
    m_position[1] = position[1];
    m_visible_pixels = visible;
    m_initial_visible_pixels = initial;
    set_painted(nullptr);
    // The name to use when the stream ends without one, built from the game's own path.
    std::string picture = foul_blot_picture_stem(game_path) + ".png";
    if (stream.bytes_left() > 0) {
        std::string name;
        stream.read_string(name);
        if (!stream.good())
            return;
        // A name reaching outside the game's folder is none the saves wrote.
        if (name.empty() || name.find_first_of("\\/") != std::string::npos || name == "..")
            return;
        // Keeps the folder with its separator: "saves/1" and "a.png" give "saves/a.png". A path
        // without a separator leaves the name alone.
        const std::size_t cut = game_path.find_last_of("\\/");
        picture = (cut == std::string::npos ? std::string() : game_path.substr(0, cut + 1)) + name;
    }
    if (game_path.empty() || !pak_file_exists(picture.c_str()))
        return;
    m_blots = read_picture(picture);
    if (!m_blots) {
        log_error.message("The blots' picture of a saved game was not read; the level goes on "
                          "without them: ")
            << picture << std::endl;
        return;
    }
    // A count above what the picture shows could never be rubbed down to its end, and the
    // scene would take no click again.
    const int actual = count_visible_(*m_blots);
    if (m_visible_pixels > actual ||
        m_initial_visible_pixels < std::min(m_visible_pixels, actual)) {
        log_error.message("The saved blots count ")
            << m_visible_pixels << " of " << m_initial_visible_pixels << " visible pixels, "
            << "their picture " << actual << "; the picture's count is kept" << std::endl;
        // Saved as 800 of 1000 with 500 in the picture, this becomes 500 of 1000. The visible
        // count is lowered first, because the initial one is then raised to at least that value.
        m_visible_pixels = std::min(m_visible_pixels, actual);
        m_initial_visible_pixels = std::max(m_initial_visible_pixels, m_visible_pixels);
    }
}

} // namespace zorva::game::gui
