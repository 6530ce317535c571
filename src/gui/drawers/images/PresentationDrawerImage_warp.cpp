// The drawer that lays an image presentation's picture onto its quad, and the mesh it does it
// with: the picture made for one set of drawing parameters.
#include "gui/drawers/images/PresentationDrawerImage.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/image_functions.h"
#include "gui/drawers/presentation_functions.h"
#include "lib/converters/quad_edges.h"
#include "lib/images/ImagesCache.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/intersect_lines.h"
#include "zorva/math/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

namespace zorva::game::gui {

namespace {

LogChannel g_presentation_drawer_image_log("Game.PresentationDrawerImage", 4, 0);

// The paths that failed to load, and the presentations whose distorted copy was refused, both
// shared by the main thread and the screen-data loader's.
std::mutex g_unloadable_lock;
// Nothing here removes an entry, so a path that failed once is not tried again by build.
std::set<std::string> g_unloadable_paths;
std::set<std::string> g_oversized_presentations;

bool unloadable_(const std::string& path) {
    std::lock_guard<std::mutex> hold(g_unloadable_lock);
    return g_unloadable_paths.count(path) != 0;
}

void add_unloadable_(const std::string& path) {
    std::lock_guard<std::mutex> hold(g_unloadable_lock);
    g_unloadable_paths.insert(path);
}

// True the first time for the presentation.
bool first_oversized_(const std::string& id) {
    std::lock_guard<std::mutex> hold(g_unloadable_lock);
    return g_oversized_presentations.insert(id).second;
}

// Takes the direction as the full span of the edge: origin (0, 0) with direction (10, 0) gives (5,
// 0).
math::Point2<float> middle_(const math::Line2& line) {
    return {line.origin.x + line.direction.x * 0.5f, line.origin.y + line.direction.y * 0.5f};
}

math::Point2<float> scaled_(const math::Point2<float>& point, float scale) {
    return {point.x * scale, point.y * scale};
}

float edge_length_(const math::TexturedQuad& quad, int edge) {
    return std::sqrt(lib::quad_edge_length2(quad, edge));
}

// The texture square's borders in the order the triangles are clipped against them: v >= 0,
// u >= 0, v <= 1, u <= 1.
struct ClipBorder {
    math::Line2 line;
    int axis;     // 0 for u, 1 for v
    bool minimum; // the inner side is at or above the value
    float value;
};
// The line is an origin and a direction. It has to describe the same border as axis and value,
// because crossings are computed from the line while inside_ tests the value.
const ClipBorder k_clip_borders[] = {
    {{{0, 0}, {1, 0}}, 1, true, 0.0f},
    {{{0, 0}, {0, 1}}, 0, true, 0.0f},
    {{{0, 1}, {1, 0}}, 1, false, 1.0f},
    {{{1, 0}, {0, 1}}, 0, false, 1.0f},
};

// A vertex exactly on the border counts as inside, so a polygon that just touches it is not
// trimmed.
bool inside_(const math::ClipVertex& vertex, const ClipBorder& border) {
    const float value = border.axis == 0 ? vertex.u : vertex.v;
    return border.minimum ? value >= border.value : value <= border.value;
}

// A vertex lying on a border is reported twice, as itself and as the crossing of its edge; the
// repeat is dropped here.
void append_(std::vector<math::ClipVertex>& points, const math::ClipVertex& point) {
    if (points.empty() || math::segments_differ(points.back(), point))
        points.push_back(point);
}

// The polygon cut to the inner side of the border.
std::vector<math::ClipVertex> clip_polygon_(const std::vector<math::ClipVertex>& polygon,
                                            const ClipBorder& border) {
    // Walks the closed outline, keeping inner vertices and adding the point where an edge crosses
    // the border. Against u >= 0 the triangle (-1, 0), (1, 0), (1, 1) becomes (0, 0), (1, 0), (1,
    // 1), (0, 0.5), so a triangle can grow by a corner per border.
    std::vector<math::ClipVertex> points;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const math::ClipVertex& vertex = polygon[i];
        if (inside_(vertex, border))
            append_(points, vertex);
        math::ClipVertex crossing;
        if (math::intersect_textured_edge(vertex, polygon[(i + 1) % polygon.size()], border.line,
                                          crossing))
            append_(points, crossing);
    }
    // The outline is circular, so the last point may repeat the first. A polygon shrunk to a
    // single point ends up empty.
    while (!points.empty() && !math::segments_differ(points.back(), points.front()))
        points.pop_back();
    return points;
}

} // namespace

// Keeps the image as a plain pointer, so the caller must hold the picture until draw is done. A
// rectangle stays one piece, as two triangles map it without perspective error; other quads are
// cut up here, before any drawing.
PerspectiveMesh::PerspectiveMesh(Lumo::MemoryImage* image, const Lumo::Rect& source_rect,
                                 const math::TexturedQuad& quad, float angle)
    : m_image(image), m_source(source_rect), m_quad(quad), m_angle(angle) {
    if (!math::quad_is_rectangle(quad))
        refine_();
    else
        add_(quad);
}

void PerspectiveMesh::add_(const math::TexturedQuad& piece) {
    // The key is the length of the piece's longest edge, which keeps the next piece to cut at the
    // end of m_pieces.
    const math::QuadPiece keyed = math::make_quad_piece(piece);
    // Among equal keys a new piece goes last, so it is the first of them to be cut.
    m_pieces.emplace(keyed.key, keyed.quad);
}

// Cuts the piece with the longest edge again and again until no edge exceeds k_max_piece_edge. The
// limits on pieces and on trial cuts bound the work for a quad that would not get there; the mesh
// is then coarser but still covers the quad, since a cut replaces one piece by its two halves.
void PerspectiveMesh::refine_() {
    add_(m_quad);
    m_cut_evaluations = 0;
    if (m_pieces.size() >= k_max_pieces)
        return;
    while (m_cut_evaluations < k_max_cut_evaluations) {
        const auto largest = std::prev(m_pieces.end());
        // Written as a negated comparison so that a NaN length ends the loop too.
        if (!(largest->first > k_max_piece_edge))
            return;
        // Copied out because the erase destroys the stored piece before cut_ uses it.
        const math::TexturedQuad piece = largest->second;
        m_pieces.erase(largest);
        cut_(piece);
        if (m_pieces.size() >= k_max_pieces)
            return;
    }
}

// Splits a piece across its longest edge and the edge opposite. The direction of the cut comes
// from m_quad, not from the piece, so cuts in different pieces follow the same perspective.
void PerspectiveMesh::cut_(const math::TexturedQuad& piece) {
    using math::Point2;
    const int longest = lib::quad_longest_edge(piece);
    // k 1 crosses edges 0 and 2, k 0 edges 1 and 3.
    const int k = longest % 2 == 0 ? 1 : 0;
    const int first_edge = k == 1 ? 0 : 1;
    const int second_edge = k == 1 ? 2 : 3;
    const auto corner = [&](int i) { return lib::quad_corner(piece[static_cast<std::size_t>(i)]); };
    // The corners of each side on the first and on the second crossed edge.
    const int side_corners[2][2] = {
        {1, k == 1 ? 2 : 0},
        {k == 1 ? 0 : 2, 3},
    };
    const auto edge_line = [&](int edge) {
        const auto [start, end] = lib::quad_edge(piece, edge);
        return math::line_through(lib::quad_corner(start), lib::quad_corner(end));
    };
    const math::Line2 first_line = edge_line(first_edge);
    const math::Line2 second_line = edge_line(second_edge);
    // Where a parallel cut cannot cross an edge, the edge's middle stands in.
    Point2<float> p1 = middle_(first_line);
    Point2<float> p2 = middle_(second_line);
    float extents[2] = {0, 0};
    // Leaves its outcome in p1, p2 and extents, so the halves added at the end follow the last
    // trial. Trials within one cut count toward the limit that refine_ checks.
    const auto trial = [&](const Point2<float>& through) {
        const math::Line2 cut = math::cut_line(m_quad, k, through);
        (void)math::intersect_lines(cut, first_line, p1);
        (void)math::intersect_lines(cut, second_line, p2);
        ++m_cut_evaluations;
        // Side 0 is the half that cut_piece returns for false, side 1 the one for true. An extent
        // is the longer of the two stretches that half keeps on the crossed edges.
        for (int side = 0; side < 2; ++side)
            extents[side] = std::max(math::distance(corner(side_corners[side][0]), p1),
                                     math::distance(corner(side_corners[side][1]), p2));
    };

    trial(lib::quad_center(piece));
    // When both sides are long or both are short, the cut through the centre stands, with level 1.
    const bool long_0 = extents[0] > k_max_piece_edge;
    const bool long_1 = extents[1] > k_max_piece_edge;
    int level = 1;
    bool flag = false;
    if (long_0 != long_1) {
        // One side is short: the cut moves toward the long side's end, each trial halving what
        // it leaves there, until the other side is long too.
        flag = extents[1] >= extents[0];
        const int short_side = flag ? 0 : 1;
        do {
            // Takes the long half of the current cut and cuts next through its centre. The level
            // must rise with each trial, because cut_piece derives the texture share from it:
            // after two rounds it is 3 and the cut lies 1/8 of the texture from the long side's
            // end.
            const math::TexturedQuad half = math::cut_piece(piece, k, flag, p1, p2, level, flag);
            ++level;
            trial(lib::quad_center(half));
        } while (m_cut_evaluations < k_max_cut_evaluations &&
                 !(extents[short_side] > k_max_piece_edge));
    }
    // Both halves get the same points, level and flag, so they share the new edge in position and
    // texture and no seam opens between them.
    add_(math::cut_piece(piece, k, false, p1, p2, level, flag));
    add_(math::cut_piece(piece, k, true, p1, p2, level, flag));
}

// Turns the pieces into one triangle list. Corner texture coordinates go through the frame, the
// triangles are clipped to the texture square from 0 to 1, and what is left is scaled to the
// source rectangle. The offset moves screen positions only.
void PerspectiveMesh::draw(Lumo::Graphics& graphics, const math::Point2<float>& offset) const {
    if (!m_image || m_image->get_width() <= 0 || m_image->get_height() <= 0)
        return;
    math::TextureFrame frame;
    // Set up from the whole quad, so that the pieces turn about one common centre.
    if (!frame.set_up(m_quad, static_cast<float>(m_image->get_width()),
                      static_cast<float>(m_image->get_height()), m_angle))
        return;
    // The texture square covers the source rectangle of the picture.
    const float u_scale = static_cast<float>(m_source.m_width) / m_image->get_width();
    const float v_scale = static_cast<float>(m_source.m_height) / m_image->get_height();
    const float u_offset = static_cast<float>(m_source.m_x) / m_image->get_width();
    const float v_offset = static_cast<float>(m_source.m_y) / m_image->get_height();
    // Clipping may turn a triangle either way round.
    const bool two_sided = graphics.get_two_sided();
    graphics.set_two_sided(true);
    std::vector<Lumo::TexVertex> triangles;
    for (const auto& [key, piece] : m_pieces) {
        math::ClipVertex corners[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const math::Point2<float> mapped = frame.map(piece[i].u, piece[i].v);
            corners[i] = {piece[i].x + offset.x, piece[i].y + offset.y, mapped.x, mapped.y};
        }
        // The two triangles share the diagonal from corner 1 to corner 3 and together cover the
        // piece.
        for (const auto& [a, b, c] : {std::array<int, 3>{0, 1, 3}, std::array<int, 3>{2, 1, 3}}) {
            std::vector<math::ClipVertex> polygon = {corners[a], corners[b], corners[c]};
            for (const ClipBorder& border : k_clip_borders) {
                polygon = clip_polygon_(polygon, border);
                // Fewer than three points have no area; the fan below then adds nothing.
                if (polygon.size() < 3)
                    break;
            }
            // A fan around point 0: five points give the triangles 0 1 2, 0 2 3 and 0 3 4.
            for (std::size_t i = 2; i < polygon.size(); ++i)
                for (const math::ClipVertex* point : {&polygon[0], &polygon[i - 1], &polygon[i]}) {
                    Lumo::TexVertex vertex;
                    vertex.x = point->x;
                    vertex.y = point->y;
                    // Scaled after clipping, since the borders are those of the square from 0 to
                    // 1, not of the source rectangle.
                    vertex.u = u_offset + point->u * u_scale;
                    vertex.v = v_offset + point->v * v_scale;
                    triangles.push_back(vertex);
                }
        }
    }
    if (!triangles.empty())
        graphics.draw_triangles_tex(m_image, triangles.data(),
                                    static_cast<std::int32_t>(triangles.size() / 3));
    graphics.set_two_sided(two_sided);
}

bool PerspectiveDrawer::is_unloadable(const std::string& path) {
    return unloadable_(path);
}

// Prepares the picture for one set of parameters in one of three forms: the whole sheet for an
// animation, the picture as it is for a single frame that keeps its size, or a distorted copy.
// Null means that nothing can be drawn; of the failures, only a failed load is remembered against
// the path.
std::shared_ptr<PresentationDrawerImage::ImageCache>
PerspectiveDrawer::build(const logic::PresentationData& presentation,
                         const logic::ShapeQuad& params, lib::ImagesCache* images_cache) {
    auto cache = std::make_shared<PresentationDrawerImage::ImageCache>();
    cache->id = presentation.id;
    cache->params = params;

    // Without a language skin there are neither shared pictures nor frame data: nothing loads,
    // and nothing is remembered against the path.
    if (!lumo::skin_exists())
        return nullptr;
    const std::string path = presentation_image_path(presentation);
    std::shared_ptr<Lumo::Image> image;
    if (!unloadable_(path)) {
        if (images_cache)
            image = images_cache->load_image(path);
        else
            image = lumo::skin().shared_image(path);
        if (!image)
            add_unloadable_(path);
    }
    if (!image)
        return nullptr;

    // No rows would leave every cel without height.
    image->m_rows = static_cast<std::int32_t>(
        std::clamp<std::uint32_t>(presentation.num_rows, 1, static_cast<std::uint32_t>(INT32_MAX)));
    cache->frames = lumo::skin().animation_data(image.get());
    if (!cache->frames || cache->frames->frame_count() == 0)
        return nullptr;
    const math::Dimensions2<int> cel = cache->frames->frame_size();
    const float w = static_cast<float>(cel.width);
    const float h = static_cast<float>(cel.height);
    const math::Point2<float> junction = presentation.junction_point;
    // The junction is passed as a fraction of the cel, 10 of 40 being 0.25, with 0 for a side
    // without length. The corners read further down depend on this call.
    cache->params.set_rect({w, h, w != 0 ? junction.x / w : 0.0f, h != 0 ? junction.y / h : 0.0f});
    const bool single = cache->frames->frame_count() == 1;

    std::shared_ptr<Lumo::Image> working = image;
    // A picture that is not a MemoryImage, or whose adjustment yields no memory image, goes on
    // with its colours unchanged.
    if (auto* memory = dynamic_cast<Lumo::MemoryImage*>(image.get());
        memory && !color_params_neutral(cache->params, single)) {
        ImageRef copy = adjust_image_colors(*memory, cache->params, single);
        if (copy.memory)
            working = copy.memory;
    }
    const float scale = cache->params.m_scale;
    // An animation is not distorted: the sheet is kept whole and just the junction is scaled, (10,
    // 20) at scale 1.5 giving (15, 30).
    if (!single) {
        cache->image = working;
        cache->offset = scaled_(junction, scale);
        return cache;
    }

    const lumo::AnimationFrame& frame = cache->frames->frame(0);
    const float fx = static_cast<float>(frame.offset.x);
    const float fy = static_cast<float>(frame.offset.y);
    const float bw = static_cast<float>(frame.source.m_width);
    const float bh = static_cast<float>(frame.source.m_height);
    // Both sizes are divisors below.
    if (bw <= 0 || bh <= 0)
        return nullptr;
    // Expresses the cel in units of the frame's source rectangle, which may cover just a part of
    // it. A cel 100 wide with a source 50 wide at offset 25 gets u from -0.5 to 1.5, so the
    // picture fills 25 to 75 and the clipping in PerspectiveMesh::draw cuts off the rest.
    const float u0 = -fx / bw;
    const float v0 = -fy / bh;
    const float u1 = u0 + w / bw;
    const float v1 = v0 + h / bh;
    math::TexturedQuad quad;
    const float texture[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (std::size_t i = 0; i < 4; ++i) {
        quad[i].x = cache->params.m_corners[i].x;
        quad[i].y = cache->params.m_corners[i].y;
        quad[i].u = texture[i][0];
        quad[i].v = texture[i][1];
    }
    // Without an angle and with sides within half a pixel of the cel's, no copy is made: a width
    // of 100 stretched to 100.4 passes, one stretched to 101 does not.
    if (math::quad_is_rectangle(quad) && cache->params.m_angle == 0 &&
        std::fabs(edge_length_(quad, 0) - w) < 0.5f &&
        std::fabs(edge_length_(quad, 1) - h) < 0.5f) {
        cache->image = working;
        // The junction is measured from the cel's corner but the picture starts at the frame's
        // offset: junction 50 with offset 25 leaves 25 before scaling.
        cache->offset = scaled_(junction - math::Point2<float>(fx, fy), scale);
        return cache;
    }

    float min_x = quad[0].x, max_x = quad[0].x, min_y = quad[0].y, max_y = quad[0].y;
    for (const Lumo::TexVertex& vertex : quad) {
        min_x = std::min(min_x, vertex.x);
        max_x = std::max(max_x, vertex.x);
        min_y = std::min(min_y, vertex.y);
        max_y = std::max(max_y, vertex.y);
    }
    // A broken marking or a huge scale would ask for gigabytes: such a state draws nothing, and
    // the path stays loadable for the object's other states.
    const float span_x = max_x - min_x;
    const float span_y = max_y - min_y;
    // NaN would pass the size comparisons, so finiteness is tested on its own, before the spans
    // are cast to integers.
    if (!std::isfinite(span_x) || !std::isfinite(span_y) || span_x + 1 > k_max_side ||
        span_y + 1 > k_max_side) {
        if (first_oversized_(presentation.id.str()))
            g_presentation_drawer_image_log.message("PerspectiveDrawer: picture too large for "
                                                    "presentation_id = ")
                << presentation.id << " (" << span_x << " x " << span_y << ")" << std::endl;
        return nullptr;
    }
    auto* source = dynamic_cast<Lumo::MemoryImage*>(working.get());
    if (!source)
        return nullptr;
    g_presentation_drawer_image_log.message("PerspectiveDrawer: presentation_id = ")
        << presentation.id << std::endl;
    auto distorted = std::make_shared<Lumo::MemoryImage>();
    // The cast drops the fraction and the extra pixel makes up for it: a span of 99.5 gives 100
    // pixels.
    distorted->Create(static_cast<std::int32_t>(span_x) + 1, static_cast<std::int32_t>(span_y) + 1);
    {
        // The mesh is shifted by the box's minimum, so a quad reaching from x -20 starts at column
        // 0 of the copy.
        Lumo::Graphics graphics(distorted.get());
        PerspectiveMesh(source, frame.source, quad, cache->params.m_angle)
            .draw(graphics, {-min_x, -min_y});
    }
    cache->image = distorted;
    // The junction takes the same transform and shift as the picture: transformed to (30, 40) with
    // minimum (-20, 5), it lies at (50, 35) in the copy.
    cache->offset = cache->params.transform_point(
                        {w != 0 ? junction.x / w : 0.0f, h != 0 ? junction.y / h : 0.0f}, {w, h}) -
                    math::Point2<float>(min_x, min_y);
    return cache;
}

} // namespace zorva::game::gui
