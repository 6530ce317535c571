// The drawing of an a3d animation: the controllers applied at a time, each visible mesh turned
// into a render chunk (projected to the screen, or in model space with its matrices) and the
// chunks drawn back to front through the drawing context.
#include "lumo/a3d/Animation.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/ImageServices.h"
#include "lumo/a3d/render/projections.h"
#include "zorva/math/Vector4.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorva::lumo::a3d {

namespace {

// The capacity of the shared batch in render_t, in triangles: 5000 of them take 15000 vertices.
constexpr std::size_t k_batch_triangles = 5000;
// Once a batch holds more triangles than this, the next chunk starts a new one even when its state
// is the same.
constexpr std::int32_t k_early_flush_triangles = 1000;

math::Matrix4 scaling(float x, float y, float z) {
    math::Matrix4 m;
    m.scale(x, y, z);
    return m;
}

math::Matrix4 translation(float x, float y, float z) {
    math::Matrix4 m;
    m.translate(x, y, z);
    return m;
}

// A mesh without a visibility controller counts as shown.
bool hidden_by_visibility(const Animation::Mesh& mesh) {
    return mesh.visibility && mesh.visibility->visibility() == 0;
}

// The meshes both chunk builders leave out.
bool skipped(const Animation::Mesh& mesh) {
    // These tests cover the cases in which set_time leaves a mesh early, so a transformation kept
    // from an earlier time never reaches a chunk. Loosening one of them here needs the same change
    // there.
    return !mesh.material.diffuse_map().current_texture() || mesh.material.alpha() <= 0 ||
           hidden_by_visibility(mesh);
}

float chunk_alpha(const Animation::Mesh& mesh) {
    float alpha = mesh.material.alpha();
    return mesh.visibility ? alpha * mesh.visibility->visibility() : alpha;
}

// The mesh's model transformation, the discrete one in front when it is used.
math::Matrix4 model_matrix(const Animation::Mesh& mesh) {
    // Vectors are rows multiplied from the left, so the matrix in front acts first: a vertex goes
    // through the discrete transformation and then the ordinary one.
    if (mesh.use_discrete)
        return mesh.discrete_transformation.result() * mesh.transformation.result();
    return mesh.transformation.result();
}

// The two morph frames around the morph time and the blend between them; no frame when the
// keys are missing or name a frame the morph lacks.
struct MorphBlend {
    const std::vector<Vertex>* a = nullptr;
    const std::vector<Vertex>* b = nullptr; // only with a, and then f blends them
    std::int32_t a_number = 0;
    std::int32_t b_number = 0;
    float f = 0;
};

MorphBlend morph_blend(const MeshMorph& morph) {
    MorphBlend blend;
    auto [k0, k1] = morph.keys().keys_around(morph.morph_time());
    const auto& frames = morph.frames();
    auto frame = [&](std::int32_t number) -> const std::vector<Vertex>* {
        return number >= 0 && static_cast<std::size_t>(number) < frames.size() ? &frames[number]
                                                                               : nullptr;
    };
    // Without a first key the blend stays empty, and callers take a null first frame to mean that
    // there is nothing to draw.
    if (!k0)
        return blend;
    blend.a = frame(k0->value);
    blend.a_number = k0->value;
    if (k1) {
        blend.b = frame(k1->value);
        blend.b_number = k1->value;
        // One missing frame of a pair empties the whole blend, so b is never set without a.
        if (!blend.a || !blend.b)
            return MorphBlend{};
        // The share of the way from the first key to the second: keys at 2 and 6 with a morph time
        // of 3 give (3 - 2) / (6 - 2) = 0.25, a quarter of frame b.
        blend.f = (morph.morph_time() - k0->time) / (k1->time - k0->time);
    }
    return blend;
}

// The whole packed colour moved by f: the difference taken modulo 2^32 and read as signed.
std::uint32_t blend_color(std::uint32_t a, std::uint32_t b, float f) {
    // From 0x20 to 0x10 the difference wraps to 0xFFFFFFF0, which reads as -16; at f 0.25 the step
    // is -4 and the result 0x1C. Without the signed reading a falling value would be taken as a
    // huge rise.
    auto difference = static_cast<std::int32_t>(b - a);
    auto step = static_cast<std::int32_t>(static_cast<float>(difference) * f);
    return a + static_cast<std::uint32_t>(step);
}

// Position and texture coordinates are mixed linearly, while the colour moves as one packed
// number. An f of 0 gives a, and an f of 1 gives b up to float rounding.
Vertex blend_vertex(const Vertex& a, const Vertex& b, float f) {
    Vertex v;
    v.position = a.position * (1 - f) + b.position * f;
    v.u = a.u * (1 - f) + b.u * f;
    v.v = a.v * (1 - f) + b.v * f;
    v.color = blend_color(a.color, b.color, f);
    return v;
}

// Hands each triangle of the mesh, as three source vertices, to the visitor: from the geometry
// when it has indices, else from the morph blended at its time. Triangles with an index outside
// their vertices are passed over.
template <class Visit>
void for_each_triangle(const Animation::Mesh& mesh, Visit&& visit) {
    const auto& geometry = mesh.geometry;
    if (!geometry.indices.empty()) {
        ProfileScope scope("a3d::Animation::render.create_static_mesh_chunks");
        const auto& vertices = geometry.vertices;
        // Testing i + 2 leaves out an incomplete triple at the end: seven indices give two
        // triangles and the last index is ignored.
        for (std::size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
            const Vertex* triangle[3];
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                // A negative index turns into a huge unsigned number, so the single comparison
                // below rejects it as well.
                auto index = static_cast<std::size_t>(geometry.indices[i + k]);
                // The flag stays false after the first bad index, so a later good one cannot bring
                // the triangle back.
                inside = inside && index < vertices.size();
                triangle[k] = inside ? &vertices[index] : nullptr;
            }
            if (inside)
                visit(*triangle[0], *triangle[1], *triangle[2]);
        }
        return;
    }
    const auto& indices = mesh.morph.indices();
    if (indices.empty())
        return;
    ProfileScope scope("a3d::Animation::render.create_morph_mesh_chunks");
    MorphBlend blend = morph_blend(mesh.morph);
    // A morph without a usable frame at this time hands out no triangles, though its mesh may
    // still have a chunk.
    if (!blend.a)
        return;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Blended vertices live only for the length of the visit, so a visitor has to copy what it
        // wants to keep.
        Vertex triangle[3];
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            auto index = static_cast<std::size_t>(indices[i + k]);
            // Frames may differ in length, so with two of them the index has to lie inside both.
            inside = index < blend.a->size() && (!blend.b || index < blend.b->size());
            if (inside)
                triangle[k] = blend.b ? blend_vertex((*blend.a)[index], (*blend.b)[index], blend.f)
                                      : (*blend.a)[index];
        }
        if (inside)
            visit(triangle[0], triangle[1], triangle[2]);
    }
}

// The first two components of (u, v, 1, 1) times the texture matrix.
void texture_point(const math::Matrix4& m, float u, float v, float& out_u, float& out_v) {
    // The third and fourth rows are both added in full, so an offset works from either: 0.25 in
    // m(2, 0) and 0.5 in m(3, 0) move u by 0.75.
    out_u = u * m(0, 0) + v * m(1, 0) + m(2, 0) + m(3, 0);
    out_v = u * m(0, 1) + v * m(1, 1) + m(2, 1) + m(3, 1);
}

bool uses_second_map(const Map& map) {
    // This goes by the names the map was given, not by a loaded texture.
    return !map.texture_name().empty() || !map.frame_names().empty();
}

bool power_of_two(std::int32_t n) {
    // A power of two has a single bit set, which n - 1 clears: 64 & 63 is 0, while 96 & 95 is 64.
    // The test for n > 0 is needed because 0 would pass the bit test.
    return n > 0 && (n & (n - 1)) == 0;
}

// a × (alpha × 255) / 255, cut, kept within 0 to 255 (an alpha above 1 or not a number comes
// from the file as it is).
int chunk_color_alpha(int a, float alpha) {
    // With a of 200, an alpha of 0.5 gives 200 × 127.5 / 255 = 100, and an alpha of 2 gives 400,
    // which is cut to 255.
    double value = a * (alpha * 255.0) / 255;
    // Written as a negation so that a value that is not a number also ends as 0; value <= 0 would
    // let it through to the cast.
    if (!(value > 0))
        return 0;
    return static_cast<int>(std::min(value, 255.0));
}

// What one chunk is drawn with; a batch merges the chunks of one state.
struct DrawState {
    Lumo::Color color;
    std::int32_t draw_mode = -1;
    bool two_sided = false;
    Lumo::Image* texture = nullptr;
    Lumo::Image* second_texture = nullptr;

    // Compares every field, so a field added to the state also keeps chunks that differ in it out
    // of a common batch.
    bool operator==(const DrawState&) const = default;
};

// The state a chunk is drawn in; false when it is not drawn at all.
bool chunk_state(const Material& material, float alpha, int r, int g, int b, int a, int draw_mode,
                 int filter, DrawState& state) {
    // The filter looks at the material's own draw mode, not at the mode the caller may put in its
    // place below.
    if (filter != -1 && material.draw_mode() != filter)
        return false;
    int chunk_a = chunk_color_alpha(a, alpha);
    Lumo::Image* texture = material.diffuse_map().current_texture().get();
    // An alpha cut to 0 drops the chunk here, before it can break up a batch.
    if (chunk_a <= 0 || !texture)
        return false;
    const Lumo::Color& diffuse = material.diffuse_color();
    // The caller's colour scales the diffuse colour channel by channel: 255 leaves a channel as it
    // is and 0 turns it off. Alpha already has the caller's share in chunk_a.
    state.color = Lumo::Color(diffuse.m_red * r / 255, diffuse.m_green * g / 255,
                              diffuse.m_blue * b / 255, chunk_a);
    state.texture = texture;
    state.second_texture = material.second_map().current_texture().get();
    state.draw_mode = draw_mode != -1 ? draw_mode : material.draw_mode();
    state.two_sided = material.two_sided();
    return true;
}

// The main texture is not set here: it goes to the draw call itself. The second texture stays set
// in the context, so the drawing paths clear it after each draw.
void apply_state(Lumo::Graphics& graphics, const DrawState& state) {
    graphics.set_color(state.color);
    graphics.set_draw_mode(state.draw_mode);
    graphics.set_two_sided(state.two_sided);
    graphics.set_second_texture(state.second_texture);
}

// The context's state the drawing paths change and give back.
class SavedState {
public:
    // Reads the old values before colouring is switched on. The guard has to be made before the
    // first state change and must not outlive the context it refers to.
    explicit SavedState(Lumo::Graphics& graphics)
        : m_graphics(graphics), m_color(graphics.get_color()),
          m_draw_mode(graphics.get_draw_mode()), m_colorize(graphics.get_colorize_images()),
          m_two_sided(graphics.get_two_sided()) {
        graphics.set_colorize_images(true);
    }
    ~SavedState() {
        m_graphics.set_two_sided(m_two_sided);
        m_graphics.set_colorize_images(m_colorize);
        m_graphics.set_draw_mode(m_draw_mode);
        m_graphics.set_color(m_color);
        // The second texture is not saved: it is cleared, whatever was set before the drawing.
        m_graphics.set_second_texture(nullptr);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

    std::int32_t draw_mode() const { return m_draw_mode; }
    bool two_sided() const { return m_two_sided; }

private:
    Lumo::Graphics& m_graphics;
    Lumo::Color m_color;
    std::int32_t m_draw_mode;
    bool m_colorize;
    bool m_two_sided;
};

template <class Chunk>
void stable_sort_by_depth(std::vector<std::shared_ptr<Chunk>>& chunks, std::size_t filled) {
    // Only a trailing slot can be empty; it stays last.
    std::stable_sort(chunks.begin(), chunks.begin() + static_cast<std::ptrdiff_t>(filled),
                     [](const auto& a, const auto& b) { return a->depth > b->depth; });
}

} // namespace

// Brings the controllers of meshes, materials and cameras to one time; the chunk builders call it
// first and then read the results. The named nodes are not touched here: get_render_chunks_ut
// works out the pivot node it needs by itself.
void Animation::set_time(float time) {
    ProfileScope scope("a3d::Animation::set_time");
    if (time == m_applied_time)
        return;
    for (Mesh& mesh : m_meshes) {
        // Visibility comes first because a hidden mesh then needs no further work. Its skipped
        // controllers catch up when set_time runs for a time at which it shows.
        if (mesh.visibility) {
            mesh.visibility->apply(time);
            if (mesh.visibility->visibility() == 0)
                continue;
        }
        // The material is updated before the test below, which then judges its alpha and texture
        // for this time and not for the last one.
        mesh.material.update(time);
        if (mesh.material.alpha() == 0 || !mesh.material.diffuse_map().current_texture())
            continue;
        mesh.transformation.apply(time);
        if (mesh.use_discrete)
            mesh.discrete_transformation.apply(time);
        mesh.morph.update(time);
    }
    if (m_camera_track) {
        std::string name = m_camera_track->value_at(time);
        // The map is searched only when the track's name changes. A name without a camera gives a
        // null pointer, and drawing then goes on without perspective.
        if (name != m_current_camera_name) {
            auto found = m_cameras.find(name);
            m_current_camera = found != m_cameras.end() ? found->second.get() : nullptr;
            m_current_camera_name = std::move(name);
        }
    }
    // Comes after the choice, so that the camera which has just become active is the one moved to
    // this time.
    if (m_current_camera)
        m_current_camera->update(time);
    m_applied_time = time;
}

const Animation::RenderChunks& Animation::get_render_chunks(float time) {
    ProfileScope scope("a3d::Animation::get_render_chunks");
    if (time == m_chunk_time)
        return m_chunks;
    // Has to run before m_current_camera is read below, since it may switch the camera. It also
    // updates the matrices the chunks are built from.
    set_time(time);
    m_chunk_time = time;
    m_chunks.clear();
    m_chunks.reserve(m_meshes.size());
    // The number of filled slots. It falls behind m_chunks.size() when a mesh turns out to lie
    // behind the camera.
    std::size_t n = 0;
    const Camera* camera = m_current_camera;
    math::Matrix4 projection;
    if (camera) {
        const math::Box2<float>& port = camera->viewport();
        // Read from left to right: into camera space, x and z mirrored, through the projection,
        // then onto the viewport's rectangle on the screen.
        projection = camera->view_matrix() * scaling(-1, 1, -1) * camera->projection_matrix() *
                     viewport_matrix(port.left, port.top, port.right - port.left,
                                     port.bottom - port.top, 0, 1);
    } else {
        // Without a camera there is no perspective: y is turned to point down the screen, and z
        // changes sign, which the depth below turns back.
        projection = scaling(1, -1, -1);
    }
    for (const Mesh& mesh : m_meshes) {
        if (skipped(mesh))
            continue;
        auto chunk = std::make_shared<RenderChunk>();
        // Takes the slot an earlier mesh gave up. With A in front, B behind and C in front, B's
        // slot 1 is emptied and C moves into it; had B been last, the empty slot would stay at the
        // end.
        if (n < m_chunks.size())
            m_chunks[n] = chunk;
        else
            m_chunks.push_back(chunk);
        ++n;
        // Points into m_meshes, so the chunk is good only while the mesh stays where it is. The
        // deque keeps its elements in place when more are added at the end.
        chunk->material = &mesh.material;
        chunk->alpha = chunk_alpha(mesh);
        const math::Matrix4 e = model_matrix(mesh) * projection;
        const math::Matrix4& texture = mesh.material.diffuse_map().texture_matrix();
        const Map& second = mesh.material.second_map();
        const bool second_used = uses_second_map(second);
        // Projects one vertex and returns false when the result is not finite, as happens when w
        // is 0 and s becomes infinite.
        auto project = [&](const Vertex& v, RenderVertex& out, float& depth) {
            math::Vector4 p(v.position.x, v.position.y, v.position.z, 1);
            p.transform(e);
            const float s = camera ? 1 / p.w : 1;
            // Screen positions are moved by half a unit; render_ut does the same with a
            // translation when there is no camera.
            out.x = p.x * s - 0.5f;
            out.y = p.y * s - 0.5f;
            out.z = p.z * s;
            // Points in front of the camera have a negative w here. A w of -200 gives s = -0.005,
            // so rhw is 0.005 and the depth 200; behind the camera both are negative.
            out.rhw = camera ? -s : 1.0f;
            depth = camera ? -p.w : -(p.z * s);
            out.color = v.color;
            texture_point(texture, v.u, v.v, out.u, out.v);
            if (second_used)
                texture_point(second.texture_matrix(), v.u, v.v, out.tu2, out.tv2);
            return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z) &&
                   std::isfinite(out.rhw);
        };
        for_each_triangle(mesh, [&](const Vertex& a, const Vertex& b, const Vertex& c) {
            RenderVertex triangle[3];
            float depths[3];
            // A vertex on the camera's plane has no place on the screen: its triangle goes.
            if (!project(a, triangle[0], depths[0]) || !project(b, triangle[1], depths[1]) ||
                !project(c, triangle[2], depths[2]))
                return;
            // The farthest vertex decides: vertices at depths 50, 120 and 80 sort the whole chunk
            // at 120. One vertex in front of the camera is enough to keep the chunk.
            chunk->depth = std::max({chunk->depth, depths[0], depths[1], depths[2]});
            chunk->vertices.insert(chunk->vertices.end(), triangle, triangle + 3);
        });
        // The depth stays negative when every projected vertex lies behind the camera, or when no
        // triangle got through and the starting value remains. Without a camera a negative depth
        // is an ordinary z, so the chunk is kept.
        if (chunk->depth < 0 && camera) {
            --n;
            m_chunks[n].reset(); // wholly behind the camera
        }
    }
    // Only the first n slots are sorted, because the comparison reads through the pointers and an
    // empty slot would be a null access. Being stable, it leaves chunks of equal depth in mesh
    // order.
    stable_sort_by_depth(m_chunks, n);
    return m_chunks;
}

const Animation::RenderChunksUT& Animation::get_render_chunks_ut(float time) {
    ProfileScope scope("a3d::Animation::get_render_chunks_ut");
    if (time == m_untransformed_chunk_time)
        return m_untransformed_chunks;
    set_time(time);
    m_untransformed_chunk_time = time;
    m_untransformed_chunks.clear();
    m_untransformed_chunks.reserve(m_meshes.size());
    // Taken after set_time, which chooses and moves the camera. It serves only the sort depths
    // here; render_ut hands the view to the renderer itself.
    const math::Matrix4 view = m_current_camera ? m_current_camera->view_matrix() : math::Matrix4();
    for (const Mesh& mesh : m_meshes) {
        if (skipped(mesh))
            continue;
        auto chunk = std::make_shared<RenderChunkUT>();
        m_untransformed_chunks.push_back(chunk);
        chunk->material = &mesh.material;
        chunk->alpha = chunk_alpha(mesh);
        // The vertices stay in model space, so moving the mesh changes this matrix and not the
        // vertex data.
        chunk->world = model_matrix(mesh);
        chunk->texture_matrix = mesh.material.diffuse_map().texture_matrix();
        chunk->second_texture_matrix = mesh.material.second_map().texture_matrix();

        math::Vector3<float> pivot;
        // An empty pivot name and an unknown one both end at m_nodes.end(), and the mesh is then
        // sorted by its own centre.
        auto node = mesh.pivot_name.empty() ? m_nodes.end() : m_nodes.find(mesh.pivot_name);
        if (node != m_nodes.end()) {
            g::TransformationController& controller = node->second;
            // The node is evaluated directly at its local time, because set_time does not apply
            // the nodes. Its origin, seen from the camera, becomes the pivot.
            math::Matrix4 n = controller.base_matrix() *
                              controller.transformation_at(controller.local_time(time));
            pivot = transform_point({0, 0, 0}, n * view);
        } else {
            math::Vector3<float> centre = mesh.geometry.centre;
            // The same choice as in for_each_triangle: the morph counts only when the geometry has
            // no indices, so the centre belongs to the vertices that are drawn.
            if (mesh.geometry.indices.empty() && !mesh.morph.indices().empty()) {
                MorphBlend blend = morph_blend(mesh.morph);
                const auto& centres = mesh.morph.centres();
                // A frame without a stored centre counts as a default vector, so the lookup stays
                // inside the list.
                auto at = [&](std::int32_t number) {
                    return number >= 0 && static_cast<std::size_t>(number) < centres.size()
                               ? centres[number]
                               : math::Vector3<float>();
                };
                // The centres are mixed like the vertices: with z 10 and 30 and f 0.25, the centre
                // lies at 10 × 0.75 + 30 × 0.25 = 15.
                if (blend.a && blend.b)
                    centre = at(blend.a_number) * (1 - blend.f) + at(blend.b_number) * blend.f;
                else if (blend.a)
                    centre = at(blend.a_number);
            }
            pivot = transform_point(centre, mesh.transformation.result() * view);
        }
        // One depth stands for the whole mesh, and the greater is drawn first. An offset of 3
        // lifts 12.5 to 15.5, which puts the mesh before one at 14.
        chunk->depth = pivot.z + static_cast<float>(mesh.sort_offset);

        for_each_triangle(mesh, [&](const Vertex& a, const Vertex& b, const Vertex& c) {
            for (const Vertex* v : {&a, &b, &c}) {
                RenderVertex out;
                out.x = v->position.x;
                out.y = v->position.y;
                out.z = v->position.z;
                // Both sets get the raw coordinates: the texture matrices travel with the chunk
                // and are set in the context by render_ut, whereas get_render_chunks multiplies
                // them in.
                out.u = out.tu2 = v->u;
                out.v = out.tv2 = v->v;
                out.color = v->color;
                chunk->vertices.push_back(out);
            }
        });
    }
    // Every slot is filled here, because this builder drops no mesh after adding its chunk, so the
    // whole list can be sorted.
    stable_sort_by_depth(m_untransformed_chunks, m_untransformed_chunks.size());
    return m_untransformed_chunks;
}

void Animation::render(Lumo::Graphics& graphics, const math::Matrix4& matrix, float time, int r,
                       int g, int b, int a, int draw_mode, int filter) {
    ProfileScope scope("a3d::Animation::render");
    if (m_untransformed)
        render_ut(graphics, matrix, time, r, g, b, a, draw_mode, filter);
    else
        render_t(graphics, matrix, time, r, g, b, a, draw_mode, filter);
}

void Animation::render_t(Lumo::Graphics& graphics, const math::Matrix4& matrix, float time, int r,
                         int g, int b, int a, int draw_mode, int filter) {
    ProfileScope scope("a3d::Animation::render_t");
    SavedState saved(graphics);
    // This is the cached list itself, not a copy, so the vertices are moved by the matrix only in
    // the batch and the list can serve the next call at the same time.
    const RenderChunks& chunks = get_render_chunks(time);

    // Drawing is single-threaded; the batch is kept for the process.
    static std::vector<RenderVertex> batch(k_batch_triangles * 3);
    // Counts triangles, not vertices; three vertices in the batch belong to each.
    std::int32_t count = 0;
    DrawState state;
    state.color = Lumo::Color(-1, -1, -1, -1);
    float min_x = 1000000, min_y = 1000000, max_x = -1000000, max_y = -1000000;
    const float tx = graphics.m_trans_x;
    const float ty = graphics.m_trans_y;
    const Lumo::Image* destination = graphics.m_destination;
    const float width = destination ? static_cast<float>(destination->get_width()) : 0;
    const float height = destination ? static_cast<float>(destination->get_height()) : 0;

    // Draws the collected triangles with the state they were gathered under, but only if their
    // bounding box touches the destination. The count and the box start afresh either way, so a
    // batch off the screen is simply dropped.
    auto flush = [&] {
        if (max_x >= 0 && max_y >= 0 && min_x <= width && min_y <= height) {
            ProfileScope draw_scope("a3d::Animation::render.DrawTrianglesTex");
            apply_state(graphics, state);
            graphics.draw_triangles_tex(state.texture, batch.data(), count);
            graphics.set_second_texture(nullptr);
        }
        count = 0;
        min_x = min_y = 1000000;
        max_x = max_y = -1000000;
    };

    for (const auto& chunk : chunks) {
        // The size limit keeps the copy below inside the batch: a chunk that passes it fits at
        // least into an empty one.
        if (!chunk || chunk->vertices.size() / 3 > k_batch_triangles)
            continue;
        DrawState next;
        if (!chunk_state(*chunk->material, chunk->alpha, r, g, b, a, draw_mode, filter, next))
            continue;
        const auto triangles = static_cast<std::int32_t>(chunk->vertices.size() / 3);
        // The test for count > 0 has to come first, as state has no texture before the first
        // chunk. A batch of 900 triangles takes 600 more of the same state, and at 1500 the next
        // chunk flushes it; 900 and 4500 would exceed 5000, so there the flush comes before the
        // copy. Chunks whose texture has a side that is not a power of two are never merged.
        if (count > 0 && (!power_of_two(state.texture->get_width()) ||
                          !power_of_two(state.texture->get_height()) || !(next == state) ||
                          count > k_early_flush_triangles ||
                          count + triangles > static_cast<std::int32_t>(k_batch_triangles)))
            flush();
        // Must follow the flush, which still draws with the state of the earlier chunks.
        state = next;
        ProfileScope copy_scope("a3d::Animation::render.copy_triangles");
        RenderVertex* out = batch.data() + static_cast<std::size_t>(count) * 3;
        for (std::size_t i = 0; i < static_cast<std::size_t>(triangles) * 3; ++i) {
            const RenderVertex& in = chunk->vertices[i];
            out[i] = in;
            // Only the matrix's flat part is used: x and y are turned, scaled and moved, while z,
            // rhw and the texture coordinates stay as projected.
            out[i].x = in.x * matrix(0, 0) + in.y * matrix(1, 0) + matrix(3, 0);
            out[i].y = in.x * matrix(0, 1) + in.y * matrix(1, 1) + matrix(3, 1);
            // The box includes the context's translation, but the vertices in the batch do not.
            min_x = std::min(min_x, out[i].x + tx);
            max_x = std::max(max_x, out[i].x + tx);
            min_y = std::min(min_y, out[i].y + ty);
            max_y = std::max(max_y, out[i].y + ty);
        }
        count += triangles;
    }
    // The loop flushes only when a further chunk arrives, so the last batch is still waiting here.
    if (count > 0)
        flush();
}

void Animation::render_ut(Lumo::Graphics& graphics, const math::Matrix4& matrix, float time, int r,
                          int g, int b, int a, int draw_mode, int filter) {
    // The context ignores the untransformed triangles below in that case.
    if (!Lumo::image_services().is_3d_accelerated())
        render_t(graphics, matrix, time, r, g, b, a, draw_mode, filter);
    ProfileScope scope("a3d::Animation::render_ut");
    SavedState saved(graphics);
    // Comes before the camera is looked at below, since building the chunks applies the time and
    // with it the choice of camera.
    const RenderChunksUT& chunks = get_render_chunks_ut(time);

    math::Matrix4 m = matrix;
    math::Matrix4 view;
    if (m_current_camera) {
        view = m_current_camera->view_matrix();
        graphics.set_projection_matrix(m_current_camera->projection_matrix().data());
    } else {
        // Without a camera the model is flipped into y-down coordinates, moved by half a unit,
        // placed by the caller's matrix and flipped back for the view. The caller's matrix thus
        // works in the same coordinates as in render_t.
        m = translation(-0.5f, -0.5f, 0) * m;
        const math::Matrix4 flip = scaling(1, -1, 1);
        // With y pointing up, a 1024 by 768 screen reaches from 0 down to -768, so its centre is
        // (512, -384), and the view looks straight at it along z.
        view = flip * look_at({512, -384, -10000}, {512, -384, 0}, {0, 1, 0});
        const math::Matrix4 projection = orthographic(0, 1000000, 1024, 768);
        graphics.set_projection_matrix(projection.data());
        m = flip * m;
    }
    // The placement goes in front of the view, so each chunk's world matrix can be set by itself:
    // a vertex passes through world, placement, view and projection.
    const math::Matrix4 placed_view = m * view;
    graphics.set_view_matrix(placed_view.data());

    std::vector<RenderVertex> vertices;
    for (const auto& chunk : chunks) {
        if (!chunk)
            continue;
        DrawState state;
        if (!chunk_state(*chunk->material, chunk->alpha, r, g, b, a, draw_mode, filter, state))
            continue;
        ProfileScope draw_scope("a3d::Animation::render.DrawTrianglesTex");
        apply_state(graphics, state);
        graphics.set_world_matrix(chunk->world.data());
        graphics.set_texture_matrix_0(chunk->texture_matrix.data());
        graphics.set_texture_matrix_1(chunk->second_texture_matrix.data());
        // The renderer may change what it is handed; the chunk serves the next frame too.
        vertices.assign(chunk->vertices.begin(), chunk->vertices.end());
        graphics.draw_triangles_3d(state.texture, vertices,
                                   static_cast<std::int32_t>(vertices.size() / 3));
        // Draw mode, second texture and two-sidedness are put back after each chunk; the colour
        // waits for the SavedState.
        graphics.set_draw_mode(saved.draw_mode());
        graphics.set_second_texture(nullptr);
        graphics.set_two_sided(saved.two_sided());
    }
}

void Animation::render_at(Lumo::Graphics& graphics, float x, float y, float time, float scale,
                          int r, int g, int b, int a, int draw_mode) {
    // The scaling stands in front, so the position is not scaled: at scale 2 and x 100, a point at
    // 10 lands at 10 × 2 + 100 = 120. The filter of -1 lets materials of every draw mode through.
    render(graphics, scaling(scale, scale, scale) * translation(x, y, 0), time, r, g, b, a,
           draw_mode, -1);
}

} // namespace zorva::lumo::a3d
