/*
 * Draws one triangle as a given table entry would, slowly and with plain arithmetic, so that its
 * pixels can be compared with another drawer's. reference_draw sorts the corners, follows the long
 * edge from top to bottom and pairs it first with the upper short edge, then with the lower one.
 * Each covered pixel's interpolated attributes go to the pixel step of the destination's width,
 * and the 32-bit steps call back into the two texel fetches here. Sums and slopes wrap to 32 bits
 * on purpose, because results are meant to match bit for bit.
 */
#include "reference_rasterizer.h"

#include <algorithm>
#include <array>

namespace raster_test {

namespace {

using Lumo::RasterFixedVertex;
using Lumo::RasterTexture;

// Divided by a 16.16 distance this gives a reciprocal; a 16.16 difference times it, shifted down
// by 32, is a 16.16 slope. A distance of 4.0 gives 2^30, and a difference of 1.0 then gives 2^46
// >> 32 = 0x4000, a quarter.
constexpr std::int64_t k_two_48 = std::int64_t{1} << 48;

// The low 32 bits of a value, read as a signed number: every 32-bit step wraps.
std::int32_t low32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// A 64-bit product of which only the low 64 bits are kept.
std::int64_t product64(std::int64_t a, std::int64_t b) {
    // Multiplied as unsigned because a tiny distance makes the reciprocal huge, and signed
    // overflow would be undefined.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// The first whole number at or after a 16.16 value: (p + 0xFFFF) >> 16 in 32 bits.
std::int32_t first_whole(std::int32_t p) {
    // 0x8000 gives 1, 0x10000 also gives 1, and -0x8000 gives 0.
    return low32(std::int64_t{p} + 0xFFFF) >> 16;
}

// The numbering follows ReferenceValues, so index k means the same attribute in every six-element
// array below.
std::int32_t attribute(const RasterFixedVertex& vertex, int k) {
    switch (k) {
    case 0:
        return vertex.a;
    case 1:
        return vertex.r;
    case 2:
        return vertex.g;
    case 3:
        return vertex.b;
    case 4:
        return vertex.u;
    default:
        return vertex.v;
    }
}

// A 32-bit 16.16 value moved by dist along step: the product exact, the sum wrapping.
std::int32_t moved(std::int32_t base, std::int32_t dist, std::int32_t step) {
    // The shift rounds down, also for negative products. A dist of 0x8000 along a step of 0x20000
    // adds 0x10000.
    return low32(((std::int64_t{dist} * step) >> 16) + base);
}

} // namespace

ReferenceFamily reference_family(int index) {
    const int block = index & 0x60;
    const int entry = index & 0x1F;
    return block < 0x40 ? reference_family_32(block, entry) : reference_family_16(block, entry);
}

std::uint32_t reference_nearest(std::int32_t u, std::int32_t v, const RasterTexture& texture) {
    // Shifted as unsigned, so a negative coordinate becomes a large column or row: -0x10000 gives
    // 65535.
    const std::uint32_t column = static_cast<std::uint32_t>(u) >> 16;
    const std::uint32_t row = static_cast<std::uint32_t>(v) >> 16;
    const std::uint32_t index = row * static_cast<std::uint32_t>(texture.width) + column;
    // Only the final index is bounded, so a column past the width reads on into the next row.
    if (index >= static_cast<std::uint32_t>(texture.size))
        return 0;
    return texture.bits[index];
}

std::uint32_t reference_bilinear(std::int32_t u, std::int32_t v, const RasterTexture& texture) {
    // Texel centres lie at halves; after this shift a centre has fraction 0 and its own texel as
    // first tap.
    const std::int32_t su = low32(std::int64_t{u} - 0x8000);
    const std::int32_t sv = low32(std::int64_t{v} - 0x8000);
    const std::int32_t fu = su & ~0xFFFF;
    const std::int32_t fv = sv & ~0xFFFF;
    const std::int32_t first = low32(std::int64_t{fv >> 16} * texture.width + (fu >> 16));
    const std::int32_t offsets[4] = {0, 1, texture.width, texture.width + 1};
    // Forced odd, a weight runs from 1 to 0xFFFF, so neither it nor its complement is 0 and the
    // products fit 32 bits. At a texel centre both are 1: the first area is 0xFFFE and the others
    // 0.
    const std::uint32_t ex = (static_cast<std::uint32_t>(su - fu) & 0xFFFE) + 1;
    const std::uint32_t ey = (static_cast<std::uint32_t>(sv - fv) & 0xFFFE) + 1;
    const std::uint32_t area[4] = {((0x10000 - ex) * (0x10000 - ey)) >> 16,
                                   ((0x10000 - ey) * ex) >> 16, ((0x10000 - ex) * ey) >> 16,
                                   (ex * ey) >> 16};
    std::uint32_t red = 0, green = 0, blue = 0, weights = 0;
    for (int tap = 0; tap < 4; ++tap) {
        // A negative index turns into a huge unsigned one, so the single bound rejects both ends,
        // tap by tap.
        const auto index = static_cast<std::uint32_t>(low32(std::int64_t{first} + offsets[tap]));
        const std::uint32_t texel =
            index < static_cast<std::uint32_t>(texture.size) ? texture.bits[index] : 0;
        // Alpha 255 under area 0xFFFE weighs 254. The four weights sum to at most 255, which keeps
        // the red sum within 32 bits.
        const std::uint32_t w = ((texel >> 24) * area[tap]) >> 16;
        red += (texel & 0xFF0000) * w;
        green += (texel & 0xFF00) * w;
        blue += (texel & 0xFF) * w;
        weights += w;
    }
    // The colour comes out premultiplied, with the summed weights as alpha; the masks drop
    // fraction bits that would spill into the channel below.
    return (weights & 0xFF) << 24 | ((red >> 8) & 0xFF0000) | ((green >> 8) & 0xFF00) |
           ((blue >> 8) & 0xFF);
}

bool reference_draw(int index, const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                    const RasterTexture& texture, const Lumo::RasterColor& color) {
    const ReferenceFamily family = reference_family(index);
    if (family == ReferenceFamily::unknown)
        return false;
    const int block = index & 0x60;
    const int entry = index & 0x1F;
    const bool wide = block < 0x40;
    const std::size_t pixel_size = wide ? 4 : 2;
    // A pitch that is not a whole number of pixels loses its odd bytes: 81 bytes of 16-bit pixels
    // are rows of 40.
    const std::uint64_t row_pixels = static_cast<std::uint32_t>(pitch) / pixel_size;

    // Vertex colours without texture under a draw colour: each vertex's channels scaled by the
    // colour once, X * k >> 8 unsigned, on copies, before the walk.
    RasterFixedVertex scaled[3] = {triangle[0], triangle[1], triangle[2]};
    if ((entry & 0x16) == 0x06) {
        auto scale = [](std::int32_t x, std::int32_t k) {
            return static_cast<std::int32_t>(
                (static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(k)) >> 8);
        };
        for (RasterFixedVertex& v : scaled) {
            v.a = scale(v.a, color.alpha);
            v.r = scale(v.r, color.red);
            v.g = scale(v.g, color.green);
            v.b = scale(v.b, color.blue);
        }
    }

    // Sorted top to bottom; equal rows keep their given order.
    const RasterFixedVertex* p[3] = {&scaled[0], &scaled[1], &scaled[2]};
    if (p[0]->y > p[1]->y)
        std::swap(p[0], p[1]);
    if (p[1]->y > p[2]->y)
        std::swap(p[1], p[2]);
    if (p[0]->y > p[1]->y)
        std::swap(p[0], p[1]);
    const RasterFixedVertex& top = *p[0];
    const RasterFixedVertex& middle = *p[1];
    const RasterFixedVertex& bottom = *p[2];

    // Rows run from y0 up to but not including y2: corners from 0.5 to 4.5 give rows 1 to 4.
    const std::int32_t y0 = first_whole(top.y);
    const std::int32_t y2 = first_whole(bottom.y);
    // No row is crossed, which still counts as drawn. Past this point top.y and bottom.y differ,
    // so the division below cannot be by zero.
    if (y0 == y2)
        return true;
    const std::int32_t y1 = first_whole(middle.y);

    const std::int64_t long_recip = k_two_48 / low32(std::int64_t{bottom.y} - top.y);
    auto edge_slope = [](std::int32_t from, std::int32_t to, std::int64_t recip) {
        return low32(product64(low32(std::int64_t{to} - from), recip) >> 32);
    };
    const std::int32_t dx_long = edge_slope(top.x, bottom.x, long_recip);
    std::array<std::int32_t, 6> dk_long{};
    for (int k = 0; k < 6; ++k)
        dk_long[k] = edge_slope(attribute(top, k), attribute(bottom, k), long_recip);

    const std::int32_t dym = low32(std::int64_t{middle.y} - top.y);
    // Where the long edge passes the middle corner's height. Equality means a triangle without
    // width, and would make width_recip divide by zero.
    const std::int32_t xm = moved(top.x, dym, dx_long);
    if (middle.x == xm)
        return true;

    // The distance from the top corner down to the first row, under one pixel; the long edge's x
    // and attributes start there, not at the corner.
    const std::int32_t s = low32(std::int64_t{y0} * 65536 - top.y);
    std::int32_t x_long = moved(top.x, s, dx_long);
    std::array<std::int32_t, 6> k_long{};
    for (int k = 0; k < 6; ++k)
        k_long[k] = moved(attribute(top, k), s, dk_long[k]);

    // Signed: with the middle corner on the left both this and the attribute difference change
    // sign, so dk_dx is the change per column to the right either way.
    const std::int64_t width_recip = k_two_48 / low32(std::int64_t{middle.x} - xm);
    std::array<std::int32_t, 6> dk_dx{};
    for (int k = 0; k < 6; ++k) {
        const std::int64_t km = attribute(top, k) + ((std::int64_t{dym} * dk_long[k]) >> 16);
        dk_dx[k] = low32(product64(attribute(middle, k) - km, width_recip) >> 32);
    }

    // The columns of the bounding box, [ceil(min x), ceil(max x)).
    const std::int32_t box_left = first_whole(std::min({top.x, middle.x, bottom.x}));
    const std::int32_t box_right = first_whole(std::max({top.x, middle.x, bottom.x}));
    const bool long_on_left = xm < middle.x;
    auto* base = static_cast<std::uint8_t*>(dest);
    std::int32_t row = y0;

    // Advances row, x_long and k_long, which both halves share, so the upper half has to be drawn
    // first for the lower one to continue from it.
    auto draw_rows = [&](std::int32_t count, std::int32_t x_short, std::int32_t dx_short) {
        while (count-- > 0) {
            const std::int32_t left = long_on_left ? x_long : x_short;
            const std::int32_t right = long_on_left ? x_short : x_long;
            // Both ends round up, making the span half open: a pixel exactly on the left edge is
            // drawn, one on the right edge is not.
            const std::int32_t from = std::max(first_whole(left), box_left);
            const std::int32_t to = std::min(first_whole(right), box_right);
            // Measured from the long edge, whose attributes are the known ones; negative when that
            // edge is on the right.
            const std::int32_t d = low32(std::int64_t{from} * 65536 - x_long);
            std::array<std::int32_t, 6> k{};
            for (int i = 0; i < 6; ++i)
                k[i] = moved(k_long[i], d, dk_dx[i]);
            for (std::int32_t column = from; column < to; ++column) {
                const ReferenceValues at{k[0], k[1], k[2], k[3], k[4], k[5]};
                const std::int64_t offset =
                    std::int64_t{row} * static_cast<std::int64_t>(row_pixels) + column;
                std::uint8_t* pixel = base + offset * static_cast<std::int64_t>(pixel_size);
                if (family == ReferenceFamily::writes && wide)
                    reference_pixel_32(block, entry, *reinterpret_cast<std::uint32_t*>(pixel), at,
                                       texture, color);
                else if (family == ReferenceFamily::writes)
                    reference_pixel_16(block, entry, *reinterpret_cast<std::uint16_t*>(pixel), at,
                                       texture, color);
                // Adding the step gives exactly what moved would for the next column, since a
                // whole column adds a whole dk_dx.
                for (int i = 0; i < 6; ++i)
                    k[i] = low32(std::int64_t{k[i]} + dk_dx[i]);
            }
            x_long = low32(std::int64_t{x_long} + dx_long);
            x_short = low32(std::int64_t{x_short} + dx_short);
            for (int i = 0; i < 6; ++i)
                k_long[i] = low32(std::int64_t{k_long[i]} + dk_long[i]);
            ++row;
        }
    };
    // With a flat top, or no row above the middle corner, this half is skipped, which also keeps
    // dym from being a zero divisor.
    if (y1 != y0) {
        const std::int32_t dx_short = edge_slope(top.x, middle.x, k_two_48 / dym);
        draw_rows(y1 - y0, moved(top.x, s, dx_short), dx_short);
    }
    if (y2 != y1) {
        const std::int32_t dx_short =
            edge_slope(middle.x, bottom.x, k_two_48 / low32(std::int64_t{bottom.y} - middle.y));
        // The lower short edge starts at the middle corner, so its offset is taken from middle.y
        // instead of top.y.
        const std::int32_t s2 = low32(std::int64_t{y1} * 65536 - middle.y);
        draw_rows(y2 - y1, moved(middle.x, s2, dx_short), dx_short);
    }
    return true;
}

} // namespace raster_test
