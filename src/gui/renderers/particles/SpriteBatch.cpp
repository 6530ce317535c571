/*
 * Turns a list of sprites into textured triangles, with one or two draw calls for each run of one
 * image. draw first cuts the list into groups, then for each group refills the shared vertex lists
 * and sends the plain triangles before the additive ones. The contents of those lists belong to
 * one group at a time, so a group must be sent before the next is built. Animated spots come in
 * through sprite_from_spot, whose result is ready for add.
 */
#include "gui/renderers/particles/SpriteBatch.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"
#include "lumo/resources/AnimationData.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/plane_geometry.h"

namespace zorva::game::gui {

namespace {

// One of the two triangle lists every batch fills: its vertices, three a triangle, and how
// many triangles the last group wrote.
struct TriangleList {
    std::vector<Lumo::TexVertex> vertices;
    // Counted in triangles, so the next free vertex is at count * 3.
    std::int32_t count = 0;

    std::size_t capacity() const { return vertices.size() / 3; }
};

// Shared by every batch, main thread only; both always have the same capacity and keep it for
// the rest of the process.
TriangleList g_normal_triangles;
TriangleList g_additive_triangles;

constexpr std::int32_t k_additive_mode = 1;

// Both lists with room for the triangles, as fresh vertices; kept when they already have it.
void make_room_(std::size_t triangles) {
    // Asking one list is enough only because this function alone resizes them, and always both.
    if (g_normal_triangles.capacity() >= triangles)
        return;
    // A fresh vector is swapped in rather than resized, which spares copying old vertices that the
    // next group overwrites anyway.
    for (TriangleList* list : {&g_normal_triangles, &g_additive_triangles})
        std::vector<Lumo::TexVertex>(triangles * 3).swap(list->vertices);
}

// The sprite's two triangles at the list's end.
void add_sprite_(TriangleList& list, const SpriteBatch::Sprite& sprite, float width, float height) {
    const math::Box2<float>& source = sprite.source;
    // Texture coordinates are fractions of the whole picture: a source from 32 to 64 in a picture
    // 128 wide runs from 0.25 to 0.5.
    const float tu1 = source.left / width;
    const float tv1 = source.top / height;
    const float tu2 = source.right / width;
    const float tv2 = source.bottom / height;
    float x1 = sprite.position.x;
    float y1 = sprite.position.y;
    // The size on screen is the source's size, one picture pixel to one screen pixel until the
    // scale applies.
    float x2 = x1 + (source.right - source.left);
    float y2 = y1 + (source.bottom - source.top);
    if (sprite.scale != 1.0f) {
        // Both edges move away from the middle: 10 to 30 at scale 2 has its centre at 20 and
        // becomes 0 to 40.
        const float cx = (x1 + x2) / 2;
        const float cy = (y1 + y2) / 2;
        x1 = cx + (x1 - cx) * sprite.scale;
        x2 = cx + (x2 - cx) * sprite.scale;
        y1 = cy + (y1 - cy) * sprite.scale;
        y2 = cy + (y2 - cy) * sprite.scale;
    }
    // Colour 0 leaves the texture untinted: an opaque sprite must not be coloured white.
    const std::uint32_t colour =
        sprite.alpha != 255 ? (static_cast<std::uint32_t>(sprite.alpha) & 0xFFu) << 24 | 0xFFFFFFu
                            : 0u;
    // Six vertices are written from here without a bounds test, so make_room_ must already have
    // run for the whole group.
    Lumo::TexVertex* v = list.vertices.data() + static_cast<std::size_t>(list.count) * 3;
    const auto put = [colour](Lumo::TexVertex& vertex, float x, float y, float u, float tv) {
        vertex.x = x;
        vertex.y = y;
        vertex.u = u;
        vertex.v = tv;
        // White with the alpha in the top byte, 0x80FFFFFF for alpha 128, or 0 for an opaque
        // sprite.
        vertex.color = colour;
    };
    // The triangles share the diagonal from the top right to the bottom left corner, so vertices 3
    // and 4 repeat 1 and 2.
    put(v[0], x1, y1, tu1, tv1);
    put(v[1], x2, y1, tu2, tv1);
    put(v[2], x1, y2, tu1, tv2);
    put(v[3], x2, y1, tu2, tv1);
    put(v[4], x1, y2, tu1, tv2);
    put(v[5], x2, y2, tu2, tv2);
    if (sprite.angle != 0.0f) {
        // The corner is already scaled here, so the distance to the rotation centre is scaled with
        // it: 10 pixels at scale 2 lie 20 from the enlarged corner.
        const math::Point2<float> centre(x1 + sprite.rotation_centre.x * sprite.scale,
                                         y1 + sprite.rotation_centre.y * sprite.scale);
        for (int i = 0; i < 3; ++i) {
            const math::Point2<float> p =
                math::rotate_about({v[i].x, v[i].y}, centre, sprite.angle);
            v[i].x = p.x;
            v[i].y = p.y;
        }
        // The shared corners are copied instead of turned again, which saves two rotations and
        // keeps the diagonal exactly common to both triangles.
        v[3].x = v[1].x;
        v[3].y = v[1].y;
        v[4].x = v[2].x;
        v[4].y = v[2].y;
        const math::Point2<float> p = math::rotate_about({v[5].x, v[5].y}, centre, sprite.angle);
        v[5].x = p.x;
        v[5].y = p.y;
    }
    list.count += 2;
}

} // namespace

SpriteBatch::SpriteBatch() = default;

SpriteBatch::~SpriteBatch() = default;

void SpriteBatch::clear() {
    m_sprites.clear();
}

void SpriteBatch::reserve(std::size_t count) {
    m_sprites.reserve(count);
}

void SpriteBatch::add(const Sprite& sprite) {
    m_sprites.push_back(sprite);
}

void SpriteBatch::draw(Lumo::Graphics& g) {
    group_();
    for (std::size_t i = 0; i < m_group_count; ++i)
        draw_group_(g, m_groups[i]);
}

std::size_t SpriteBatch::normal_capacity() {
    return g_normal_triangles.capacity();
}

std::size_t SpriteBatch::additive_capacity() {
    return g_additive_triangles.capacity();
}

void SpriteBatch::group_() {
    m_group_count = 0;
    Group* current = nullptr;
    for (const Sprite& sprite : m_sprites) {
        // A sprite without an image does not end a run: A, none, A is one group. A, B, A is three,
        // which keeps the drawing order between images.
        if (!sprite.image)
            continue;
        if (!current || current->image != sprite.image) {
            // The groups' vectors are kept from frame to frame with their memory.
            if (m_group_count == m_groups.size())
                m_groups.emplace_back();
            // Taken only after emplace_back, which may move the groups and leave an earlier
            // pointer dangling.
            current = &m_groups[m_group_count++];
            current->image = sprite.image;
            current->sprites.clear();
            current->sprites.reserve(m_sprites.size());
        }
        current->sprites.push_back(sprite);
    }
}

void SpriteBatch::draw_group_(Lumo::Graphics& g, const Group& group) {
    g_normal_triangles.count = 0;
    g_additive_triangles.count = 0;
    // Either list may have to take the whole group, so both get room for it: 50 sprites need 100
    // triangles, 300 vertices.
    make_room_(2 * group.sprites.size());
    const float width = static_cast<float>(group.image->get_width());
    const float height = static_cast<float>(group.image->get_height());
    for (const Sprite& sprite : group.sprites)
        add_sprite_(sprite.additive ? g_additive_triangles : g_normal_triangles, sprite, width,
                    height);
    if (g_normal_triangles.count > 0)
        g.draw_triangles_tex(group.image, g_normal_triangles.vertices.data(),
                             g_normal_triangles.count);
    // Additive sprites go over all the plain ones of their group, whatever their order in the run
    // was.
    if (g_additive_triangles.count > 0) {
        const std::int32_t mode = g.get_draw_mode();
        g.set_draw_mode(k_additive_mode);
        g.draw_triangles_tex(group.image, g_additive_triangles.vertices.data(),
                             g_additive_triangles.count);
        g.set_draw_mode(mode);
    }
}

void sprite_from_spot(SpriteBatch::Sprite& sprite, const lumo::AnimationSpot& spot) {
    if (!spot.has_animation())
        return;
    math::Point2<int> offset;
    // A negative frame is caught before the cast to unsigned, which would turn -1 into a huge
    // index.
    if (const std::shared_ptr<lumo::AnimationData>& data = spot.data();
        data && spot.current_frame() >= 0)
        offset = data->frame(static_cast<unsigned>(spot.current_frame())).offset;
    const math::Point2<float> at = spot.position_f();
    sprite.position = {at.x + static_cast<float>(offset.x), at.y + static_cast<float>(offset.y)};
    const Lumo::Rect& source = spot.source_rect();
    sprite.source = {static_cast<float>(source.m_x), static_cast<float>(source.m_y),
                     static_cast<float>(source.m_x + source.m_width),
                     static_cast<float>(source.m_y + source.m_height)};
    sprite.image = spot.animation();
    // The sprite holds the spot's image without owning it, so the image has to last until the
    // batch has been drawn.
    sprite.image_ref.reset();
    if (spot.rotation() != 0.0f) {
        sprite.rotation_centre = {(sprite.source.right - sprite.source.left) * 0.5f,
                                  (sprite.source.bottom - sprite.source.top) * 0.5f};
        sprite.angle = spot.rotation();
    }
    if (spot.scale() != 1.0f)
        sprite.scale = spot.scale();
    // The cast cuts the fraction: an alpha of 0.5 becomes 127.
    if (spot.alpha() != 1.0f)
        sprite.alpha = static_cast<int>(spot.alpha() * 255.0f);
    if (spot.additive())
        sprite.additive = true;
}

} // namespace zorva::game::gui
