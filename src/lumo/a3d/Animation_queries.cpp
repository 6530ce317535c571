// What users ask of an a3d animation besides its drawing: the colour at a point, the box it
// covers, its length, whether it repeats and where a named node is.
#include "lumo/a3d/Animation.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <limits>

namespace zorva::lumo::a3d {

namespace {

// Every controller of a mesh in the order the queries examine them.
template <class Visit>
void for_each_mesh_controller(const Animation::Mesh& mesh, Visit&& visit) {
    visit(mesh.transformation);
    // The discrete transformation is visited only while use_discrete is set, so its keys cannot
    // lengthen or animate a mesh that does not use it.
    if (mesh.use_discrete)
        visit(mesh.discrete_transformation);
    // The material, its two maps and the morph differ in type; the casts to their common base give
    // the list a single element type to loop over.
    for (const g::ControlledObjMixin* owner :
         {static_cast<const g::ControlledObjMixin*>(&mesh.material),
          static_cast<const g::ControlledObjMixin*>(&mesh.material.diffuse_map()),
          static_cast<const g::ControlledObjMixin*>(&mesh.material.second_map()),
          static_cast<const g::ControlledObjMixin*>(&mesh.morph)})
        for (const auto& controller : owner->controllers())
            if (controller)
                visit(*controller);
    if (mesh.visibility)
        visit(*mesh.visibility);
}

// The camera the track names last, when the track and that camera exist.
const Camera* last_camera(const Animation& animation) {
    const auto& track = animation.camera_track();
    if (!track || track->keys().empty())
        return nullptr;
    // The value of the last key is looked up as a camera name. A name without an entry gives null,
    // which both callers test before visiting the camera's controllers.
    auto found = animation.cameras().find(track->keys().back().value);
    return found != animation.cameras().end() ? found->second.get() : nullptr;
}

template <class Visit>
void for_each_camera_controller(const Camera& camera, Visit&& visit) {
    visit(camera.placement());
    for (const auto& controller : camera.controllers())
        if (controller)
            visit(*controller);
}

} // namespace

math::Box2<float> Animation::dimensions(float time) {
    ProfileScope scope("a3d::Animation::dimensions");
    const RenderChunks& chunks = get_render_chunks(time);
    if (chunks.empty())
        return {0, 0, 0, 0};
    // The box starts inside out so that the first vertex replaces all four sides. Vertices (10,
    // 20) and (50, 5) give left 10, top 5, right 50, bottom 20. If no chunk holds a vertex, the
    // box is returned still inverted, with right below left; get_pixel tests for that before
    // asking whether it contains the point.
    math::Box2<float> box(9999999.0f, 9999999.0f, -999999.0f, -999999.0f);
    for (const auto& chunk : chunks) {
        if (!chunk)
            continue;
        for (const RenderVertex& v : chunk->vertices) {
            box.left = std::min(box.left, v.x);
            box.top = std::min(box.top, v.y);
            box.right = std::max(box.right, v.x);
            box.bottom = std::max(box.bottom, v.y);
        }
    }
    return box;
}

// Draws the animation shifted so that the asked point lands on the origin of a tiny image, then
// reads that image's first pixel. A point outside the box at that time returns 0 without drawing.
std::uint32_t Animation::get_pixel(math::Point2<float> point, float time) {
    ProfileScope scope("a3d::Animation::get_pixel()");
    ProfileScope global_scope("Animation::get_pixel() [global]", false, true);
    const math::Box2<float> box = dimensions(time);
    if (box.right < box.left || box.bottom < box.top || !box.contains(point))
        return 0;
    std::shared_ptr<Lumo::MemoryImage>& target = pixel_test_target();
    if (!target) {
        target = std::make_shared<Lumo::MemoryImage>();
        target->Create(2, 2);
    }
    // The target is kept between calls, so the pixel an earlier query left must be cleared;
    // otherwise a draw that misses the point would return the old colour. Only the first pixel is
    // read, so only it is cleared.
    target->GetBits()[0] = 0;
    Lumo::Graphics graphics(target.get());
    // The memory image draws no untransformed triangles, so those animations are tested through
    // their projected chunks, placed as render_at places them.
    if (m_untransformed) {
        // For the point (120, 45) the shift is (-120, -45), which brings that point to (0, 0); the
        // other branch passes the same shift as its position.
        math::Matrix4 placement;
        placement.translate(-point.x, -point.y, 0);
        render_t(graphics, placement, time, 255, 255, 255, 255, -1, -1);
    } else {
        render_at(graphics, -point.x, -point.y, time, 1.0f, 255, 255, 255, 255, -1);
    }
    return target->GetBits()[0];
}

// Returns the latest end time, not the distance from start to end: spans 2 to 5 and 1 to 3 give 5.
// The start is tracked only to tell whether anything was counted.
float Animation::duration() const {
    float start = std::numeric_limits<float>::max();
    float end = std::numeric_limits<float>::min();
    // A controller whose start equals its end covers no time and is left out, so a lone key at 4
    // does not stretch the duration to 4.
    auto count = [&](const g::Controller& controller) {
        if (controller.start() == controller.end())
            return;
        start = std::min(start, controller.start());
        end = std::max(end, controller.end());
    };
    for (const Mesh& mesh : m_meshes)
        for_each_mesh_controller(mesh, count);
    for (const auto& [name, node] : m_nodes)
        count(node);
    if (m_camera_track) {
        float first = m_camera_track->first_key_time();
        float last = m_camera_track->last_key_time();
        if (first != last) {
            start = std::min(start, first);
            end = std::max(end, last);
        }
        if (const Camera* camera = last_camera(*this))
            for_each_camera_controller(*camera, count);
    }
    // A limit still at its initial value means that no controller or track contributed a span, and
    // the duration is 0.
    if (end == std::numeric_limits<float>::min() || start == std::numeric_limits<float>::max())
        return 0;
    return end;
}

// One controller in a mode other than clamp is enough, whatever its length; the result depends on
// modes alone and takes no time.
bool Animation::is_animated() const {
    bool animated = false;
    auto look = [&](const g::Controller& controller) {
        animated = animated || controller.mode() != g::Controller::k_clamp;
    };
    for (const Mesh& mesh : m_meshes)
        for_each_mesh_controller(mesh, look);
    if (const Camera* camera = last_camera(*this))
        for_each_camera_controller(*camera, look);
    for (const auto& [name, node] : m_nodes)
        look(node);
    return animated;
}

math::Matrix4 Animation::object_transformation(const std::string& name, float time) {
    auto found = m_nodes.find(name);
    if (found == m_nodes.end())
        return {};
    g::TransformationController& node = found->second;
    // The node is sampled at its own local time, unlike a camera's placement, which takes the
    // animation time directly. The base matrix is the left factor, and swapping the two would
    // change the result whenever they do not commute.
    math::Matrix4 m = node.base_matrix() * node.transformation_at(node.local_time(time));
    m.scale(1, -1, 1);
    return m;
}

} // namespace zorva::lumo::a3d
