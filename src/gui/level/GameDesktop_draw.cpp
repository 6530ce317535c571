// The desktop's renderer list as the desktop shows it, the scene drawn from it with the lighting,
// the display, the darkening and the blots, what the upper control draws, and the desktop's
// draw sequence: the grey behind the second plane, the scene, the editor, and the
// developers' overlays the "debug/@" switches turn on (frame rate, lives and points, object
// shapes and boxes, the level's path, the loader's state, the cursor speeds and the bad-click
// level), in the language skin's "DebugFont", white.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/cursors/CursorManager.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/BasicRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/converters/vector_strings.h"
#include "lib/gui_services/value_texts.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/text/text_helpers.h"

#include <cmath>
#include <optional>
#include <string>

namespace zorva::game::gui {

namespace {

// Turns the renderer list's ordered scene steps into one frame and lays the developers' output
// over it. on_draw runs draw_scene first, then the editor and the overlays, and stamps the draw
// time last, because draw_scene reads the previous stamp to tell the display how much game time
// has passed. draw_scene also refills the list of upper renderers, so draw_upper shows whatever
// the latest draw_scene set aside. snapshot runs the same scene into an image, without the
// display. The short renderer methods pass their calls on to the desktop's renderer list.
lumo::ConfigValueReadOnly<int> g_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_screen_ly("screen/@ly", 768);
lumo::ConfigValueReadOnly<bool> g_draw_fps("debug/@draw_fps", false);
// Text of the form "x;y": the corner from which overlay_lines_ lays out both rate lines.
lumo::ConfigValueReadOnly<std::string> g_fps_out_pos("debug/@fps_out_pos", "0;0");
lumo::ConfigValueReadOnly<bool> g_draw_stats("debug/@draw_stats", false);
lumo::ConfigValueReadOnly<bool> g_draw_shapes("debug/@draw_shapes", false);
// This switch and the next narrow the drawing to objects whose current presentation has the
// matching out type; "debug/@draw_shapes" draws every shape and makes both redundant.
lumo::ConfigValueReadOnly<bool>
    g_draw_shapes_for_out_compound("debug/@draw_shapes_for_out_compound", false);
lumo::ConfigValueReadOnly<bool> g_draw_shapes_for_out_cyclic("debug/@draw_shapes_for_out_cyclic",
                                                             false);
lumo::ConfigValueReadOnly<bool> g_draw_shapes_rects("debug/@draw_shapes_rects", false);
lumo::ConfigValueReadOnly<bool> g_draw_level_name("debug/@draw_level_name", false);
// Read twice in a frame: overlay_lines_ adds the cursor and bad-click lines for it, and on_draw
// calls draw_screen_data_debug.
lumo::ConfigValueReadOnly<bool> g_overlay_debug_out("debug/@debug_out", false);

const char* const k_overlay_font = "DebugFont";

// The instantaneous cursor speed's previous sample, for the whole process.
struct CursorSample {
    math::Point2<int> position;
    // Game time of the sample, not wall time, so the speed is in pixels per second of game time.
    float game_time = 0.0f;
};
// Empty until the debug output is first drawn, and written only while that switch is on. It
// outlives the desktop, so the first speed of a later desktop is measured against the last sample
// of an earlier one.
std::optional<CursorSample> g_previous_cursor;

// Without a font the width counts as 0, which lets overlay_lines_ lay out its lines all the same.
std::int32_t width_of(Lumo::Font* font, const std::wstring& text) {
    return font ? font->string_width(text) : 0;
}

// Drops the fraction instead of rounding: 59.9 is shown as 59.
std::wstring decimal(float value) {
    return std::to_wstring(static_cast<int>(value));
}

// The shape's box, each edge truncated; every point inside that hits is drawn as a short line.
void draw_shape_points(Lumo::Graphics& g, const logic::Shape& shape) {
    const math::Box2<float> box = shape.box();
    const int left = static_cast<int>(box.left);
    const int top = static_cast<int>(box.top);
    const int right = static_cast<int>(box.right);
    const int bottom = static_cast<int>(box.bottom);
    // The right and bottom edges are left out: a box from 10 to 20 gives the columns 10 to 19. The
    // shape is asked once for every pixel of its box, so the cost grows with the box's area, not
    // with the shape's.
    for (int j = top; j < bottom; ++j)
        for (int i = left; i < right; ++i)
            if (shape.hit({static_cast<float>(i), static_cast<float>(j)}))
                g.draw_line(i, j, i + 1, j);
}

} // namespace

std::vector<GameDesktop::Impl_::OverlayLine>
GameDesktop::Impl_::overlay_lines_(Lumo::Font* font, float fps, float min_fps) {
    // The lines are only collected here. on_draw sets font and colour once and prints them in this
    // order, and an empty result leaves the graphics state alone.
    std::vector<OverlayLine> lines;
    if (g_draw_fps.value()) {
        const lib::Vector2I at = lib::vector2i_from_string(g_fps_out_pos.value(), true);
        const int height = font ? font->get_height() : 0;
        const std::wstring rate = decimal(fps);
        const std::wstring lowest = decimal(min_fps);
        lines.push_back({L"Fps:", at.x, at.y});
        // Aligns the number to the right edge of a three-digit sample. If "Fps: 999" is 80 wide
        // and the rate 20, the number starts at x + 60 and ends at x + 80, so it does not jump
        // when the rate goes from 100 to 99.
        lines.push_back({rate, at.x + width_of(font, L"Fps: 999") - width_of(font, rate), at.y});
        lines.push_back({L"fps_min:", at.x, at.y + height});
        lines.push_back({lowest, at.x + width_of(font, L"fps_min: 999") - width_of(font, lowest),
                         at.y + height});
    }
    if (g_draw_stats.value()) {
        lines.push_back({L"Lifes: " + std::to_wstring(m_game.lives_left()), 30, 100});
        lines.push_back({L"Points: " + std::to_wstring(m_game.points()), 30, 120});
    }
    if (g_draw_level_name.value())
        lines.push_back({to_wstring(m_level.path()), 0, 20});
    if (g_overlay_debug_out.value()) {
        lines.push_back(
            {L"cursor_speed_in_game: " + to_wstring(float_to_string(m_cursor_speed)), 0, 120});
        // The instantaneous speed covers only the time since the previous overlay, unlike
        // m_cursor_speed above, which carries earlier frames along.
        const math::Point2<int> mouse = mouse_position(*m_desktop);
        const float now = m_game.game_time();
        // The first call compares the mouse with itself, so it reports a speed of 0.
        if (!g_previous_cursor)
            g_previous_cursor = CursorSample{mouse, now};
        const auto dx = static_cast<float>(mouse.x - g_previous_cursor->position.x);
        const auto dy = static_cast<float>(mouse.y - g_previous_cursor->position.y);
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The absolute value copes with a game time smaller than the stored one, as after a change
        // of level, and the floor of 0.01 prevents a division by zero while game time stands
        // still. A move of 3 across and 4 down in 0.1 s gives 5 / 0.1 = 50.
        const float t = std::max(std::fabs(now - g_previous_cursor->game_time), 0.01f);
        // Must follow the computation of dx, dy and t, which still need the old sample.
        g_previous_cursor = CursorSample{mouse, now};
        lines.push_back(
            {L"cursor instantaneous speed: " + to_wstring(float_to_string(distance / t)), 0, 140});
        lines.push_back(
            {L"bad_clicks.error = " + to_wstring(float_to_string_2f(m_game.bad_clicks().sum())), 0,
             160});
    }
    return lines;
}

void GameDesktop::Impl_::draw_shapes_(Lumo::Graphics& g) const {
    // Filled shapes and boxes are separate passes: the boxes come second, over the shapes, and do
    // not depend on the out type or on the objects data.
    const bool any_shape = g_draw_shapes.value() || g_draw_shapes_for_out_compound.value() ||
                           g_draw_shapes_for_out_cyclic.value();
    if (!any_shape && !g_draw_shapes_rects.value())
        return;
    g.set_color(Lumo::Color(0, 0, 0));
    // Places come with shapes once the editor's place renderers have them.
    if (any_shape)
        for (const std::shared_ptr<BasicGameRenderer>& renderer : m_renderer_list.renderers()) {
            // The renderer refers to its object weakly, so an object that is gone, or one that is
            // no MaterialObj, ends up null here and is passed over.
            const auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(renderer->obj().lock());
            if (!obj || !obj->shape() || !m_objs_data_manager)
                continue;
            // Looked up by the object's present state, so the out type tested below can change as
            // the object does. An object without presentation data is skipped even when all shapes
            // are asked for.
            const std::shared_ptr<logic::PresentationData> presentation =
                m_objs_data_manager->presentation_data(obj->presentation_name_from_state());
            if (!presentation)
                continue;
            if (g_draw_shapes.value() ||
                (g_draw_shapes_for_out_compound.value() &&
                 presentation->out_type == logic::OutType::compound) ||
                (g_draw_shapes_for_out_cyclic.value() &&
                 presentation->out_type == logic::OutType::cyclic))
                draw_shape_points(g, *obj->shape());
        }
    if (g_draw_shapes_rects.value())
        for (const std::shared_ptr<BasicGameRenderer>& renderer : m_renderer_list.renderers()) {
            const auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(renderer->obj().lock());
            if (!obj || !obj->shape())
                continue;
            const math::Box2<float> box = obj->shape()->box();
            // The last two arguments are sizes, not edges. The size is truncated after the
            // subtraction: edges at 10.6 and 20.4 give x = 10 and a width of 9.
            g.draw_rect(static_cast<int>(box.left), static_cast<int>(box.top),
                        static_cast<int>(box.right - box.left),
                        static_cast<int>(box.bottom - box.top));
        }
}

// --- The renderers.

void GameDesktop::add_renderer(const std::shared_ptr<BasicGameRenderer>& renderer) {
    m->m_renderer_list.add(renderer);
}

std::shared_ptr<BasicGameRenderer> GameDesktop::renderer_of(const logic::Obj* obj) const {
    return m->m_renderer_list.renderer_of(obj);
}

// For callers that may hold no object: a null pointer gives an empty result without asking the
// list.
std::shared_ptr<BasicGameRenderer> GameDesktop::renderer_or_empty(const logic::Obj* obj) const {
    return obj ? renderer_of(obj) : nullptr;
}

std::shared_ptr<BasicGameRenderer>
GameDesktop::shared_renderer(const BasicGameRenderer* renderer) const {
    return m->m_renderer_list.shared_renderer(renderer);
}

void GameDesktop::update_renderers(float dt) {
    m->m_renderer_list.update(dt);
}

const GameDesktop::Renderers& GameDesktop::renderers() const {
    return m->m_renderer_list.renderers();
}

std::weak_ptr<CoinsDrawerRenderer> GameDesktop::coins_drawer() const {
    return m->m_renderer_list.coins_drawer();
}

bool GameDesktop::has_ghost() const {
    return m->m_renderer_list.has_ghost();
}

std::shared_ptr<logic::Shape> GameDesktop::obj_shape_function(const logic::MaterialObj& obj) const {
    return m->m_renderer_list.obj_shape(obj);
}

// --- The scene.

void GameDesktop::draw_scene(Lumo::Graphics& g, bool with_interface, bool with_lighting) {
    Impl_& d = *m;
    // Before the level starts nothing is drawn and the upper list keeps its old entries; snapshot
    // then returns its image with no scene in it.
    if (!d.m_level_started)
        return;
    const float now = game_time();
    // A negative last draw time means that no frame has been drawn yet, so the display starts with
    // 0 elapsed. Otherwise, with a last draw at 12.0 and now at 12.05, it gets 0.05 s.
    const float elapsed = d.m_last_draw_time >= 0.0f ? now - d.m_last_draw_time : 0.0f;
    // The cast comes before the division to keep the fraction: 20 ms becomes 0.02 s.
    const float step = static_cast<float>(d.m_screen_system->step_ms()) / 1000.0f;
    Interface* hud = d.m_interface.get();
    // Remembered because the visibility is overridden for the length of this scene and put back
    // after the last step; a return added in between would leave the display in the wrong state.
    const bool hud_visible = hud && hud->visible();
    if (hud)
        hud->set_visible(with_interface);
    // Emptied before the steps run, since each k_upper step appends; otherwise the entries would
    // pile up from frame to frame.
    d.m_renderer_list.upper_renderers().clear();
    for (const DesktopRenderers::SceneStep& scene_step :
         d.m_renderer_list.scene_steps(with_lighting)) {
        switch (scene_step.kind) {
        case DesktopRenderers::SceneStep::k_lighting:
            d.m_lighting.draw(g);
            break;
        case DesktopRenderers::SceneStep::k_interface:
            // A hidden display would hide its buttons too: a scene drawn for a picture, from
            // inside an update, must leave the frame's display as it is.
            if (with_interface)
                hud->draw(g, elapsed, step);
            break;
        case DesktopRenderers::SceneStep::k_darkening:
            d.m_renderer_list.draw_darkening(g);
            break;
        case DesktopRenderers::SceneStep::k_renderer:
            // The under part belongs to the same step, so it covers renderers of earlier steps and
            // is covered by later ones.
            scene_step.renderer->draw_under(g);
            scene_step.renderer->draw(g);
            break;
        case DesktopRenderers::SceneStep::k_upper:
            // Not drawn here. The list holds weak references, and draw_upper draws them when the
            // upper control is painted.
            d.m_renderer_list.upper_renderers().push_back(scene_step.renderer);
            break;
        }
    }
    // The blots come after all the steps, so they cover the display and the darkening, but not
    // what draw_upper paints later.
    d.m_fouls.draw(g);
    if (hud)
        hud->set_visible(hud_visible);
}

void GameDesktop::draw_upper(Lumo::Graphics& g) {
    // A renderer may have been destroyed since the scene was drawn, so each entry is locked first
    // and a dead one skipped.
    for (const std::weak_ptr<BasicGameRenderer>& entry : m->m_renderer_list.upper_renderers())
        if (const std::shared_ptr<BasicGameRenderer> renderer = entry.lock()) {
            renderer->draw_under(g);
            renderer->draw(g);
        }
    // Drawn last, so the mission's completion effect lies over the upper renderers.
    if (const std::shared_ptr<lumo::a3d::AnimationRender>& effect = m->m_mission.complete_effect())
        effect->draw(g);
}

std::shared_ptr<Lumo::MemoryImage> GameDesktop::snapshot() {
    // The picture has the desktop's own size. It goes through draw_scene alone, so the editor, the
    // overlays and the upper renderers are not in it, and the last draw time stays untouched for
    // the next real frame.
    const math::Dimensions2<int> size = dimensions();
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(size.width, size.height);
    Lumo::Graphics g(image.get());
    draw_scene(g, false, true);
    return image;
}

void GameDesktop::on_draw(Lumo::Graphics& g) {
    Impl_& d = *m;
    if (!enabled()) {
        // The stamp moves on even though nothing is drawn, so the first frame after the desktop is
        // enabled again does not hand the display the whole pause as elapsed time.
        d.m_last_draw_time = game_time();
        return;
    }
    // Has to come before the scene, as it fills the whole configured screen.
    if (d.m_game.plane_index() == 1) {
        g.set_color(Lumo::Color(200, 200, 200));
        g.fill_rect(0, 0, g_screen_lx.value(), g_screen_ly.value());
    }
    draw_scene(g, true, true);
    if (d.m_editor)
        d.m_editor->draw(g);
    // The twin cursor of a differences level comes with the differences mode's view.
    d.draw_shapes_(g);
    Lumo::Font* font = lumo::skin().find_font(k_overlay_font);
    // Without an application both rates are shown as 0.
    const GameApp* game = app();
    const std::vector<Impl_::OverlayLine> lines =
        d.overlay_lines_(font, game ? game->fps() : 0.0f, game ? game->min_fps() : 0.0f);
    if (g_overlay_debug_out.value())
        draw_screen_data_debug(g);
    if (!lines.empty()) {
        g.set_font(font);
        g.set_color(Lumo::Color(255, 255, 255));
        for (const Impl_::OverlayLine& line : lines)
            g.draw_string(line.text, line.x, line.y);
    }
    // Must stay after draw_scene, which would otherwise always see an elapsed time of 0.
    d.m_last_draw_time = game_time();
}

} // namespace zorva::game::gui
