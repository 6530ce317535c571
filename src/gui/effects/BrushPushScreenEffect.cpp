/*
 * Captures the new screen and paints it back in as a recorded stroke is replayed. start() takes
 * the capture, cuts out the skin's box if there is one, and hands the result to m_brush with the
 * strokes and the playing time. calculate() then moves m_brush on by one fixed step, and draw()
 * lays the layers from back to front at the point the replay has reached. start() has to come
 * first, since draw() uses the box and the background image it stores.
 */
#include "gui/effects/BrushPushScreenEffect.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/effects/push_screen_effect.h"
#include "lib/converters/vector_strings.h"
#include "lib/mesh/ImageParts.h"
#include "lib/mesh/ImageRegularTriangles.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/graphics/screen_capture.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

#include <utility>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_brush_push_disable("debug/@BrushPushScreenEffect_disable", false);
lumo::ConfigValueReadOnly<bool> g_brush_push_debug_out("debug/@debug_out", false);
lumo::ConfigValueReadOnly<bool> g_brush_push_draw_control_rect("debug/@draw_control_rect", false);

const char* const k_brush_look = "menu/BrushPushScreenEffect";
const char* const k_brush_sprite = "data/Gui/Effects/BrushPushScreenEffect/brush";
const char* const k_start_sound = "data/sound/game/BrushPushScreenEffect/start";
constexpr int k_default_mesh_width = 10;

const Lumo::Color k_red(255, 0, 0);
const Lumo::Color k_white(255, 255, 255);

// Takes three vertices per triangle. The index (i + 1) % 3 closes each outline, so the edges run 0
// to 1, 1 to 2 and 2 to 0.
void outline_triangles_(Lumo::Graphics& g, const Lumo::TexVertex* vertices, std::uint32_t count) {
    for (std::uint32_t t = 0; t < count; ++t) {
        const Lumo::TexVertex* v = vertices + 3 * t;
        for (int i = 0; i < 3; ++i) {
            const Lumo::TexVertex& a = v[i];
            const Lumo::TexVertex& b = v[(i + 1) % 3];
            g.draw_line(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                        static_cast<int>(b.y));
        }
    }
}

} // namespace

void draw_brush_picture(Lumo::Graphics& g, const BrushEffect& brush,
                        const math::Point2<int>& corner) {
    const std::shared_ptr<Lumo::MemoryImage>& painted = brush.image();
    switch (brush.image_type()) {
    case BrushEffect::k_from_parts:
        brush.parts_image().draw(g, corner);
        break;
    case BrushEffect::k_regular_triangles: {
        lib::ImageRegularTriangles& grid = brush.grid();
        // The grid stands half a pixel right of and below the corner, so (100, 40) becomes (100.5,
        // 40.5); the other two forms take the whole-pixel corner as it is.
        const math::Point2<float> at{static_cast<float>(corner.x) + 0.5f,
                                     static_cast<float>(corner.y) + 0.5f};
        if (grid.position() != at)
            grid.set_position(at);
        if (const Lumo::TexVertex* triangles = grid.triangles(); triangles && painted)
            g.draw_triangles_tex(painted.get(), triangles,
                                 static_cast<std::int32_t>(grid.triangles_num()));
        break;
    }
    case BrushEffect::k_simple:
        if (painted)
            g.draw_image(painted.get(), corner.x, corner.y);
        break;
    default:
        break;
    }
}

BrushPushScreenEffect::BrushPushScreenEffect(lumo::BasicScreen& screen, std::string skin_path)
    : PushScreenEffect(&screen), m_skin_path(std::move(skin_path)),
      m_step(push_effect_step_seconds()) {}

BrushPushScreenEffect::~BrushPushScreenEffect() = default;

// Asked again by start(), calculate() and draw() on each call, so if the answer turns to no
// halfway, calculate() returns false and the transition ends there.
bool BrushPushScreenEffect::active_() const {
    return !g_brush_push_disable.value() && is_3d_accelerated();
}

void BrushPushScreenEffect::stop() {
    PushScreenEffect::stop();
    // The sprite came from m_cache, so this reference is dropped before the cache is cleared.
    m_sprite.reset();
    m_cache.clear();
    m_brush.stop();
    m_brush.reset();
}

void BrushPushScreenEffect::start() {
    if (!active_())
        return;
    lumo::Skin& common = lumo::skin_common();
    std::shared_ptr<Lumo::MemoryImage> capture(lumo::create_screen_image(m_screen));
    auto* root = dynamic_cast<lumo::ScreenControl*>(&m_screen->control());
    // A root control of another type gives null, and draw() then leaves the background image out.
    m_control_image = root ? root->background_image() : nullptr;

    std::shared_ptr<Lumo::Image> painted = capture;
    const std::string box_path = m_skin_path + "/box_for_brush";
    if (common.attribute_exist(box_path, "position")) {
        const math::Point2<int> at = common.position(box_path);
        const math::Dimensions2<int> size = common.dimensions(box_path);
        // The skin gives a corner and a size, while the box holds edges: position (50, 30) with
        // size 400 × 300 becomes left 50, top 30, right 450, bottom 330.
        m_box = math::Box2<int>(at.x, at.y, at.x + size.width, at.y + size.height);
        // The part is cut only if the capture reaches the box's right and bottom edges. Otherwise
        // painted stays null and set_picture() is passed over below, though the strokes are still
        // loaded and started.
        painted.reset();
        if (capture->get_width() >= m_box.right && capture->get_height() >= m_box.bottom) {
            auto part = std::make_shared<Lumo::MemoryImage>();
            part->Create(size.width, size.height);
            Lumo::Graphics g(part.get());
            g.set_color(k_white);
            g.set_draw_mode(0);
            g.draw_image_part(capture.get(), 0, 0, Lumo::Rect(at.x, at.y, size.width, size.height));
            painted = std::move(part);
        }
    } else {
        m_box = math::Box2<int>(0, 0, capture->get_width(), capture->get_height());
    }

    std::string type_name;
    common.find_string_value(k_brush_look, "image_type", type_name);
    const int type =
        type_name.empty() ? BrushEffect::k_simple : BrushEffect::image_type_from_string(type_name);
    const int mesh_width = common.int_value_or_default(k_brush_look, "regular_triangles_mesh_width",
                                                       k_default_mesh_width);
    const lib::Vector2I shift = lib::vector2i_from_skin_common(k_brush_look, "brush_shift");
    m_sprite_shift = {shift.x, shift.y};
    if (painted)
        m_brush.set_picture(painted, type, mesh_width);
    m_brush.load_strokes(common.string_value(m_skin_path, "brush_data_fname", ""));
    m_brush.start(BrushEffect::k_reveal, common.float_value(m_skin_path, "time"));
    m_sprite = m_cache.load_image(k_brush_sprite);
    lumo::play_sound(k_start_sound, false, false);
}

bool BrushPushScreenEffect::calculate() {
    if (!active_())
        return false;
    // finished() is asked after the step, so the call in which the stroke ends can already return
    // false.
    if (m_brush.state() == BrushEffect::k_playing)
        m_brush.update(m_step);
    return !m_brush.finished();
}

void BrushPushScreenEffect::draw(Lumo::Graphics& g) {
    if (!active_())
        return;
    const float play_time = m_brush.play_time();
    // The share of the replay that is done: 0.5 of 2 gives 0.25. A time of zero or less counts as
    // complete, which also avoids a division by zero.
    const float progress = play_time > 0 ? m_brush.play_elapsed() / play_time : 1.0f;
    fill_push_effect_backdrop(g, *m_screen, progress);
    const math::Point2<int> origin = m_screen->control().position();
    // The box is relative to the control, so the control's position is added: a control at (10,
    // 20) and a box corner of (50, 30) give (60, 50).
    const math::Point2<int> corner{origin.x + m_box.left, origin.y + m_box.top};
    if (m_control_image)
        g.draw_image(m_control_image, origin.x, origin.y);
    const Lumo::Color kept = g.get_color();
    const std::shared_ptr<Lumo::MemoryImage>& painted = m_brush.image();
    draw_brush_picture(g, m_brush, corner);
    if (g_brush_push_debug_out.value() &&
        m_brush.image_type() == BrushEffect::k_regular_triangles) {
        // Outlined after draw_brush_picture(), which has already moved the grid to the corner, so
        // the lines fall on the triangles as drawn.
        lib::ImageRegularTriangles& grid = m_brush.grid();
        if (const Lumo::TexVertex* triangles = grid.triangles(); triangles && painted) {
            g.set_color(k_red);
            outline_triangles_(g, triangles, grid.triangles_num());
            g.set_color(kept);
        }
    }
    if (g_brush_push_draw_control_rect.value() && painted) {
        g.set_color(k_red);
        g.draw_rect(corner.x, corner.y, painted->get_width(), painted->get_height());
        g.set_color(kept);
    }
    // The sprite goes on last, above the painted part, and only while the stroke is playing. The
    // stroke's point is relative to the picture's corner and is cut to whole pixels before the
    // shift is added.
    if (m_brush.state() == BrushEffect::k_playing && m_sprite) {
        const math::Point2<float> at = m_brush.current_point();
        g.draw_image(m_sprite.get(), corner.x + static_cast<int>(at.x) + m_sprite_shift.x,
                     corner.y + static_cast<int>(at.y) + m_sprite_shift.y);
    }
}

} // namespace zorva::game::gui
