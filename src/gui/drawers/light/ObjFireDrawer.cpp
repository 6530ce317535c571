/*
 * Plays the flame of a lit object and fixes it to a point on that object. Each update finds the
 * animation for the index, starts over when its name or index has changed, places the flame and
 * moves its time, counting a wrap when one happens. The flame is held either as a picture spot or
 * as an a3d render, and most methods branch on which of the two is set. The wrap count runs on
 * through drops and reloads, so it means something only when compared with an earlier count.
 */
#include "gui/drawers/light/ObjFireDrawer.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/objdata/object_images.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/drawers/objects/ObjInterface.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "lib/drawing/pixel_visibility.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Position.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/resources/AnimationData.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_fire_debug_out("debug/@obj_fire_drawer_debug_out", false);
lumo::ConfigValueReadOnly<bool> g_fire_draw_disabled("debug/@obj_fire_drawer_disable_fire_draw",
                                                     false);
LogChannel g_fire_log("Game::ObjFireDrawer", 4, 0);

// An index out of range, such as the -1 of no choice, gives null. The pointer leads into the
// data's own list and owns nothing.
const logic::LightingAnimation*
fire_animation_(const std::shared_ptr<logic::LightSourcePresentationData>& data, int index) {
    if (!data || index < 0 ||
        static_cast<std::size_t>(index) >= data->light_source_animations.size())
        return nullptr;
    return &data->light_source_animations[static_cast<std::size_t>(index)];
}

// Whole durations elapsed; 0 without a length.
long whole_cycles_(float time, float duration) {
    // A time of 5 with a duration of 2 gives floor(2.5) = 2.
    return duration > 0 ? static_cast<long>(std::floor(time / duration)) : 0;
}

} // namespace

ObjFireDrawer::ObjFireDrawer() = default;

ObjFireDrawer::~ObjFireDrawer() = default;

// The cycle count, name and failed path stay, so a caller that wants a fresh load clears the last
// two itself.
void ObjFireDrawer::drop_() {
    m_spot.reset();
    m_image.reset();
    m_render.reset();
}

void ObjFireDrawer::reload(GameDesktop& desktop, const ObjInterface& view, int animation_index) {
    drop_();
    // Without a name update sees a change of file, and without a failed path a file that would not
    // load is tried again.
    m_name.clear();
    m_failed.clear();
    update(desktop, view, animation_index, 0.0f);
}

void ObjFireDrawer::update(GameDesktop& desktop, const ObjInterface& view, int animation_index,
                           float dt) {
    const std::shared_ptr<logic::PresentationData> presentation = view.presentation_data();
    // The flame, if there is one, keeps its last place and time here.
    if (!presentation || !view.shape())
        return;
    if (!view.light_on()) {
        drop_();
        // With no name kept, the next lit update counts as a change of file and starts afresh.
        m_name.clear();
        return;
    }
    const logic::LightingAnimation* animation =
        fire_animation_(view.light_source_data(), animation_index);
    if ((animation && animation->file_name != m_name) || animation_index != m_index) {
        drop_();
        m_failed.clear();
        m_index = animation_index;
        m_name = animation ? animation->file_name : std::string();
    }
    if (!animation)
        return;
    if (!m_spot && !m_render)
        load_(desktop, animation->file_name, animation->num_rows, animation->play_time,
              animation->additive);
    if (!m_spot && !m_render)
        return;

    const logic::ShapeQuad& light = view.position().m_third_params;
    const float scale = light.m_scale;
    const bool mirrored = light.m_reflected_hor;
    const math::Point2<float> fire_point =
        presentation->light_source ? presentation->light_source->fire_point : math::Point2<float>();
    const auto* shape = dynamic_cast<const ObjShape*>(view.shape().get());
    const math::Point2<float> anchor =
        shape ? shape->point_to_screen(fire_point) : math::Point2<float>();
    math::Point2<float> offset = animation->junction_point;
    if (m_spot) {
        const auto& size = m_spot->data()->frame_size();
        const auto w = static_cast<float>(size.width);
        const auto h = static_cast<float>(size.height);
        // The junction point is measured from the frame's left edge, so mirroring takes it from
        // the other side: 20 in a frame 100 wide becomes 80.
        if (mirrored)
            offset.x = w - offset.x;
        m_spot->set_mirror(mirrored);
        m_spot->set_scale(scale);
        // The last term makes up for a frame scaled about its centre. With w 100, offset 20 and
        // scale 0.5 the position is the anchor less 10 and 25; the half-size frame then starts 25
        // further right, which puts the junction point, 10 into it, on the anchor.
        m_spot->set_position_f({anchor.x - offset.x * scale - w * (1 - scale) * 0.5f,
                                anchor.y - offset.y * scale - h * (1 - scale) * 0.5f});
    } else {
        // An a3d offset is taken from the animation's own origin, so a mirror only turns its sign.
        if (mirrored)
            offset.x = -offset.x;
        m_render->set_mirror(mirrored);
        m_render->set_scale(scale);
        m_render->set_position(anchor.x - offset.x * scale, anchor.y - offset.y * scale);
    }
    if (advance_(view, dt))
        ++m_cycles;
}

void ObjFireDrawer::load_(GameDesktop& desktop, const std::string& file_name, int rows,
                          float play_time, bool additive) {
    const std::string path = core::objects_image_path(file_name);
    // Asked again every frame, a missing flame would probe the disk and the archive each time.
    if (path == m_failed)
        return;
    core::ShadowImagesCache& cache = desktop.images_cache();
    if (std::shared_ptr<lumo::a3d::Animation> animation = cache.load_a3d(path)) {
        m_render = std::make_shared<lumo::a3d::AnimationRender>();
        m_render->set_animation(std::move(animation));
        return;
    }
    m_image = cache.load_image(path);
    if (!m_image) {
        m_failed = path;
        g_fire_log.message("The flame loads neither as a3d nor as a picture: ")
            << path << std::endl;
        return;
    }
    // A count of 0 or less in the data is raised to one row.
    m_image->m_rows = std::max(1, rows);
    m_spot = std::make_shared<lumo::AnimationSpot>();
    // The spot gets a bare pointer, so m_image has to hold the picture for as long as the spot is
    // used.
    m_spot->set_animation(m_image.get());
    m_spot->set_play_time(play_time);
    m_spot->set_additive(additive);
    m_spot->set_loop(true);
    m_spot->reset();
    if (!m_spot->data()) {
        // A picture without frames cannot be placed.
        drop_();
        // Remembered like a file that did not load, so that update does not build the spot again
        // each frame.
        m_failed = path;
    }
}

// Needs a spot or a render. When the lengths are exactly equal the flame copies the object's time,
// otherwise it runs on dt. A step counts as one wrap at most, however many cycles it spans.
bool ObjFireDrawer::advance_(const ObjInterface& view, float dt) {
    const bool in_step = duration() == view.play_time();
    if (m_spot) {
        const float before = m_spot->time();
        if (in_step)
            m_spot->set_time(view.time());
        else
            m_spot->update(dt);
        return m_spot->time() < before;
    }
    const float length = m_render->length();
    const float before = m_render->time();
    if (in_step)
        m_render->set_time(view.time());
    else
        m_render->update(dt);
    // An a3d time may run on past the length, so a change in whole cycles counts too: with length
    // 2, a step from 3.9 to 4.1 goes from 1 to 2.
    return m_render->time() < before ||
           whole_cycles_(m_render->time(), length) != whole_cycles_(before, length);
}

void ObjFireDrawer::draw(Lumo::Graphics& g) {
    if (!g_fire_draw_disabled.value()) {
        if (m_spot)
            m_spot->draw(g);
        else if (m_render)
            m_render->draw(g);
    }
    // The debug picture does not depend on the switch that hides the flame, so it can be seen
    // alone.
    if (!g_fire_debug_out.value() || (!m_spot && !m_render))
        return;
    const math::Box2<int> frame = math::to_int_box(box());
    const Lumo::Color kept = g.get_color();
    g.set_color(Lumo::Color(0, 0, 0, 255));
    g.draw_rect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    for (int y = frame.top; y < frame.bottom; ++y)
        for (int x = frame.left; x < frame.right; ++x) {
            const math::Point2<float> point(static_cast<float>(x), static_cast<float>(y));
            const unsigned visibility = m_spot ? lib::pixel_visibility(*m_spot, point)
                                               : lib::pixel_visibility(*m_render, point);
            if (visibility == 0)
                continue;
            // The visibility serves as the alpha, so fainter pixels of the flame show fainter.
            g.set_color(Lumo::Color(255, 255, 255, static_cast<int>(visibility)));
            g.draw_line(x, y, x + 1, y);
        }
    g.set_color(kept);
}

float ObjFireDrawer::duration() const {
    if (m_spot)
        return m_spot->play_time();
    if (m_render)
        return m_render->length();
    return 0.0f;
}

float ObjFireDrawer::cycle_time() const {
    const float length = duration();
    // Written as a negation so that a NaN length is turned away as well as 0, before fmod divides
    // by it.
    if (!(length > 0))
        return 0.0f;
    if (m_spot)
        return m_spot->time();
    // The a3d time may hold several cycles: 5 with a length of 2 gives 1.
    return std::fmod(m_render->time(), length);
}

// Moves the time only; a jump back made here is not counted as a wrap.
void ObjFireDrawer::set_time(float time) {
    if (m_spot)
        m_spot->set_time(time);
    else if (m_render)
        m_render->set_time(time);
}

math::Box2<float> ObjFireDrawer::box() const {
    if (m_spot)
        return m_spot->frame_rect();
    if (m_render)
        return m_render->out_box();
    return {};
}

} // namespace zorva::game::gui
