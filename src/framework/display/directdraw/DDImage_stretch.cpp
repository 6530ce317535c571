// The surface image's stretched blits: the hand-off to the renderer, DirectDraw's scaling copy,
// the nearest-sample stretch into the locked surface (also mirrored) and the smooth stretch
// through a temporary memory image.
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDImage_surface.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/graphics/images/pixel_blend.h"
#include "framework/graphics/images/smooth_stretch.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Lumo {

namespace {

using namespace surface_pixels;

// The 16.16 walk of the nearest-sample stretch: no half-pixel offset, destination pixel i of a
// row samples source column (x0 + i · step_x) >> 16.
struct StretchSteps {
    // Source position of the first destination pixel, taken from the corner of the mapped area: an
    // area starting at x = 2.5 gives 163840, whose upper part is column 2.
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    // Source advance per destination pixel: 10 source columns spread over 40 destination pixels
    // give 16384, so four neighbouring pixels read the same column.
    std::int32_t step_x = 0;
    std::int32_t step_y = 0;
};

// Fails at the first value that to_fixed refuses, leaving the later fields at zero, so the steps
// may be used only after a true result. It divides by the destination size, which the caller
// checks to be positive beforehand.
bool stretch_steps_(const DoubleRect& area, const Rect& dest, StretchSteps& s) {
    return to_fixed(area.m_x * 65536, s.x0) && to_fixed(area.m_y * 65536, s.y0) &&
           to_fixed(area.m_width * 65536 / dest.m_width, s.step_x) &&
           to_fixed(area.m_height * 65536 / dest.m_height, s.step_y);
}

// blend(destination pixel, native source value) over every pixel of the width × height
// destination; a mirrored walk starts each row at its right end.
template <class Pixel, class Read, class Blend>
void stretch_rows_(Pixel* dest, std::int64_t pitch, std::int32_t width, std::int32_t height,
                   const StretchSteps& s, std::int64_t source_pitch, bool mirror, Read read,
                   Blend blend) {
    // Mirroring turns only the destination pointer round; the source walk runs left to right in
    // both cases.
    const std::int64_t step = mirror ? -1 : 1;
    // The sums are 64-bit because they advance once more after the last row or pixel, where a
    // 32-bit value could overflow.
    std::int64_t sy = s.y0;
    for (std::int32_t row = 0; row < height; ++row, sy += s.step_y) {
        // A mirrored row of width 4 is written to columns 3, 2, 1, 0.
        Pixel* d = dest + row * pitch + (mirror ? width - 1 : 0);
        const std::int64_t from = (sy >> 16) * source_pitch;
        std::int64_t sx = s.x0;
        for (std::int32_t i = 0; i < width; ++i, sx += s.step_x, d += step)
            *d = static_cast<Pixel>(blend(static_cast<std::uint32_t>(*d), read(from + (sx >> 16))));
    }
}

// The same on a 32-bit surface of whole-byte channels: each row's samples gathered in the order
// they land, then one surface row over them.
template <class Pixel>
void stretch_kernel_rows_(Pixel* dest, std::int64_t pitch, std::int32_t width, std::int32_t height,
                          const StretchSteps& s, std::int64_t source_pitch, bool mirror,
                          const std::uint32_t* bits,
                          void (*row)(Pixel*, const std::uint32_t*, std::int32_t,
                                      const pixel_kernels::SurfaceBlit&),
                          const pixel_kernels::SurfaceBlit& b) {
    // Every row samples the same columns; rows of one source row sample the same pixels.
    std::vector<std::int64_t> columns(static_cast<std::size_t>(width));
    std::int64_t sx = s.x0;
    // The mirror is settled here, in the table's order, so the surface row can always run left to
    // right. With width 4, the first sampled column goes into entry 3.
    for (std::int32_t i = 0; i < width; ++i, sx += s.step_x)
        columns[static_cast<std::size_t>(mirror ? width - 1 - i : i)] = sx >> 16;
    std::vector<std::uint32_t> samples(static_cast<std::size_t>(width));
    // No source row has this number, so the first line always gathers its samples.
    std::int64_t sampled = -1;
    std::int64_t sy = s.y0;
    for (std::int32_t line = 0; line < height; ++line, sy += s.step_y) {
        // When enlarging, several lines share one source row: at a step_y of 16384 the samples are
        // gathered once for four lines. The row below still runs for each line, since it blends
        // with different destination pixels.
        if ((sy >> 16) != sampled) {
            sampled = sy >> 16;
            const std::uint32_t* from = bits + sampled * source_pitch;
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = from[columns[i]];
        }
        row(dest + line * pitch, samples.data(), width, b);
    }
}

} // namespace

// The common opening of both stretched blits. True means the caller must still draw in software,
// using the updated source and from and the mapped area and dest. False means either that the
// renderer branch was taken or that there is nothing to draw, and the caller just returns.
bool DDImage::stretch_start_(Image*& source, Rect& from, const Rect& dest_rect, const Rect& clip,
                             const Color& color, std::int32_t mode, bool fast_stretch, bool mirror,
                             DoubleRect& area, Rect& dest) {
    // Comes first because the drawn mark, the cast and the mapping all work on the source and
    // rectangle it leaves behind.
    resolve_parent(source, from);
    source->m_drawn = true;
    auto* image = dynamic_cast<MemoryImage*>(source);
    analyse_alpha();
    if (is_3d_screen()) {
        if (image)
            m_display->m_d3d->blit_stretched(image, dest_rect, from, clip, color, mode,
                                             fast_stretch, m_current_graphics, mirror);
        // Returned even if the source was no memory image and nothing was handed over: a 3D screen
        // has no software path here.
        return false;
    }
    // The row loops do no clipping of their own, so the clip is cut to this surface before the
    // mapping derives dest from it.
    const Rect inside_clip = clip.intersection(Rect(0, 0, m_width, m_height));
    const bool mapped = mirror ? map_stretch_rect_mirror(from, inside_clip, dest_rect, area, dest)
                               : map_stretch_rect(from, inside_clip, dest_rect, area, dest);
    // The sampling loops do not check their source indices either; a rectangle reaching outside
    // the image is refused as a whole.
    return mapped && (!image || inside(from, image->m_width, image->m_height));
}

void DDImage::blit_stretched(Image* source, const Rect& dest_rect, const Rect& source_rect,
                             const Rect& clip, const Color& color, std::int32_t mode,
                             bool fast_stretch) {
    Rect from = source_rect;
    DoubleRect area;
    Rect dest;
    if (!stretch_start_(source, from, dest_rect, clip, color, mode, fast_stretch, false, area,
                        dest))
        return;
    // Cast only now, because stretch_start_ may have replaced the source pointer.
    auto* surface_source = dynamic_cast<DDImage*>(source);
    auto* image = dynamic_cast<MemoryImage*>(source);
    if (fast_stretch) {
        // The source's partial-alpha flag as it stands: a surface source is not analysed.
        if (surface_source && is_white(color) && mode == 0 && !surface_source->m_has_alpha &&
            surface_source->get_surface()) {
            const auto left = static_cast<std::int32_t>(area.m_x);
            const auto top = static_cast<std::int32_t>(area.m_y);
            // Both edges are truncated and then subtracted, rather than truncating the width: x =
            // 1.5 with width 2.5 covers columns 1 to 4, a width of 3, where the truncated width
            // would be 2.
            const Rect scaled(left, top, static_cast<std::int32_t>(area.m_x + area.m_width) - left,
                              static_cast<std::int32_t>(area.m_y + area.m_height) - top);
            if (!blt_surface_(surface_source, dest, scaled))
                return;
        } else if (image && !stretch_nearest_(image, area, dest, color, mode != 0, false)) {
            return;
        }
    } else {
        // The base class receives the original dest_rect and clip, not the mapped pair, so it does
        // its own mapping; only from is already resolved.
        if (m_draw_to_bits || m_has_alpha || m_has_trans || !m_display || m_display->m_is_3d) {
            MemoryImage::blit_stretched(source, dest_rect, from, clip, color, mode, fast_stretch);
            return;
        }
        // blend_stretched_ takes neither colour nor mode, so those are tested first. When it
        // returns false it has written no pixel and holds no lock, so the slower route can start
        // afresh.
        if (image && (mode != 0 || !is_white(color) || !blend_stretched_(image, area, dest))) {
            MemoryImage scaled(m_app);
            // The temporary image has the size of the already clipped dest and is filled from the
            // matching area, so the blit places it whole and has only colour and mode left to
            // apply.
            scaled.Create(dest.m_width, dest.m_height);
            scaled.smooth_stretch(image, area, Rect(0, 0, dest.m_width, dest.m_height));
            blit(&scaled, dest.m_x, dest.m_y, Rect(0, 0, dest.m_width, dest.m_height), color, mode);
        }
    }
    drop_memory_copies();
}

// There is no smooth variant in software: fast_stretch matters only to the renderer, and a mode
// other than 0 or 1 draws nothing on the surface.
void DDImage::blit_stretched_mirror(Image* source, const Rect& dest_rect, const Rect& source_rect,
                                    const Rect& clip, const Color& color, std::int32_t mode,
                                    bool fast_stretch) {
    Rect from = source_rect;
    DoubleRect area;
    Rect dest;
    if (!stretch_start_(source, from, dest_rect, clip, color, mode, fast_stretch, true, area, dest))
        return;
    auto* image = dynamic_cast<MemoryImage*>(source);
    if (image && (mode == 0 || mode == 1) &&
        !stretch_nearest_(image, area, dest, color, mode == 1, true))
        return;
    drop_memory_copies();
}

// Draws the smooth stretch straight into the locked surface, without a temporary image. The caller
// has already made sure that m_display is set.
bool DDImage::blend_stretched_(MemoryImage* source, const DoubleRect& area, const Rect& dest) {
    // The blit would make the native form (premultiplied into the display's layout) and its
    // alpha runs first; the smooth stretch's rows do both on the way.
    const DDInterface& display = *m_display;
    // The lock is the last condition, so a display with other masks returns without anything to
    // unlock.
    if (display.m_red_mask != 0xFF0000 || display.m_green_mask != 0xFF00 ||
        display.m_blue_mask != 0xFF || !lock_for_drawing_())
        return false;
    const win::DDPIXELFORMAT& f = m_lock_desc.ddpfPixelFormat;
    // The surface's own layout is known only once it is locked, hence this second test; each way
    // out from here on must unlock.
    if (!m_lock_desc.lpSurface || f.dwRGBBitCount != 32 || f.dwRBitMask != 0xFF0000 ||
        f.dwGBitMask != 0xFF00 || f.dwBBitMask != 0xFF) {
        unlock_surface();
        return false;
    }
    // lPitch counts bytes while the pointer steps in pixels: 2560 bytes are 640 pixels.
    const std::int64_t pitch = m_lock_desc.lPitch / 4;
    auto* first = static_cast<std::uint32_t*>(m_lock_desc.lpSurface) + dest.m_y * pitch + dest.m_x;
    smooth_stretch_rows(
        source, area, dest.m_width, dest.m_height,
        [&](std::int32_t y) { return first + y * pitch; }, true);
    unlock_surface();
    return true;
}

// Returns false only when the surface cannot be locked. An empty destination, steps that do not
// fit or a source without pixels count as done and return true, so the callers go on to
// drop_memory_copies.
bool DDImage::stretch_nearest_(MemoryImage* image, const DoubleRect& area, const Rect& dest,
                               const Color& color, bool additive, bool mirror) {
    image->analyse_alpha();
    pixels::Source view;
    view.bits = image->get_native_alpha(m_display);
    // One pointer serves both roles: without indices it is read as the pixels, with indices as the
    // palette they select from.
    view.palette = view.bits;
    view.indices = image->m_palette ? image->m_palette_indices.get() : nullptr;
    StretchSteps steps;
    // The size test must stay ahead of stretch_steps_, which divides by both dimensions.
    if (dest.m_width <= 0 || dest.m_height <= 0 || !stretch_steps_(area, dest, steps))
        return true;
    if (!lock_for_drawing_())
        return false;
    const bool white = is_white(color);
    const Tint tint(color.m_red, color.m_green, color.m_blue, color.m_alpha);
    const DDInterface& display = *m_display;
    const std::int64_t source_pitch = image->m_width;
    if (view.bits)
        with_surface(
            m_lock_desc, dest.m_x, dest.m_y, [&](auto* d, std::int64_t pitch, Format f, Masks k) {
                // The gathered rows index bits directly by source column, so a paletted image has
                // to take the reader path below.
                if (!view.indices) {
                    const Channels ch = channels_of(display, k);
                    pixel_kernels::SurfaceBlit b(k, tint, &ch);
                    b.skip_unweighed = true;
                    const pixel_kernels::Kernels& rows = pixel_kernels::kernels();
                    auto run = [&](auto row) {
                        stretch_kernel_rows_(d, pitch, dest.m_width, dest.m_height, steps,
                                             source_pitch, mirror, view.bits, row, b);
                    };
                    // The row functions are typed by pixel width, so the 32-bit and 16-bit choices
                    // must be separated at compile time.
                    if constexpr (std::is_same_v<decltype(d), std::uint32_t*>) {
                        if (pixel_kernels::byte_channels(k)) {
                            run(additive ? (white ? rows.surface_add : rows.surface_add_tint)
                                         : (white ? rows.surface_blend : rows.surface_tint));
                            // Leaves only the lambda; the unlock after with_surface still runs. A
                            // 32-bit layout without whole-byte channels falls through to the
                            // per-pixel path.
                            return;
                        }
                    } else if (f == Format::k_565 || f == Format::k_555) {
                        // Must be set before run, which passes b by reference to the rows.
                        b.spread_mask = spread_mask(f);
                        run(additive ? (white ? rows.surface16.add : rows.surface16.add_tint)
                                     : (white ? rows.surface16.blend_masks : rows.surface16.tint));
                        return;
                    }
                }
                pixels::with_reader(view, [&](auto read) {
                    auto run = [&](auto blend) {
                        stretch_rows_(d, pitch, dest.m_width, dest.m_height, steps, source_pitch,
                                      mirror, read, blend);
                    };
                    const Channels ch = channels_of(display, k);
                    // The additive blends skip a sample only if its whole value is zero, the plain
                    // blend already when its alpha is zero: a sample with colour but no alpha
                    // still goes through the additive blend.
                    if (additive && white) {
                        run([&](std::uint32_t p, std::uint32_t n) {
                            return n == 0 ? p : add_white(p, n, ch);
                        });
                    } else if (additive) {
                        const std::uint32_t w[3] = {tint.red, tint.green, tint.blue};
                        run([&](std::uint32_t p, std::uint32_t n) {
                            return n == 0 ? p : add_tinted(p, n, w, ch);
                        });
                    } else if (white) {
                        run([&](std::uint32_t p, std::uint32_t n) {
                            return alpha_of(n) == 0 ? p : blend_masks(p, n, k);
                        });
                    } else {
                        run([&](std::uint32_t p, std::uint32_t n) {
                            // A keep of 256 leaves the destination pixel as it is, so the blend is
                            // skipped.
                            const std::uint32_t keep = tint.keep(n);
                            return keep == 256 ? p : tint_blend_masks(p, n, keep, tint, k);
                        });
                    }
                });
            });
    unlock_surface();
    return true;
}

} // namespace Lumo
