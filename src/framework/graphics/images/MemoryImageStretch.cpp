// The memory image's resampling blits: the bilinear rotated and sub-pixel blit, the
// nearest-sample fast stretch and the smooth area-averaging stretch.
#include "framework/graphics/images/ImageServices.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/graphics/images/kernels/scalar_pixels.h"
#include "framework/graphics/images/pixel_blend.h"
#include "framework/graphics/images/smooth_stretch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace Lumo {

using namespace pixels;

// Cuts dest_rect to the clip and the source by the same share, in doubles, so clipping does not
// shift what is drawn. Source 0 to 100 onto x 10 to 210 has sx 0.5; clipped to 60 to 160, the
// mapped source starts at 25 and is 50 wide. False means there is nothing to draw, though
// clipped_dest may be set even then.
bool MemoryImage::map_stretch_rect(const Rect& source_rect, const Rect& clip, const Rect& dest_rect,
                                   DoubleRect& mapped_source, Rect& clipped_dest) {
    if (dest_rect.m_width <= 0 || dest_rect.m_height <= 0)
        return false;
    clipped_dest = dest_rect.intersection(clip);
    const double sx = double(source_rect.m_width) / dest_rect.m_width;
    const double sy = double(source_rect.m_height) / dest_rect.m_height;
    mapped_source =
        DoubleRect(source_rect.m_x + (clipped_dest.m_x - dest_rect.m_x) * sx,
                   source_rect.m_y + (clipped_dest.m_y - dest_rect.m_y) * sy,
                   source_rect.m_width + (clipped_dest.m_width - dest_rect.m_width) * sx,
                   source_rect.m_height + (clipped_dest.m_height - dest_rect.m_height) * sy);
    return mapped_source.m_width > 0 && mapped_source.m_height > 0;
}

bool MemoryImage::map_stretch_rect_mirror(const Rect& source_rect, const Rect& clip,
                                          const Rect& dest_rect, DoubleRect& mapped_source,
                                          Rect& clipped_dest) {
    if (!map_stretch_rect(source_rect, clip, dest_rect, mapped_source, clipped_dest))
        return false;
    const double sx = double(source_rect.m_width) / dest_rect.m_width;
    mapped_source.m_x =
        source_rect.m_x +
        ((dest_rect.m_x + dest_rect.m_width) - (clipped_dest.m_x + clipped_dest.m_width)) * sx;
    return true;
}

// Turns the corners of a box about the centre, which is relative to the box's top left corner,
// moves them by (x, y) and gives the surrounding rectangle, cut to the clip. A turn of pi / 2
// about (0, 0) takes a box 4 wide and 2 high to x 0 to 2 and y -4 to 0: with y pointing down, a
// positive angle turns counter-clockwise.
bool MemoryImage::rotated_bounds(float x, float y, std::int32_t width, std::int32_t height,
                                 const Rect& clip, double angle, DoubleRect& box, float centre_x,
                                 float centre_y) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double corners[4][2] = {
        {0, 0}, {double(width), 0}, {double(width), double(height)}, {0, double(height)}};
    // These start values lie beyond the corners only while coordinates stay within ten million
    // either way.
    double left = 10000000, top = 10000000, right = -10000000, bottom = -10000000;
    for (const auto& corner : corners) {
        const double dx = corner[0] - centre_x;
        const double dy = corner[1] - centre_y;
        const double px = centre_x + dx * c + dy * s + x;
        const double py = centre_y + dy * c - dx * s + y;
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    box = DoubleRect(left, top, right - left, bottom - top)
              .intersection(DoubleRect(clip.m_x, clip.m_y, clip.m_width, clip.m_height));
    return box.m_width > 0 && box.m_height > 0;
}

void MemoryImage::blit_f(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                         const Color& color, std::int32_t mode) {
    // Angle 0 makes each pixel to the right exactly one source column, so a white mode 0 blit of
    // pixel words can use the unturned kernel.
    blit_rotated(source, x, y, source_rect, clip, color, mode, 0, 0, 0);
}

// Goes over the pixels of the turned box and maps each back to the source, where it mixes a 2x2
// neighbourhood. E is the source row and F the source column, both in 16.16 fixed point and
// relative to rect; one pixel to the right adds D to E and C to F.
void MemoryImage::blit_rotated(Image* source, float x, float y, const Rect& source_rect,
                               const Rect& clip, const Color& color, std::int32_t mode,
                               double angle, float centre_x, float centre_y) {
    Rect rect = source_rect;
    MemoryImage* memory = memory_source(source, rect);
    if (!memory)
        return;
    const Source src = read_source(memory);
    // Samples must stay inside the source image, writes inside this one.
    if (rect.intersection(Rect(0, 0, src.width, src.height)) != rect)
        return;
    DoubleRect box;
    if (!rotated_bounds(x, y, rect.m_width, rect.m_height,
                        clip.intersection(Rect(0, 0, m_width, m_height)), angle, box, centre_x,
                        centre_y))
        return;
    std::uint32_t* bits = GetBits();
    const double cos_a = std::cos(angle);
    const double sin_a = std::sin(angle);
    const auto C = static_cast<std::int64_t>(cos_a * 65536);
    const auto D = static_cast<std::int64_t>(sin_a * 65536);
    const std::int64_t w = rect.m_width;
    const std::int64_t h = rect.m_height;
    const auto x0 = static_cast<std::int32_t>(box.m_x);
    const auto y0 = static_cast<std::int32_t>(box.m_y);
    const auto last = static_cast<std::int64_t>(box.m_width - 1);
    const std::uint8_t* table = image_services().saturation_table();
    const auto ca = static_cast<std::uint32_t>(color.m_alpha);
    const std::uint32_t cc[3] = {static_cast<std::uint32_t>(color.m_red),
                                 static_cast<std::uint32_t>(color.m_green),
                                 static_cast<std::uint32_t>(color.m_blue)};
    const bool white = is_white(color.m_red, color.m_green, color.m_blue, color.m_alpha);
    // The additive mode's weights of the colour, the same for every pixel.
    const std::uint32_t added[3] = {ca * cc[0] / 255, ca * cc[1] / 255, ca * cc[2] / 255};
    const int shifts[3] = {16, 8, 0};
    // The white normal blit of plain pixels goes by the row kernels; indices of each slice's
    // neighbourhoods must fit their 32 bits.
    const pixel_kernels::Kernels& kernels = pixel_kernels::kernels();
    const bool row_kernel = white && mode == 0 && !src.indices &&
                            std::int64_t{src.width} * (src.height + 1) < INT32_MAX;
    constexpr std::int32_t k_slice = 256;
    std::int32_t slice_index[k_slice];
    std::uint32_t slice_fx[k_slice];
    std::uint32_t slice_fy[k_slice];

    with_reader(src, [&](auto read) {
        for (std::int32_t i = 0; i < box.m_height; ++i) {
            const std::int32_t row = y0 + i;
            if (row < 0 || row >= m_height)
                continue;
            // The pixel's offset from the turning centre, to which the next lines apply the
            // reverse of the turn in rotated_bounds. E and F start anew for each row, so the
            // rounding of C and D does not build up down the image.
            const float dx = static_cast<float>(x0) - centre_x - x;
            const float dy = static_cast<float>(row) - centre_y - y;
            auto E = static_cast<std::int64_t>((centre_y + cos_a * dy + sin_a * dx) * 65536);
            auto F = static_cast<std::int64_t>((centre_x + cos_a * dx - sin_a * dy) * 65536);
            std::int64_t first = 0;
            std::int64_t end = last;
            // Narrow the columns so that every 2x2 neighbourhood lies inside the source.
            if (C < 0) {
                // Starting left of the source and moving further left, this row never meets it.
                // The other tests that skip a row follow the same thought for their direction.
                if (F < 0)
                    continue;
                first = std::max<std::int64_t>(0, (w * 65536 - F - 0x27FFF) / C);
                end = std::min(end, (0x7FFF - F) / C);
            } else if (C == 0) {
                // The source column stays the same along the whole row, so the row is in or out as
                // one, and nothing is divided by C.
                if (F < 0 || F >= (w - 1) * 65536)
                    continue;
            } else {
                if ((F >> 16) >= w - 1)
                    continue;
                first = (0x10000 - F) / C;
                if (first < 1)
                    first = 0;
                // The last column must leave room for its right neighbour. With w 10, C 0x10000
                // and F 0x8000 this gives 524289 / 65536 = 8, which reads columns 8 and 9.
                end = std::min(end, (w * 65536 - F - 98303) / C);
            }
            if (D < 0) {
                if (E < 0)
                    continue;
                first = std::max(first, (h * 65536 - E - 0x27FFF) / D);
                // Source rows run down towards 0 here: E at 3.5 rows and D of minus one row give
                // 3, where E is still half a row.
                end = std::min(end, -E / D);
            } else if (D == 0) {
                if (E < 0 || E >= (h - 1) * 65536)
                    continue;
            } else {
                if ((E >> 16) >= h - 1)
                    continue;
                first = std::max(first, (0x10000 - E) / D);
                end = std::min(end, (h * 65536 - E - 98303) / D);
            }
            // Columns outside this image are not written.
            first = std::max<std::int64_t>(first, -x0);
            end = std::min<std::int64_t>(end, std::int64_t{m_width} - 1 - x0);
            if (first > end)
                continue;
            E += first * D;
            F += first * C;
            std::uint32_t* out = bits + std::int64_t{row} * m_width + x0;
            auto index_of = [&](std::int64_t e, std::int64_t f) {
                return (rect.m_y + (e >> 16)) * std::int64_t{src.width} + rect.m_x + (f >> 16);
            };
            // The lowest bit is forced on, so a fraction is never 0: 0 becomes 1 and 0x8000
            // becomes 0x8001.
            auto fraction = [](std::int64_t v) {
                return (static_cast<std::uint32_t>(v) & 0xFFFE) | 1;
            };
            if (row_kernel) {
                // The vector rows: unturned, the neighbourhoods follow each other along the row
                // with the same fractions; turned, a slice of positions at a time.
                if (C == 0x10000 && D == 0) {
                    kernels.shifted(out + first, src.bits + index_of(E, F), src.width, fraction(F),
                                    fraction(E), static_cast<std::int32_t>(end - first + 1));
                    continue;
                }
                // E and F run on from slice to slice, so the positions are the same as without
                // slices. The size test in row_kernel is what lets each index be narrowed to 32
                // bits.
                for (std::int64_t col = first; col <= end;) {
                    const auto count =
                        static_cast<std::int32_t>(std::min<std::int64_t>(k_slice, end - col + 1));
                    for (std::int32_t j = 0; j < count; ++j, E += D, F += C) {
                        slice_index[j] = static_cast<std::int32_t>(index_of(E, F));
                        slice_fx[j] = fraction(F);
                        slice_fy[j] = fraction(E);
                    }
                    kernels.rotated(out + col, src.bits, src.width, slice_index, slice_fx, slice_fy,
                                    count);
                    col += count;
                }
                continue;
            }
            // Palettized sources, colours other than white and the additive mode are done here, a
            // pixel at a time.
            for (std::int64_t col = first; col <= end; ++col, E += D, F += C) {
                const std::int64_t index = index_of(E, F);
                const std::uint32_t p[4] = {read(index), read(index + 1), read(index + src.width),
                                            read(index + src.width + 1)};
                const std::uint32_t fx = fraction(F);
                const std::uint32_t fy = fraction(E);
                std::uint32_t wt[4];
                pixel_kernels::scalar::rotated_weights(p, fx, fy, wt);
                std::uint32_t& d = out[col];
                // Any mode but 0 adds here, whereas blit draws only modes 0 and 1. The target
                // pixel keeps its alpha.
                if (mode != 0) {
                    std::uint32_t result = d & 0xFF000000;
                    for (int c = 0; c < 3; ++c) {
                        std::uint32_t sum = 0;
                        for (int n = 0; n < 4; ++n)
                            sum += channel(p[n], shifts[c]) * wt[n];
                        std::uint32_t add;
                        if (white) {
                            add = sum >> 8;
                        } else {
                            // Red alone loses the low 8 bits of its sum first, which can make it
                            // one less than green or blue from the same sum: with a weight of 200,
                            // 33279 gives 101, but cut to 33024 it gives 100.
                            if (c == 0)
                                sum &= ~0xFFu;
                            add = (added[c] * sum) >> 16;
                        }
                        result |= std::uint32_t{table[channel(d, shifts[c]) + add]} << shifts[c];
                    }
                    d = result;
                    continue;
                }
                // The colour's alpha thins the four weights before the pixel is mixed: 64 at alpha
                // 128 becomes 32.
                if (!white)
                    for (auto& weight : wt)
                        weight = ca * weight >> 8;
                d = pixel_kernels::scalar::rotated_over(d, p, wt, white, cc);
            }
        }
    });
    bits_changed();
}

// The clip is narrowed to this image before the mapping, so both stretches can write to dest
// without testing it again. The fast way draws only for a white colour; the smooth way takes no
// colour, and the unnamed mode is not used.
void MemoryImage::blit_stretched(Image* source, const Rect& dest_rect, const Rect& source_rect,
                                 const Rect& clip, const Color& color, std::int32_t,
                                 bool fast_stretch) {
    Rect rect = source_rect;
    MemoryImage* memory = memory_source(source, rect);
    if (!memory)
        return;
    DoubleRect mapped;
    Rect dest;
    if (!map_stretch_rect(rect, clip.intersection(Rect(0, 0, m_width, m_height)), dest_rect, mapped,
                          dest))
        return;
    if (dest.m_width <= 0 || dest.m_height <= 0)
        return;
    if (fast_stretch) {
        if (is_white(color.m_red, color.m_green, color.m_blue, color.m_alpha))
            fast_stretch_(memory, mapped, dest);
        return;
    }
    smooth_stretch(memory, mapped, dest);
}

// Takes for each target pixel the source pixel at its truncated position. dest must lie inside
// this image, as it is not tested here.
void MemoryImage::fast_stretch_(MemoryImage* source, const DoubleRect& rect, const Rect& dest) {
    const Source src = read_source(source);
    std::uint32_t* bits = GetBits();
    const double step_x = rect.m_width / dest.m_width;
    const double step_y = rect.m_height / dest.m_height;
    // Each row's samples are gathered a slice at a time and blended by the row kernel; samples
    // outside the source leave their pixel alone.
    const pixel_kernels::BlendRow blend_row = pixel_kernels::kernels().blend;
    // Every row samples the same columns: found once, -1 outside the source.
    std::vector<std::int32_t> columns(static_cast<std::size_t>(std::max(dest.m_width, 0)));
    double sx = rect.m_x;
    bool all_inside = true;
    // Stretching 4 columns to 8 has step_x 0.5 and gives columns 0, 0, 1, 1, 2, 2, 3, 3.
    // Truncation goes towards zero, so a position of -0.5 still counts as column 0.
    for (std::int32_t& column : columns) {
        const auto source_col = static_cast<std::int64_t>(sx);
        column =
            source_col < 0 || source_col >= src.width ? -1 : static_cast<std::int32_t>(source_col);
        all_inside = all_inside && column >= 0;
        sx += step_x;
    }
    constexpr std::int32_t k_slice = 256;
    std::uint32_t samples[k_slice];
    with_reader(src, [&](auto read) {
        double sy = rect.m_y;
        // sy moves on in the loop header, so a row skipped below still takes its step.
        for (std::int32_t row = 0; row < dest.m_height; ++row, sy += step_y) {
            const auto source_row = static_cast<std::int64_t>(sy);
            if (source_row < 0 || source_row >= src.height)
                continue;
            std::uint32_t* out = bits + std::int64_t{dest.m_y + row} * m_width + dest.m_x;
            const std::int64_t first = source_row * src.width;
            for (std::int32_t col = 0; col < dest.m_width; col += k_slice) {
                const std::int32_t count = std::min(k_slice, dest.m_width - col);
                const std::int32_t* at = columns.data() + col;
                // Mostly every column is inside: no test per pixel then.
                if (all_inside)
                    for (std::int32_t i = 0; i < count; ++i)
                        samples[i] = read(first + at[i]);
                else
                    for (std::int32_t i = 0; i < count; ++i)
                        samples[i] = at[i] < 0 ? 0 : read(first + at[i]);
                blend_row(out + col, samples, count);
            }
        }
    });
    bits_changed();
}

namespace {

// Spreads source item i over the cells it covers (shrinking): position
// i·scale + start·scale + 1, weights out of unit.
template <class Add>
void spread(std::int64_t i, double scale, double start, std::uint32_t unit, std::int64_t cells,
            Add&& add) {
    // An item is scale cells long, at most 1 here, so it touches one cell or two. The + 1 leaves
    // cell 0 for what falls before the first output pixel. With scale 0.5, start 0 and unit 257,
    // item 0 gives 128 to cell 1; item 1 runs from 1.5 to 2 and gives 128 to cell 1 and 0 to cell
    // 2.
    const double z = i * scale + start * scale + 1;
    const auto first = static_cast<std::int64_t>(z);
    const auto next = static_cast<std::int64_t>(z + scale);
    auto put = [&](std::int64_t cell, std::uint32_t weight) {
        if (cell >= 0 && cell < cells)
            add(cell, weight);
    };
    if (first == next) {
        put(first, static_cast<std::uint32_t>(scale * unit));
    } else {
        put(first, static_cast<std::uint32_t>((next - z) * unit));
        put(next, static_cast<std::uint32_t>((z + scale - next) * unit));
    }
}

// What an output row adds of which source row.
struct Share {
    std::int64_t target; // cell row: output row + 1
    std::int64_t row;    // source row
    std::uint32_t weight;
};

} // namespace

// Works in two passes. A source row is first weighed across into 16-bit sums, one cell for an
// output pixel; then the source rows that an output row needs go with their vertical weights to a
// kernel that writes the row given by out. out is called once for each row, top to bottom. False
// means the rectangle has no column or no row inside the source, and out was not called.
bool smooth_stretch_rows(MemoryImage* source, const DoubleRect& rect, std::int32_t width,
                         std::int32_t height,
                         const std::function<std::uint32_t*(std::int32_t)>& out,
                         bool onto_surface) {
    const Source src = read_source(source);
    // The part of the source that is read: a rectangle from 2.5 that is 4 wide starts at column 2
    // and has ceil(4.5) = 5 columns, 2 to 6. Parts outside the source are cut.
    const auto o = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(rect.m_x)));
    const auto t = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(rect.m_y)));
    const std::int64_t columns = std::min<std::int64_t>(
        static_cast<std::int64_t>(std::ceil(rect.m_width + rect.m_x - o)), src.width - o);
    const std::int64_t rows = std::min<std::int64_t>(
        static_cast<std::int64_t>(std::ceil(rect.m_height + rect.m_y - t)), src.height - t);
    if (columns <= 0 || rows <= 0)
        return false;
    const pixel_kernels::Kernels& kernels = pixel_kernels::kernels();
    // Cells of four sums (blue, green, red, alpha), width + 4 to a row; output pixel j
    // reads cell j + 1. The horizontal weights of a cell total at most 257, so a cell's sums
    // fit 16 bits.
    const std::int64_t stride = width + 4;
    const auto sums_per_row = static_cast<std::size_t>(4 * stride);

    // The buffers stay with the thread between calls: the source rows after the horizontal pass
    // that the current output row reads, and the column taps.
    struct Buffers {
        std::vector<std::uint16_t> across;   // slots of sums_per_row
        std::vector<std::uint32_t> shrunk;   // shrinking: one row's 32-bit sums
        std::vector<std::uint32_t> long_run; // an output row's sums over a long run of rows
        std::vector<std::uint32_t> words;    // a palettized source row as words
        std::vector<std::int32_t> first_column, second_column; // enlarging: the cells' columns
        std::vector<std::uint32_t> weights;                    // and their weight pairs
        std::vector<Share> shares;
        std::vector<std::int64_t> slot_row;       // the source row in each slot
        std::vector<const std::uint16_t*> inputs; // an output row's source rows
        std::vector<std::uint32_t> input_weights; // and their weights
        std::vector<std::int64_t> cell_of;        // shrinking: each column's two cells
        std::vector<std::uint32_t> weight_of;     // and their weights
    };
    // The buffers keep their memory between calls. out runs while they are in use, so it must not
    // start another smooth stretch on the same thread.
    thread_local Buffers buffers;

    // The horizontal taps, the same for every row, weights out of 257.
    const bool shrinking = width <= rect.m_width;
    if (shrinking) {
        const double scale = width / rect.m_width;
        // -1 marks no cell: a column that falls into a single cell leaves its second entry so.
        buffers.cell_of.assign(static_cast<std::size_t>(2 * columns), -1);
        buffers.weight_of.assign(static_cast<std::size_t>(2 * columns), 0);
        buffers.shrunk.resize(sums_per_row);
        for (std::int64_t i = 0; i < columns; ++i) {
            int k = 0;
            // The start is how far the first column begins before the rectangle. From 2.5 at scale
            // 0.5, column 2 runs from 0.75 to 1.25: 64 goes to cell 0, which is not read, and 64
            // to cell 1, so half of the column counts.
            spread(i, scale, double(o) - rect.m_x, 257, stride,
                   [&](std::int64_t cell, std::uint32_t weight) {
                       buffers.cell_of[static_cast<std::size_t>(2 * i + k)] = cell;
                       buffers.weight_of[static_cast<std::size_t>(2 * i + k)] = weight;
                       ++k;
                   });
        }
    } else {
        // The first and last output pixels meet the first and last columns: 4 columns onto 7
        // pixels step by 0.5, from 0 to 3. A width of 1 would divide by zero, hence its own case.
        const double step = width == 1 ? rect.m_width : (rect.m_width - 1) / (width - 1);
        // Clamped to the last used column: enlarging must not sample past the source.
        const std::int64_t last_column = o + columns - 1;
        const auto cells = static_cast<std::size_t>(width + 2); // cells 1 to width + 2
        buffers.first_column.resize(cells);
        buffers.second_column.resize(cells);
        buffers.weights.resize(cells);
        for (std::size_t n = 0; n < cells; ++n) {
            const double position = rect.m_x + double(n) * step;
            const auto left = static_cast<std::int64_t>(position);
            const auto v = static_cast<std::uint32_t>((1 - (position - left)) * 257);
            buffers.first_column[n] = static_cast<std::int32_t>(std::clamp(left, o, last_column));
            buffers.second_column[n] =
                static_cast<std::int32_t>(std::clamp(left + 1, o, last_column));
            // Both weights travel in one word, the left column's in the low half. At position 2.5
            // they are 128 and 129, and they always total 257.
            buffers.weights[n] = v | (257 - v) << 16;
        }
    }

    // Vertical pass, weights out of 256: what each output row adds of which source row; only
    // the rows that are drawn are kept.
    std::vector<Share>& shares = buffers.shares;
    shares.clear();
    // Targets are output rows plus 1, as with the cells. Rows above and below the output are
    // dropped here, so the loops may produce them freely.
    auto add_row = [&](std::int64_t target, std::int64_t source_row, std::uint32_t weight) {
        if (target >= 1 && target <= height)
            shares.push_back({target, source_row, weight});
    };
    const std::int64_t cell_rows = height + 4;
    if (height <= rect.m_height) {
        const double scale = height / rect.m_height;
        for (std::int64_t r = 0; r < rows; ++r)
            spread(r, scale, double(t) - rect.m_y, 256, cell_rows,
                   [&](std::int64_t cell, std::uint32_t weight) { add_row(cell, r, weight); });
    } else {
        const double step = height == 1 ? rect.m_height : (rect.m_height - 1) / (height - 1);
        for (std::int64_t i = 1; i <= height + 2; ++i) {
            const double position = (rect.m_y - std::floor(rect.m_y)) + (i - 1) * step;
            const auto upper = static_cast<std::int64_t>(position);
            const auto v = static_cast<std::uint32_t>((1 - (position - upper)) * 256);
            // Past the last source row both shares name that row, and their weights still total
            // 256. At position 2.25, rows 2 and 3 get 192 and 64.
            add_row(i, std::min(upper, rows - 1), v);
            add_row(i, std::min(upper + 1, rows - 1), 256 - v);
        }
    }
    // The drawing loop reads the shares as one unbroken group for each target, so they must be in
    // target order; a stable sort leaves the source rows within a group as they were added.
    std::stable_sort(shares.begin(), shares.end(),
                     [](const Share& a, const Share& b) { return a.target < b.target; });

    // An output row reads a run of consecutive source rows: with a slot for each row of the
    // longest run, row r kept in slot r % slots, every row of a run is there at once. Runs
    // longer than k_held_rows (a steep shrink) are summed a row at a time instead, so the slots
    // stay few.
    constexpr std::int64_t k_held_rows = 16;
    std::int64_t slots = 1;
    // Finds the widest span of source rows in a group. Rows 7 to 9 need 3 slots and sit in slots
    // 1, 2 and 0, so none pushes out another.
    for (auto a = shares.begin(); a != shares.end();) {
        auto b = a;
        std::int64_t low = a->row, high = a->row;
        for (; b != shares.end() && b->target == a->target; ++b) {
            low = std::min(low, b->row);
            high = std::max(high, b->row);
        }
        slots = std::max(slots, high - low + 1);
        a = b;
    }
    slots = std::min(slots, k_held_rows);
    buffers.across.resize(static_cast<std::size_t>(slots) * sums_per_row);
    std::vector<std::int64_t>& slot_row = buffers.slot_row;
    // The line buffer may still hold rows from an earlier call, perhaps of another source, so each
    // slot is marked empty.
    slot_row.assign(static_cast<std::size_t>(slots), -1);

    with_reader(src, [&](auto read) {
        // Horizontal pass of one source row.
        auto horizontal = [&](std::int64_t r) -> const std::uint16_t* {
            // A row is weighed only if its slot holds another one, as neighbouring output rows
            // often share source rows. The returned pointer is good until a different row with the
            // same remainder by slots is asked for.
            const auto slot = static_cast<std::size_t>(r % slots);
            std::uint16_t* line = buffers.across.data() + slot * sums_per_row;
            if (slot_row[slot] == r)
                return line;
            slot_row[slot] = r;
            const std::int64_t from = (t + r) * src.width;
            if (shrinking) {
                std::uint32_t* sums = buffers.shrunk.data();
                std::fill(sums, sums + sums_per_row, 0u);
                for (std::int64_t i = 0; i < columns; ++i) {
                    const std::uint32_t word = read(from + o + i);
                    for (int k = 0; k < 2; ++k) {
                        const std::int64_t cell =
                            buffers.cell_of[static_cast<std::size_t>(2 * i + k)];
                        if (cell < 0)
                            continue;
                        const std::uint32_t weight =
                            buffers.weight_of[static_cast<std::size_t>(2 * i + k)];
                        for (int c = 0; c < 4; ++c)
                            sums[4 * cell + c] += ((word >> (8 * c)) & 0xFF) * weight;
                    }
                }
                // A full cell reaches 255 * 257 = 65535, just what 16 bits hold; the min keeps a
                // greater sum from wrapping round to a small value.
                for (std::size_t n = 0; n < sums_per_row; ++n)
                    line[n] = static_cast<std::uint16_t>(std::min<std::uint32_t>(sums[n], 0xFFFF));
            } else {
                const std::size_t cells = buffers.first_column.size();
                // A palettized source has no pixel words: its row goes through the row buffer,
                // and only a source with words is addressed by offset.
                const std::uint32_t* words = nullptr;
                if (src.indices) {
                    // The column indices count from the start of the source row, so the whole row
                    // is turned into words, not just the used part.
                    buffers.words.resize(static_cast<std::size_t>(src.width));
                    for (std::int32_t i = 0; i < src.width; ++i)
                        buffers.words[static_cast<std::size_t>(i)] = read(from + i);
                    words = buffers.words.data();
                } else {
                    words = src.bits + from;
                }
                // weigh_pairs fills cells 1 to width + 2, so the cells on both sides are cleared
                // of what an earlier row left in the slot.
                std::fill(line, line + 4, std::uint16_t{0});
                std::fill(line + 4 * (cells + 1), line + sums_per_row, std::uint16_t{0});
                kernels.weigh_pairs(line + 4, words, buffers.first_column.data(),
                                    buffers.second_column.data(), buffers.weights.data(),
                                    static_cast<std::int32_t>(cells));
            }
            return line;
        };

        std::vector<const std::uint16_t*>& inputs = buffers.inputs;
        std::vector<std::uint32_t>& weights = buffers.input_weights;
        auto share = shares.begin();
        for (std::int32_t i = 0; i < height; ++i) {
            inputs.clear();
            weights.clear();
            std::uint32_t* target = out(i);
            // share passes through the sorted list once; from share up to end lies the group of
            // output row i, whose target is i + 1.
            auto end = share;
            while (end != shares.end() && end->target == i + 1)
                ++end;
            // A group longer than the slots cannot have all its rows there at once, so each row is
            // added up before a later one may overwrite it. The totals stay in range: the weights
            // sum to at most 256, and 65535 * 256 fits 32 bits.
            if (end - share > k_held_rows) {
                std::vector<std::uint32_t>& sums = buffers.long_run;
                const auto count = static_cast<std::size_t>(4 * width);
                sums.assign(count, 0);
                for (; share != end; ++share) {
                    const std::uint16_t* line = horizontal(share->row) + 4;
                    for (std::size_t n = 0; n < count; ++n)
                        sums[n] += share->weight * line[n];
                }
                const auto pixel = onto_surface ? pixel_kernels::scalar::surface_smooth_pixel
                                                : pixel_kernels::scalar::smooth_pixel;
                for (std::int32_t j = 0; j < width; ++j)
                    target[j] = pixel(target[j], sums.data() + 4 * static_cast<std::size_t>(j));
            } else {
                for (; share != end; ++share) {
                    // The pointers are all used together after the loop, which works because a
                    // group this short has a slot for each of its rows.
                    inputs.push_back(horizontal(share->row) + 4);
                    weights.push_back(share->weight);
                }
                (onto_surface ? kernels.surface_smooth : kernels.smooth_row)(
                    target, inputs.data(), weights.data(), static_cast<std::int32_t>(inputs.size()),
                    width);
            }
        }
    });
    return true;
}

// dest must already lie inside this image, since the row pointers are built from it without a
// test; blit_stretched sees to that by clipping. bits_changed is called only when rows were drawn.
void MemoryImage::smooth_stretch(MemoryImage* source, const DoubleRect& rect, const Rect& dest) {
    std::uint32_t* bits = GetBits();
    if (smooth_stretch_rows(
            source, rect, dest.m_width, dest.m_height,
            [&](std::int32_t i) { return bits + std::int64_t{dest.m_y + i} * m_width + dest.m_x; },
            false))
        bits_changed();
}

} // namespace Lumo
