// The memory image's fills, lines and plain, mirrored and additive blits.
#include "framework/graphics/images/ImageServices.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/graphics/images/pixel_blend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Lumo {

namespace pixels {

// Walks from a region up to the outermost image, adding each offset on the way. Both arguments
// change: source ends as the outermost parent and source_rect in its coordinates. A rectangle at
// (2, 3) in a region at (10, 5), itself in a region at (100, 0), becomes (112, 8); its size stays.
// The result is null when the outermost image is no MemoryImage, and the blits then draw nothing.
MemoryImage* memory_source(Image*& source, Rect& source_rect) {
    source->m_drawn = true;
    while (source->m_parent) {
        source_rect.m_x += source->m_region_x;
        source_rect.m_y += source->m_region_y;
        source = source->m_parent;
    }
    auto* memory = dynamic_cast<MemoryImage*>(source);
    if (memory)
        memory->m_drawn = true;
    return memory;
}

// The view borrows raw pointers from the image and owns nothing, so it must not outlive the
// image's buffers.
Source read_source(MemoryImage* source) {
    Source view;
    view.width = source->get_width();
    view.height = source->get_height();
    // Words win when they exist. Indices are used only while there are none, which lets a
    // palettized image be drawn without calling GetBits on it.
    if (!source->m_bits && source->m_palette && source->m_palette_indices) {
        view.indices = source->m_palette_indices.get();
        view.palette = source->m_palette.get();
    } else {
        view.bits = source->GetBits();
    }
    return view;
}

} // namespace pixels

using namespace pixels;

namespace {

// The part of a blit that lands on the image and reads inside the source; false when none. The
// destination moves with a source cut on the left (or, mirrored, on the right).
bool clip_blit(std::int32_t& x, std::int32_t& y, Rect& source_rect, const Source& source,
               std::int32_t width, std::int32_t height, bool mirror) {
    // First cut, against the source image. Even when the result is false, x, y and source_rect may
    // already have moved, so a caller must give up and not use them.
    const Rect inside = source_rect.intersection(Rect(0, 0, source.width, source.height));
    // With a source 8 wide and columns -3 to 6 asked for, inside is 0 to 6. Plain, the three
    // missing columns would have come first, so x moves by 3. Mirrored, they would have come last,
    // and (-3 + 10) - (0 + 7) leaves x alone.
    x += mirror ? (source_rect.m_x + source_rect.m_width) - (inside.m_x + inside.m_width)
                : inside.m_x - source_rect.m_x;
    y += inside.m_y - source_rect.m_y;
    source_rect = inside;
    const Rect dest = Rect(x, y, source_rect.m_width, source_rect.m_height)
                          .intersection(Rect(0, 0, width, height));
    if (dest.m_width <= 0 || dest.m_height <= 0)
        return false;
    source_rect.m_x += dest.m_x - x;
    source_rect.m_y += dest.m_y - y;
    source_rect.m_width = dest.m_width;
    source_rect.m_height = dest.m_height;
    x = dest.m_x;
    y = dest.m_y;
    return true;
}

// Walks the rows of a blit: row(destination, source, count) with the source in destination
// order. A plain source that is not mirrored is handed over in place; a palettized or mirrored
// one is read into a buffer a slice at a time.
template <class Row>
void for_each_row(std::uint32_t* bits, std::int32_t pitch, std::int32_t x, std::int32_t y,
                  const Rect& source_rect, const Source& source, bool mirror, Row&& row) {
    // A buffered row reaches the callback in slices of at most 256 pixels, so a callback must not
    // count on seeing a whole row.
    constexpr std::int32_t k_slice = 256;
    std::uint32_t buffer[k_slice];
    const std::int32_t width = source_rect.m_width;
    for (std::int32_t r = 0; r < source_rect.m_height; ++r) {
        std::uint32_t* dest = bits + std::int64_t{y + r} * pitch + x;
        const std::int64_t from =
            std::int64_t{source_rect.m_y + r} * source.width + source_rect.m_x;
        if (!source.indices && !mirror) {
            row(dest, source.bits + from, width);
            continue;
        }
        with_reader(source, [&](auto read) {
            // A row of 600 goes out as 256, 256 and 88 pixels. Mirrored, the first slice starts at
            // column 599 of the rectangle and walks down, and the second starts at 343, so the
            // slices join up.
            for (std::int32_t col = 0; col < width; col += k_slice) {
                const std::int32_t count = std::min(k_slice, width - col);
                for (std::int32_t i = 0; i < count; ++i)
                    buffer[i] = read(from + (mirror ? width - 1 - (col + i) : col + i));
                row(dest + col, buffer, count);
            }
        });
    }
}

} // namespace

// An opaque colour overwrites; others go through the blending fill kernel. The unnamed last
// argument is not used, so the mode a caller passes makes no difference here.
void MemoryImage::fill_rect(const Rect& rect, const Color& color, std::int32_t) {
    // Bounded to the image: the callers clip, but a stray rectangle must not write past it.
    const Rect area = rect.intersection(Rect(0, 0, m_width, m_height));
    // Leaving here skips GetBits and bits_changed, so a fill that touches nothing does not report
    // a change.
    if (area.m_width <= 0 || area.m_height <= 0)
        return;
    std::uint32_t* bits = GetBits();
    const std::uint32_t word = color.to_argb();
    const auto a = static_cast<std::uint32_t>(color.m_alpha) & 0xFF;
    const pixel_kernels::FillRow fill_row = pixel_kernels::kernels().fill;
    for (std::int32_t row = 0; row < area.m_height; ++row) {
        std::uint32_t* p = bits + std::int64_t{area.m_y + row} * m_width + area.m_x;
        if (a == 255) {
            std::fill(p, p + area.m_width, word);
            continue;
        }
        fill_row(p, area.m_width, word, a);
    }
    bits_changed();
}

namespace {

// A fill of the exact endpoints when the line is horizontal or vertical.
bool straight_line(MemoryImage& image, double x1, double y1, double x2, double y2,
                   const Color& color, std::int32_t mode) {
    // The exact doubles are compared: y of 10.2 and 10.7 share a pixel row, yet such a line is not
    // taken here. Both ends are drawn, hence the + 1: x from 3 to 7 fills 5 pixels. Two equal ends
    // fill one pixel.
    if (y1 == y2) {
        const auto left = static_cast<std::int32_t>(std::min(x1, x2));
        const auto right = static_cast<std::int32_t>(std::max(x1, x2));
        image.fill_rect(Rect(left, static_cast<std::int32_t>(y1), right - left + 1, 1), color,
                        mode);
        return true;
    }
    if (x1 == x2) {
        const auto top = static_cast<std::int32_t>(std::min(y1, y2));
        const auto bottom = static_cast<std::int32_t>(std::max(y1, y2));
        image.fill_rect(Rect(static_cast<std::int32_t>(x1), top, 1, bottom - top + 1), color, mode);
        return true;
    }
    return false;
}

// The Bresenham walk of a slanted line: plot(x, y) for each pixel.
template <class Plot>
void walk_line(double x1, double y1, double x2, double y2, Plot&& plot) {
    // The walk steps one pixel at a time along the longer axis, so the line has no gaps. When both
    // extents are equal, y is the major axis.
    const bool x_major = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    if ((x_major && x2 < x1) || (!x_major && y2 < y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double major_start = x_major ? x1 : y1;
    const double major_end = x_major ? x2 : y2;
    const double minor_start = x_major ? y1 : x1;
    const double minor_end = x_major ? y2 : x2;
    const double d_major = major_end - major_start;
    const double d_minor_signed = minor_end - minor_start;
    const double d_minor = std::fabs(d_minor_signed);
    const std::int32_t minor_step = d_minor_signed < 0 ? -1 : 1;
    // The box spanned by the endpoints, in whole pixels.
    const auto minor_low = static_cast<std::int32_t>(std::min(minor_start, minor_end));
    const auto minor_high = static_cast<std::int32_t>(std::max(minor_start, minor_end));

    auto minor = static_cast<std::int32_t>(minor_start);
    plot(static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1));
    // An error of 1 or more means a step sideways. From (0, 0) to (4, 2) it starts at 0, with
    // straight 4 and diagonal -4, and goes 4, 0, 4, 0: the pixels are (0, 0), (1, 0), (2, 1), (3,
    // 1) and (4, 2).
    auto error = static_cast<std::int32_t>(2 * d_minor * (minor_start - std::floor(minor_start)) +
                                           2 * d_minor - d_major);
    const auto straight = static_cast<std::int32_t>(2 * d_minor);
    const auto diagonal = static_cast<std::int32_t>(2 * (d_minor - d_major));
    for (auto major = static_cast<std::int32_t>(major_start + 1); major <= major_end; ++major) {
        if (error < 1) {
            error += straight;
        } else {
            error += diagonal;
            minor += minor_step;
            // Should the walk pass the end on the minor axis, it stops there and plots nothing
            // outside the box.
            if (minor < minor_low || minor > minor_high)
                return;
        }
        if (x_major)
            plot(major, minor);
        else
            plot(minor, major);
    }
}

} // namespace

void MemoryImage::draw_line(double x1, double y1, double x2, double y2, const Color& color,
                            std::int32_t mode) {
    // Horizontal and vertical lines are filled before the mode is looked at, so they draw in every
    // mode; a slanted line draws only in modes 0 and 1.
    if (straight_line(*this, x1, y1, x2, y2, color, mode))
        return;
    if (mode != 0 && mode != 1)
        return;
    std::uint32_t* bits = GetBits();
    const std::int32_t width = m_width;
    const std::int32_t height = m_height;
    const auto ca = static_cast<std::uint32_t>(color.m_alpha);
    const std::uint32_t c[3] = {static_cast<std::uint32_t>(color.m_red),
                                static_cast<std::uint32_t>(color.m_green),
                                static_cast<std::uint32_t>(color.m_blue)};
    const int shifts[3] = {16, 8, 0};
    // The walk is not clipped beforehand: each pixel is tested here and passed over on null, so a
    // line that starts outside still enters at the right place.
    auto at = [&](std::int32_t x, std::int32_t y) -> std::uint32_t* {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return nullptr;
        return bits + std::int64_t{y} * width + x;
    };
    if (mode == 1) {
        const std::uint8_t* table = image_services().saturation_table();
        // What the colour adds is the same for each pixel, so it is worked out once: red 200 at
        // alpha 128 adds 25600 / 255 = 100. With colour parts of 0 to 255 the sum can reach 510,
        // so the table must answer indices up to that.
        std::uint32_t contribution[3];
        for (int i = 0; i < 3; ++i)
            contribution[i] = c[i] * ca / 255;
        walk_line(x1, y1, x2, y2, [&](std::int32_t x, std::int32_t y) {
            std::uint32_t* p = at(x, y);
            if (!p)
                return;
            // A drawn pixel ends opaque, whatever alpha it had; the two mode 0 branches below do
            // the same.
            std::uint32_t out = 0xFF000000;
            for (int i = 0; i < 3; ++i)
                out |= std::uint32_t{table[channel(*p, shifts[i]) + contribution[i]]} << shifts[i];
            *p = out;
        });
    } else if (ca == 255) {
        // The rounding lowers the upper half of the range by one: 127 stays 127, 128 becomes 127
        // and 255 becomes 254.
        std::uint32_t word = 0xFF000000;
        for (int i = 0; i < 3; ++i)
            word |= ((255 * c[i] + 127) >> 8) << shifts[i];
        walk_line(x1, y1, x2, y2, [&](std::int32_t x, std::int32_t y) {
            if (std::uint32_t* p = at(x, y))
                *p = word;
        });
    } else {
        // Red 200 at alpha 128 gives (25600 + 128) >> 8 = 100, which the second rounding leaves at
        // 100. A channel of 50 below it adds (50 * 128 + 127) >> 8 = 25, so 125 is stored.
        std::uint32_t premultiplied[3];
        for (int i = 0; i < 3; ++i)
            premultiplied[i] = (255 * ((c[i] * ca + 128) >> 8) + 127) >> 8;
        walk_line(x1, y1, x2, y2, [&](std::int32_t x, std::int32_t y) {
            std::uint32_t* p = at(x, y);
            if (!p)
                return;
            std::uint32_t out = 0xFF000000;
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t value =
                    premultiplied[i] + ((channel(*p, shifts[i]) * (256 - ca) + 127) >> 8);
                out |= (value & 0xFF) << shifts[i];
            }
            *p = out;
        });
    }
    bits_changed();
}

// Steps along the longer axis and splits each inner step between two neighbouring pixels, with
// intensities that add to 255. error holds how far the line has moved towards the second pixel, as
// a 16-bit fraction, and a carry out of it moves the line over by one. Slanted lines are drawn in
// mode 0 only.
void MemoryImage::draw_line_smooth(double x1, double y1, double x2, double y2, const Color& color,
                                   std::int32_t mode) {
    if (straight_line(*this, x1, y1, x2, y2, color, mode))
        return;
    if (mode != 0)
        return;
    std::uint32_t* bits = GetBits();
    const auto ca = static_cast<std::uint32_t>(color.m_alpha);
    const std::uint32_t word = color.to_argb();
    // Every write is bounded to the image, the neighbour of a pixel at an edge included.
    auto plot = [&](std::int32_t x, std::int32_t y, std::uint32_t intensity) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return;
        // The colour's alpha scales the intensity: at alpha 128, full intensity gives 255 * 129 >>
        // 8 = 128. An opaque colour keeps the intensity exact.
        const std::uint32_t coverage = ca == 255 ? intensity : (intensity * (ca + 1)) >> 8;
        if (coverage == 0)
            return;
        std::uint32_t& p = bits[std::int64_t{y} * m_width + x];
        p = blend_summed(p, word, coverage);
    };
    // The high byte of the fraction, turned round: error 0x4000 gives 191 here, and the neighbour
    // gets the remaining 64.
    auto intensity_of = [](std::uint32_t error) { return 255 - ((error >> 8) & 255); };

    // From here y never decreases, so only x needs a direction, kept in s.
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    auto x = static_cast<std::int32_t>(x1);
    auto y = static_cast<std::int32_t>(y1);
    const auto x_end = static_cast<std::int32_t>(x2);
    const auto y_end = static_cast<std::int32_t>(y2);
    std::int32_t dx = x_end - x;
    std::int32_t s = 1;
    if (dx < 0) {
        s = -1;
        dx = -dx;
    }
    const std::int32_t dy = y_end - y;
    // Neither difference can be 0, as straight_line has taken the lines with equal x or y, so the
    // divisions below are defined.
    const double ddx = std::fabs(x2 - x1);
    const double ddy = y2 - y1;
    auto error = static_cast<std::uint32_t>(std::fabs(x1 - std::trunc(x1)) *
                                            std::fabs(y1 - std::trunc(y1)) * 65536);
    if (dx == 0 && dy == 0) {
        // The exact endpoints differ inside one pixel: that pixel alone.
        plot(x, y, intensity_of(error));
        bits_changed();
        return;
    }
    plot(x, y, intensity_of(error));
    // Steep lines move y each time and x on a carry. The loop runs dy - 1 times because both ends
    // are plotted outside it. From (0, 0) to (2, 4) step is 0x8000: row 1 splits 127 and 128 over
    // x 0 and 1, and row 2 carries to x 1 at 255.
    if (dx < dy) {
        const auto step = static_cast<std::uint32_t>(ddx / ddy * 65536);
        for (std::int32_t k = 0; k < dy - 1; ++k) {
            error += step;
            if (error >= 0x10000) {
                error &= 0xFFFF;
                x += s;
            }
            ++y;
            const std::uint32_t i = intensity_of(error);
            plot(x, y, i);
            if (x + s >= 0 && x + s < m_width)
                plot(x + s, y, 255 - i);
        }
    } else {
        const auto step = static_cast<std::uint32_t>(ddy / ddx * 65536);
        for (std::int32_t k = 0; k < dx - 1; ++k) {
            error += step;
            if (error >= 0x10000) {
                error &= 0xFFFF;
                ++y;
            }
            x += s;
            const std::uint32_t i = intensity_of(error);
            plot(x, y, i);
            if (y < m_height - 1)
                plot(x, y + 1, 255 - i);
        }
    }
    plot(x_end, y_end, intensity_of(error));
    bits_changed();
}

// Spans are triples of y, x and width. coverage is a mask with its own origin and pitch, and its
// values scale the colour's alpha pixel by pixel. The two unnamed arguments are not used.
void MemoryImage::fill_spans_coverage(std::int32_t* spans, std::int32_t count, const Color& color,
                                      std::int32_t, const std::uint8_t* coverage,
                                      std::int32_t coverage_left, std::int32_t coverage_top,
                                      std::int32_t coverage_pitch, std::int32_t) {
    std::uint32_t* bits = GetBits();
    const std::uint32_t word = color.to_argb();
    const auto ca = static_cast<std::uint32_t>(color.m_alpha);
    for (std::int32_t n = 0; n < count; ++n) {
        const std::int32_t y = spans[3 * n];
        const std::int32_t x = spans[3 * n + 1];
        const std::int32_t width = spans[3 * n + 2];
        if (y < 0 || y >= m_height)
            continue;
        // With coverage_left 20, coverage_top 10 and a pitch of 64, a span at x 25, y 12 starts at
        // offset 2 * 64 + 5 = 133.
        const std::uint8_t* mask =
            coverage + std::int64_t{y - coverage_top} * coverage_pitch + (x - coverage_left);
        for (std::int32_t i = 0; i < width; ++i) {
            // The + 1 makes a full mask give the alpha itself; 127 at alpha 200 gives 128 * 200 >>
            // 8 = 100. The mask is read before the column is tested, so it must cover the whole
            // span, parts outside the image included.
            const std::uint32_t a = ((std::uint32_t{mask[i]} + 1) * ca) >> 8;
            if (a == 0 || x + i < 0 || x + i >= m_width)
                continue;
            std::uint32_t& p = bits[std::int64_t{y} * m_width + x + i];
            p = blend_summed(p, word, a);
        }
    }
    bits_changed();
}

void MemoryImage::blit(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                       const Color& color, std::int32_t mode) {
    // memory_source moves the rectangle, so it works on a copy. Modes other than 0 and 1 draw
    // nothing.
    Rect rect = source_rect;
    MemoryImage* memory = memory_source(source, rect);
    if (!memory)
        return;
    if (mode == 0)
        blit_plain_(memory, x, y, rect, color, false);
    else if (mode == 1)
        blit_additive_(memory, x, y, rect, color, false);
}

// Takes the same path as blit with the mirror flag set: x is still the left edge on this image.
void MemoryImage::blit_mirror(Image* source, std::int32_t x, std::int32_t y,
                              const Rect& source_rect, const Color& color, std::int32_t mode) {
    Rect rect = source_rect;
    MemoryImage* memory = memory_source(source, rect);
    if (!memory)
        return;
    if (mode == 0)
        blit_plain_(memory, x, y, rect, color, true);
    else if (mode == 1)
        blit_additive_(memory, x, y, rect, color, true);
}

void MemoryImage::blit_plain_(MemoryImage* source, std::int32_t x, std::int32_t y,
                              const Rect& source_rect, const Color& color, bool mirror) {
    // There are three ways to draw. A white colour on an image with neither transparency flag goes
    // by the source's run table if it has one, other white blits by the blending kernel, and
    // coloured ones by the tint kernel.
    const bool white = is_white(color.m_red, color.m_green, color.m_blue, color.m_alpha);
    // The run table first: building it must not turn a palettized source into bits.
    const std::uint8_t* runs =
        white && !m_has_trans && !m_has_alpha ? source->get_rl_alpha() : nullptr;
    const Source src = read_source(source);
    Rect rect = source_rect;
    if (!clip_blit(x, y, rect, src, m_width, m_height, mirror))
        return;
    std::uint32_t* bits = GetBits();
    const std::int32_t pitch = m_width;

    const pixel_kernels::Kernels& k = pixel_kernels::kernels();
    // The alpha of a run's first pixel decides for the whole run: 0 is skipped, 255 is copied,
    // anything else is blended. The table must therefore never join pixels of different kinds.
    if (runs) {
        const bool in_place = !src.indices && !mirror;
        with_reader(src, [&](auto read) {
            // 255 entries are enough because a table entry is one byte; runs joined beyond that
            // are drawn in place and do not use the buffer.
            std::uint32_t buffer[255];
            for (std::int32_t row = 0; row < rect.m_height; ++row) {
                std::uint32_t* dest = bits + std::int64_t{y + row} * pitch + x;
                const std::int64_t from = std::int64_t{rect.m_y + row} * src.width + rect.m_x;
                std::int32_t col = 0;
                while (col < rect.m_width) {
                    // An entry may reach past the clipped row, so it is cut: 40 at column 90 of
                    // 100 becomes 10. The floor of 1 keeps col moving even if an entry is 0.
                    std::int32_t run = std::max<std::int32_t>(
                        1, std::min<std::int32_t>(runs[from + col], rect.m_width - col));
                    const std::uint32_t a = read(from + col) >> 24;
                    // Opaque runs are cut at 255 pixels; joined, a row copies whole.
                    if (a == 255 && in_place)
                        while (col + run < rect.m_width && read(from + col + run) >> 24 == 255)
                            run += std::max<std::int32_t>(
                                1, std::min<std::int32_t>(runs[from + col + run],
                                                          rect.m_width - col - run));
                    if (a != 0) {
                        // The run's pixels in destination order.
                        std::uint32_t* to = mirror ? dest + (rect.m_width - col - run) : dest + col;
                        const std::uint32_t* pixels = src.bits + from + col;
                        // Mirrored, a run of 3 at column 2 of a row of 10 goes to columns 5 to 7,
                        // and its first pixel, put last in the buffer, lands on 7 = 9 - 2.
                        if (!in_place) {
                            for (std::int32_t i = 0; i < run; ++i)
                                buffer[mirror ? run - 1 - i : i] = read(from + col + i);
                            pixels = buffer;
                        }
                        if (a == 255)
                            std::memcpy(to, pixels, static_cast<std::size_t>(run) * 4);
                        else
                            k.blend_opaque(to, pixels, run);
                    }
                    col += run;
                }
            }
        });
    } else if (white) {
        for_each_row(
            bits, pitch, x, y, rect, src, mirror,
            [&](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) { k.blend(d, s, n); });
    } else {
        pixel_kernels::Tint tint;
        tint.red = static_cast<std::uint32_t>(color.m_red);
        tint.green = static_cast<std::uint32_t>(color.m_green);
        tint.blue = static_cast<std::uint32_t>(color.m_blue);
        tint.alpha = static_cast<std::uint32_t>(color.m_alpha);
        tint.grey = tint.red == tint.green && tint.green == tint.blue;
        for_each_row(bits, pitch, x, y, rect, src, mirror,
                     [&](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
                         k.tint(d, s, n, tint);
                     });
    }
    bits_changed();
}

void MemoryImage::blit_additive_(MemoryImage* source, std::int32_t x, std::int32_t y,
                                 const Rect& source_rect, const Color& color, bool mirror) {
    // m_has_alpha is read only after this call, as it chooses between the kernels with and without
    // source alpha.
    source->analyse_alpha();
    const bool source_alpha = source->m_has_alpha;
    const Source src = read_source(source);
    Rect rect = source_rect;
    if (!clip_blit(x, y, rect, src, m_width, m_height, mirror))
        return;
    std::uint32_t* bits = GetBits();
    const bool white = is_white(color.m_red, color.m_green, color.m_blue, color.m_alpha);
    const auto ca = static_cast<std::uint32_t>(color.m_alpha);
    // The colour's parts are scaled by its alpha once for all pixels: 200 at alpha 128 becomes
    // 100. The white cases do not use them.
    const std::uint32_t k[3] = {ca * static_cast<std::uint32_t>(color.m_red) / 255,
                                ca * static_cast<std::uint32_t>(color.m_green) / 255,
                                ca * static_cast<std::uint32_t>(color.m_blue) / 255};
    // The four cases, each its own row kernel.
    const pixel_kernels::Kernels& rows = pixel_kernels::kernels();
    auto run = [&](auto row) { for_each_row(bits, m_width, x, y, rect, src, mirror, row); };
    using Row = std::uint32_t*;
    using From = const std::uint32_t*;
    if (white && !source_alpha)
        run([&](Row d, From s, std::int32_t n) { rows.add(d, s, n); });
    else if (white)
        run([&](Row d, From s, std::int32_t n) { rows.add_alpha(d, s, n); });
    else if (!source_alpha)
        run([&](Row d, From s, std::int32_t n) { rows.add_tint(d, s, n, k); });
    else
        run([&](Row d, From s, std::int32_t n) { rows.add_tint_alpha(d, s, n, k); });
    bits_changed();
}

} // namespace Lumo
