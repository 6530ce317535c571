/*
 * Lights an image by a torch picture: update samples the torch's brightness into the alphas of a
 * vertex mesh, draw sends the image through that mesh, and box and pixel_alpha answer hit tests
 * from the same state. The two passes depend on each other. draw records the position that update
 * samples at, so update leaves the mesh alone until a draw has happened, and the light seen in a
 * draw comes from an earlier update.
 */
#include "gui/drawers/images/PresentationDrawerImageByMask.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/level/drawing/GameInterface.h"
#include "lib/converters/vector_strings.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorva::game::gui {

namespace {

constexpr const char* k_by_mask_skin_path = "menu/game/PresentationDrawerImageByMask";
constexpr int k_default_mesh_step = 10;
constexpr std::uint32_t k_transparent_white = 0x00FFFFFFu;

} // namespace

// A missing skin or key gives 10 by 10 without a log line. The axes are repaired separately: a
// parsed step of (0, 25) becomes (10, 25).
math::Vector2<int> PresentationDrawerImageByMask::mesh_step_() {
    std::string text;
    if (!lumo::skin_exists() ||
        !lumo::skin_common().find_string_value(k_by_mask_skin_path, "mesh_step", text))
        return {k_default_mesh_step, k_default_mesh_step};
    math::Vector2<int> step = lib::vector2i_from_string(text, true);
    // A step of 0 would divide by zero in the grid size.
    if (step.x < 1 || step.y < 1) {
        if (!m_step_reported)
            log_error.message("EXPECT: mesh_step ") << text << std::endl;
        m_step_reported = true;
        if (step.x < 1)
            step.x = k_default_mesh_step;
        if (step.y < 1)
            step.y = k_default_mesh_step;
    }
    return step;
}

void PresentationDrawerImageByMask::stop() {}

void PresentationDrawerImageByMask::draw(Lumo::Graphics& graphics,
                                         const math::Point2<float>& position) {
    if (!is_3d_accelerated())
        return;
    // Stored ahead of the exits below, because update needs the position even when nothing can be
    // drawn yet, as on the first call, before a mesh exists.
    m_position = position;
    m_drawn = true;
    const auto& cache = image_cache();
    if (has_animation() || !cache || !cache->image || !presentation)
        return;
    const Lumo::TexVertex* vertices = m_mesh.triangles();
    if (!vertices)
        return;
    const std::int32_t mode = graphics.get_draw_mode();
    if (presentation->additive)
        graphics.set_draw_mode(Lumo::GraphicsState::k_additive);
    graphics.draw_triangles_tex(cache->image.get(), vertices,
                                static_cast<std::int32_t>(m_mesh.triangles_num()));
    graphics.set_draw_mode(mode);
}

void PresentationDrawerImageByMask::update(const GameInterface& game, float dt,
                                           lib::ImagesCache* images_cache) {
    if (!is_3d_accelerated())
        return;
    PresentationDrawerImage::update(game, dt, images_cache);
    // Cleared before the exits, so a torch that has gone leaves no stale lit area.
    m_lit_box = {};
    if (!m_drawn || has_animation())
        return;
    math::Point2<float> torch_position;
    const std::shared_ptr<Lumo::Image> torch = game.light_source_image(torch_position);
    const auto& cache = image_cache();
    if (!torch || !cache || !cache->image)
        return;

    const math::Point2<float> top_left = m_position - cache->offset;
    const int iw = cache->image->get_width();
    const int ih = cache->image->get_height();
    const math::Box2<float> torch_box = math::Box2<float>::from_corner_and_size(
        torch_position, static_cast<float>(torch->get_width()),
        static_cast<float>(torch->get_height()));
    const math::Point2<float> size(static_cast<float>(iw), static_cast<float>(ih));
    // The step is read again only with a new image size; a moving torch or image reuses the grid.
    if (m_mesh.points_by_x() == 0 || !(m_mesh.size() == size)) {
        const math::Vector2<int> step = mesh_step_();
        // A side of 95 with step 10 gets 95 / 10 + 1 = 10 points; a side of 5 would get 1 and is
        // raised to 2, so the grid keeps both edges.
        const auto across = static_cast<std::uint32_t>(std::max(iw / step.x + 1, 2));
        const auto down = static_cast<std::uint32_t>(std::max(ih / step.y + 1, 2));
        m_mesh.create(size, std::min(across, k_max_points_per_side),
                      std::min(down, k_max_points_per_side));
    }
    m_mesh.set_position(top_left);
    // The loop below touches just the vertices under the torch, so without this reset those it has
    // left would stay lit.
    m_mesh.set_color(k_transparent_white);

    auto* light = dynamic_cast<Lumo::MemoryImage*>(torch.get());
    const std::uint32_t* bits = light ? light->GetBits() : nullptr;
    if (bits) {
        const math::Box2<int> points = m_mesh.points_in_rect(torch_box);
        const int lw = light->get_width();
        const int lh = light->get_height();
        for (int y = points.top; y < points.bottom; ++y) {
            for (int x = points.left; x < points.right; ++x) {
                const auto ux = static_cast<std::uint32_t>(x);
                const auto uy = static_cast<std::uint32_t>(y);
                const math::Point2<float> at = m_mesh.point_position(ux, uy) - torch_position;
                // The cast drops the fraction, and a vertex on the torch's right or bottom edge
                // gives lw or lh, one past the last pixel, hence the range check.
                const auto sx = static_cast<std::int64_t>(at.x);
                const auto sy = static_cast<std::int64_t>(at.y);
                std::uint32_t alpha = 0;
                if (sx >= 0 && sy >= 0 && sx < lw && sy < lh) {
                    // Plain mean of the three colour bytes, the pixel's own alpha ignored:
                    // 0x00FF8000 gives (255 + 128 + 0) / 3 = 127, and the vertex becomes
                    // 0x7FFFFFFF.
                    const std::uint32_t pixel = bits[sy * lw + sx];
                    alpha =
                        (((pixel >> 16) & 0xFFu) + ((pixel >> 8) & 0xFFu) + (pixel & 0xFFu)) / 3;
                }
                m_mesh.set_point_color(ux, uy, (alpha << 24) | k_transparent_white);
            }
        }
    }

    const float left = std::max(top_left.x, torch_box.left);
    const float top = std::max(top_left.y, torch_box.top);
    const float right = std::min(top_left.x + size.x, torch_box.right);
    const float bottom = std::min(top_left.y + size.y, torch_box.bottom);
    if (left < right && top < bottom)
        m_lit_box = {left, top, right, bottom};
}

math::Box2<float> PresentationDrawerImageByMask::box(const math::Point2<float>&) const {
    return m_lit_box;
}

unsigned PresentationDrawerImageByMask::pixel_alpha(const math::Point2<float>& point) const {
    if (!is_3d_accelerated() || !presentation)
        return 0;
    const unsigned a = PresentationDrawerImage::pixel_alpha(point);
    if (a == 0 || m_mesh.points_by_x() == 0)
        return 0;
    // The mesh lies in drawing coordinates while the point is relative to the drawn position,
    // hence the sum.
    const Lumo::Color c = m_mesh.color_at(m_position + point);
    const unsigned light = presentation->additive
                               ? static_cast<unsigned>(c.m_red + c.m_green + c.m_blue) / 3
                               : static_cast<unsigned>(c.m_alpha);
    // Both factors run from 0 to 255: visibility 200 at light 128 gives 25600 / 255 = 100.
    return a * light / 255;
}

} // namespace zorva::game::gui
