// Built without contracting multiplications and additions into one step: every float step
// rounds on its own, so the cuts do not depend on the processor.
#include "framework/rasterizer/clip_triangle.h"

namespace Lumo {

namespace {

// From the outside vertex b towards the inside vertex a, t along the edge.
void interpolate_(RasterVertex& cut, const RasterVertex& a, const RasterVertex& b, float t) {
    cut.x = (a.x - b.x) * t + b.x;
    cut.y = (a.y - b.y) * t + b.y;
    cut.u = (a.u - b.u) * t + b.u;
    cut.v = (a.v - b.v) * t + b.v;
    const auto ca = static_cast<std::uint32_t>(a.color);
    const auto cb = static_cast<std::uint32_t>(b.color);
    std::uint32_t packed = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto from = static_cast<std::int32_t>((cb >> shift) & 0xFF);
        const auto to = static_cast<std::int32_t>((ca >> shift) & 0xFF);
        const auto channel =
            static_cast<std::int32_t>(static_cast<float>(from) + static_cast<float>(to - from) * t);
        packed |= (static_cast<std::uint32_t>(channel) & 0xFF) << shift;
    }
    cut.color = static_cast<std::int32_t>(packed);
}

// The cut at the line where the coordinate (x or y) equals line.
template <float RasterVertex::*Coordinate>
void cut_at_(RasterVertex& cut, const RasterVertex& inside, const RasterVertex& outside,
             float line) {
    interpolate_(cut, inside, outside,
                 (line - outside.*Coordinate) / (inside.*Coordinate - outside.*Coordinate));
}

// One stage: outside is the coordinate below the bound on the low side, above it on the high.
template <float RasterVertex::*Coordinate, bool LowSide>
std::int32_t clip_line_(const RasterVertex* const* in, const RasterVertex** out, float bound,
                        ClipVertexPool& pool) {
    auto outside = [bound](const RasterVertex& p) {
        return LowSide ? p.*Coordinate < bound : p.*Coordinate > bound;
    };
    std::int32_t n = 0;
    auto emit = [&](const RasterVertex* vertex) {
        if (n < k_clip_list_size)
            out[n++] = vertex;
    };
    for (std::int32_t i = 0; in[i]; ++i) {
        const RasterVertex* p = in[i];
        const RasterVertex* q = in[i + 1] ? in[i + 1] : in[0];
        const bool p_out = outside(*p);
        const bool q_out = outside(*q);
        if (!p_out)
            emit(p);
        if (p_out == q_out)
            continue;
        if (RasterVertex* made = pool.take()) {
            if (p_out)
                cut_at_<Coordinate>(*made, *q, *p, bound);
            else
                cut_at_<Coordinate>(*made, *p, *q, bound);
            emit(made);
        }
    }
    out[n] = nullptr;
    return n;
}

} // namespace

void cut_edge_x(RasterVertex& cut, const RasterVertex& inside, const RasterVertex& outside,
                float line) {
    cut_at_<&RasterVertex::x>(cut, inside, outside, line);
}

void cut_edge_y(RasterVertex& cut, const RasterVertex& inside, const RasterVertex& outside,
                float line) {
    cut_at_<&RasterVertex::y>(cut, inside, outside, line);
}

std::int32_t clip_left(const RasterVertex* const* in, const RasterVertex** out, float bound,
                       ClipVertexPool& pool) {
    return clip_line_<&RasterVertex::x, true>(in, out, bound, pool);
}

std::int32_t clip_right(const RasterVertex* const* in, const RasterVertex** out, float bound,
                        ClipVertexPool& pool) {
    return clip_line_<&RasterVertex::x, false>(in, out, bound, pool);
}

std::int32_t clip_top(const RasterVertex* const* in, const RasterVertex** out, float bound,
                      ClipVertexPool& pool) {
    return clip_line_<&RasterVertex::y, true>(in, out, bound, pool);
}

std::int32_t clip_bottom(const RasterVertex* const* in, const RasterVertex** out, float bound,
                         ClipVertexPool& pool) {
    return clip_line_<&RasterVertex::y, false>(in, out, bound, pool);
}

std::int32_t clip_triangle(const RasterVertex** out, const RasterVertex* const* in, float xmin,
                           float xmax, float ymin, float ymax, ClipVertexPool& pool) {
    // The stages alternate between a list of the clipper's own and out, ending in out.
    const RasterVertex* own[k_clip_list_size + 1];
    out[0] = nullptr;
    if (clip_left(in, own, xmin, pool) < 3 || clip_right(own, out, xmax, pool) < 3 ||
        clip_top(out, own, ymin, pool) < 3) {
        out[0] = nullptr;
        return 0;
    }
    return clip_bottom(own, out, ymax, pool);
}

} // namespace Lumo
