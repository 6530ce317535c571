// The surface image's plain and mirrored blits: the hand-off to the renderer on the 3D screen,
// the memory fallback, and the software routines per draw mode over the source's native data
// and runs, for every screen format.
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDImage_surface.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/graphics/images/pixel_blend.h"
#include "platform/simd/prefetch_lines.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Lumo {

namespace {

using namespace win;
using namespace surface_pixels;

// The values equal the draw mode numbers that blit and blit_mirror dispatch on. In draw_runs_ the
// mode also picks the run table: k_blend walks the alpha runs, the other two walk the additive
// runs.
enum RunMode : std::int32_t { k_blend = 0, k_add = 1, k_multiply = 2 };

// The mode routines' source: resolved, drawn, its flags fresh; null unless a memory image.
MemoryImage* mode_source_(Image*& source, Rect& source_rect) {
    // Both arguments are references: when the source is replaced by its parent, the caller's
    // rectangle changes with it, so the callers must index pixels with their updated copy and not
    // with the rectangle they were given.
    resolve_parent(source, source_rect);
    source->m_drawn = true;
    auto* image = dynamic_cast<MemoryImage*>(source);
    // blit_mode_normal chooses its path from m_has_alpha, and blit_plain_ reads m_has_trans, so
    // the flags have to be up to date before either looks at them.
    if (image)
        image->analyse_alpha();
    return image;
}

// Walks a rectangle in runs: run(destination, source index, length) for each, the destination
// row written leftward from its right end when the step is -1. A run is cut at the rectangle's
// edge. The step is a constant, so each direction gets its own loop.
template <class Pixel, class Step, class Run>
void walk_runs_(Pixel* dest, std::int64_t pitch, const Rect& from, std::int32_t source_width,
                const std::uint8_t* runs, Step step, Run&& run) {
    for (std::int32_t row = 0; row < from.m_height; ++row) {
        // The next row is fetched while this one is written. The last row has no successor, so
        // nothing past the rectangle is requested.
        if (row + 1 < from.m_height)
            win::simd::prefetch_for_write(dest + (row + 1) * pitch,
                                          sizeof(Pixel) * static_cast<std::size_t>(from.m_width));
        // For a mirrored row 10 pixels wide the walk starts at column 9 and steps down to 0, while
        // the source index still rises from from.m_x.
        Pixel* d = dest + row * pitch + (step < 0 ? from.m_width - 1 : 0);
        std::int64_t s = std::int64_t{from.m_y + row} * source_width + from.m_x;
        std::int32_t left = from.m_width;
        while (left > 0) {
            // The lower bound of 1 keeps the loop advancing when an entry is 0. The upper bound
            // cuts a run that reaches past the rectangle: an entry of 40 with 12 pixels left gives
            // 12. The walk may enter the table at any column, so it relies on each entry giving
            // the length from its own pixel onward.
            const std::int32_t n = std::min<std::int32_t>(std::max<std::int32_t>(runs[s], 1), left);
            run(d, s, n);
            d += step * n;
            s += n;
            left -= n;
        }
    }
}

// body(step) with the step as a constant: -1 when mirrored, else 1.
template <class Body>
void with_step_(bool mirror, Body&& body) {
    // The two constants are different types, so a generic body is instantiated once per direction
    // and tests such as step < 0 are settled at compile time.
    if (mirror)
        body(std::integral_constant<std::int32_t, -1>{});
    else
        body(std::integral_constant<std::int32_t, 1>{});
}

// Every pixel of a rectangle: body(destination pixel, source index).
template <class Pixel, class Body>
void walk_pixels_(Pixel* dest, std::int64_t pitch, const Rect& from, std::int32_t source_width,
                  Body&& body) {
    for (std::int32_t row = 0; row < from.m_height; ++row) {
        Pixel* d = dest + row * pitch;
        // The source index is widened to 64 bits before the multiplication, so a large image
        // cannot overflow it.
        const std::int64_t s = std::int64_t{from.m_y + row} * source_width + from.m_x;
        for (std::int32_t col = 0; col < from.m_width; ++col)
            body(d[col], s + col);
    }
}

// The blend path over alpha runs: transparent runs skipped, opaque ones written with opaque(n)
// when copy_opaque, the rest blended pixel by pixel with blend(d, n).
template <class Pixel, class Step, class Reader, class Opaque, class Blend>
void blend_runs_(Pixel* dest, std::int64_t pitch, const Rect& from, std::int32_t width,
                 const std::uint8_t* runs, Step step, Reader read, bool copy_opaque, Opaque opaque,
                 Blend blend) {
    walk_runs_(dest, pitch, from, width, runs, step, [&](Pixel* d, std::int64_t s, std::int32_t n) {
        // One read decides for the whole run, which is right only because the run table keeps
        // transparent, opaque and partly transparent pixels in separate runs. A transparent run of
        // 200 pixels costs this single read.
        const std::uint32_t a = alpha_of(read(s));
        if (a == 0)
            return;
        // With a tint alpha below 255 even an opaque source pixel must let the destination
        // through, so the caller clears copy_opaque and these runs fall to the blend loop below.
        if (a == 255 && copy_opaque) {
            for (std::int32_t i = 0; i < n; ++i)
                d[i * step] = static_cast<Pixel>(opaque(read(s + i)));
            return;
        }
        for (std::int32_t i = 0; i < n; ++i)
            d[i * step] = static_cast<Pixel>(blend(d[i * step], read(s + i)));
    });
}

// Additive and multiply over colour runs: runs of black native colour are skipped.
template <class Pixel, class Step, class Reader, class Op>
void colour_runs_(Pixel* dest, std::int64_t pitch, const Rect& from, std::int32_t width,
                  const std::uint8_t* runs, Step step, Reader read, Op op) {
    walk_runs_(dest, pitch, from, width, runs, step, [&](Pixel* d, std::int64_t s, std::int32_t n) {
        // The top byte is masked off because it carries alpha and not colour: 0xFF000000 counts as
        // black and its whole run is left out.
        if ((read(s) & 0x00FFFFFF) == 0)
            return;
        for (std::int32_t i = 0; i < n; ++i)
            d[i * step] = static_cast<Pixel>(op(d[i * step], read(s + i)));
    });
}

// The draw mode's runs through the surface rows, chosen once for the blit: the class of a run is
// read from its first pixel, as in the loops above. Opaque runs take opaque, or the native words
// as they are where it is null, when copy_opaque. Rows whose pixels each give what their runs
// would (see the Kernels) go whole.
template <class Pixel>
using SurfaceRowOf = void (*)(Pixel*, const std::uint32_t*, std::int32_t,
                              const pixel_kernels::SurfaceBlit&);

// action(destination, source, n) over n pixels whose leftmost destination is left; mirrored,
// the destination's last pixel takes the first source pixel, and the action sees the source
// reversed, a part at a time.
template <class Step, class Pixel, class Action>
void forward_or_reversed_(Step, Pixel* left, const std::uint32_t* s, std::int32_t n,
                          Action&& action) {
    if constexpr (Step::value > 0) {
        action(left, s, n);
    } else {
        // The actions work left to right only, so a mirrored run is turned round in a small stack
        // buffer first. The fixed part size bounds the stack use whatever the run's length.
        constexpr std::int32_t k_part = 256;
        alignas(32) std::uint32_t reversed[k_part];
        // The destination left to right, so the source is read downward all the way.
        for (std::int32_t done = 0; done < n;) {
            const std::int32_t count = std::min(n - done, k_part);
            // For n = 600 the first part takes source pixels 599 down to 344 into destination 0 to
            // 255, the second starts at 343, and the last takes the remaining 88 from pixel 87
            // down to 0.
            const std::uint32_t* last = s + (n - 1 - done);
            for (std::int32_t i = 0; i < count; ++i)
                reversed[i] = last[-i];
            action(left + done, reversed, count);
            done += count;
        }
    }
}

// Draws the rectangle with row kernels, either a full row per call or a run per call. row and
// opaque share one signature and take the same SurfaceBlit, so both see the same masks and tint.
// dest already points at the rectangle's first pixel, and pitch counts pixels.
template <class Pixel>
void surface_runs_(Pixel* dest, std::int64_t pitch, const Rect& from, std::int32_t width,
                   const std::uint8_t* runs, const std::uint32_t* bits, bool whole_rows,
                   SurfaceRowOf<Pixel> row, bool copy_opaque, SurfaceRowOf<Pixel> opaque,
                   const pixel_kernels::SurfaceBlit& b, bool mirror) {
    auto draw = [&](Pixel* d, const std::uint32_t* s, std::int32_t n) { row(d, s, n, b); };
    // This path reads neither runs nor opaque. The caller may ask for it only when the kernel
    // gives each pixel, transparent and opaque ones included, the result its run would have had.
    if (whole_rows) {
        with_step_(mirror, [&](auto step) {
            for (std::int32_t y = 0; y < from.m_height; ++y) {
                if (y + 1 < from.m_height)
                    win::simd::prefetch_for_write(dest + (y + 1) * pitch,
                                                  sizeof(Pixel) *
                                                      static_cast<std::size_t>(from.m_width));
                forward_or_reversed_(step, dest + y * pitch,
                                     bits + std::int64_t{from.m_y + y} * width + from.m_x,
                                     from.m_width, draw);
            }
        });
        return;
    }
    // Without an opaque kernel the native words are already in the screen's format: 32-bit pixels
    // are copied in bulk, and 16-bit ones keep the low half of each word, which drops the alpha in
    // the top byte.
    auto copy = [&](Pixel* d, const std::uint32_t* s, std::int32_t n) {
        if (opaque)
            opaque(d, s, n, b);
        else if constexpr (sizeof(Pixel) == 4)
            std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
        else
            for (std::int32_t i = 0; i < n; ++i)
                d[i] = static_cast<Pixel>(s[i]);
    };
    auto each_run = [&](auto step) {
        walk_runs_(dest, pitch, from, width, runs, step,
                   [&](Pixel* d, std::int64_t s, std::int32_t n) {
                       const std::uint32_t a = alpha_of(bits[s]);
                       if (a == 0)
                           return;
                       // walk_runs_ hands over the destination of the run's first source pixel,
                       // which is the rightmost one when mirrored, while the kernels want the
                       // leftmost. With d at column 9 and n = 4, left is column 6 and the run
                       // covers 6 to 9.
                       Pixel* left = step < 0 ? d - (n - 1) : d;
                       if (a != 255 || !copy_opaque)
                           forward_or_reversed_(step, left, bits + s, n, draw);
                       else
                           forward_or_reversed_(step, left, bits + s, n, copy);
                   });
    };
    // Each direction its own loop, the forward one as plain as it can be: most blits take it.
    if (mirror)
        each_run(std::integral_constant<std::int32_t, -1>{});
    else
        each_run(std::integral_constant<std::int32_t, 1>{});
}

} // namespace

// Clips once against this image and passes the same source rectangle for both pictures, so they
// stay aligned pixel for pixel. False tells the caller that nothing was drawn and that it has to
// draw the two pictures some other way.
bool DDImage::blit_crossfade(Image* first, Image* second, std::int32_t x, std::int32_t y,
                             const Rect& source_rect, std::int32_t alpha) {
    // Pictures of their own: a region's rectangle would have to move in both alike.
    if (!is_3d_screen() || !m_display->m_d3d || !first || !second || first->m_parent ||
        second->m_parent)
        return false;
    // The renderer takes memory images only, so a source of another kind is refused before
    // anything is drawn.
    auto* a = dynamic_cast<MemoryImage*>(first);
    auto* b = dynamic_cast<MemoryImage*>(second);
    if (!a || !b)
        return false;
    const Rect dest = Rect(x, y, source_rect.m_width, source_rect.m_height)
                          .intersection(Rect(0, 0, m_width, m_height));
    // Wholly outside the image counts as done: returning false here would send the caller to draw
    // the pair another way for no visible result.
    if (dest.m_width <= 0 || dest.m_height <= 0)
        return true;
    // The source start moves by as much as clipping cut from the left and top. With x = -10, a
    // source left of 0 and a width of 100, dest starts at 0 with width 90 and from starts at 10.
    const Rect from(source_rect.m_x + dest.m_x - x, source_rect.m_y + dest.m_y - y, dest.m_width,
                    dest.m_height);
    if (!m_display->m_d3d->blit_crossfade(a, b, static_cast<float>(dest.m_x),
                                          static_cast<float>(dest.m_y), from, alpha,
                                          m_current_graphics))
        return false;
    // Marked only after the renderer has accepted the pair, so a refused crossfade leaves both
    // pictures' flags as they were.
    a->m_drawn = true;
    b->m_drawn = true;
    return true;
}

void DDImage::blit(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                   const Color& color, std::int32_t mode) {
    // A copy, because resolve_parent and the clipping below both change the rectangle.
    Rect from = source_rect;
    resolve_parent(source, from);
    const Rect dest =
        Rect(x, y, from.m_width, from.m_height).intersection(Rect(0, 0, m_width, m_height));
    if (dest.m_width <= 0 || dest.m_height <= 0)
        return;
    // After this, x, y and from describe only the visible part. The software routines do no
    // clipping of their own and refuse a rectangle that reaches outside, so the clipping has to
    // come first.
    from = Rect(from.m_x + dest.m_x - x, from.m_y + dest.m_y - y, dest.m_width, dest.m_height);
    x = dest.m_x;
    y = dest.m_y;
    source->m_drawn = true;
    // These are the destination's own flags; the source's are refreshed later, in mode_source_,
    // for the software routines.
    analyse_alpha();

    if (is_3d_screen()) {
        auto* surface_source = dynamic_cast<DDImage*>(source);
        // The screen image has no surface in 3D; only a destination with one takes the shortcut.
        if (m_surface && surface_source && surface_source->m_surface && mode == 0 &&
            is_white(color) && !surface_source->m_has_alpha) {
            // A DirectDraw copy can neither tint, add nor blend partial alpha, hence the tests for
            // mode 0, white and no alpha. Transparency by colour key is still possible, since
            // blt_surface_ passes the key on.
            blt_surface_(surface_source, Rect(x, y, from.m_width, from.m_height), from);
            return;
        }
        if (auto* image = dynamic_cast<MemoryImage*>(source))
            m_display->m_d3d->blit(image, static_cast<float>(x), static_cast<float>(y), from, color,
                                   mode, m_current_graphics, false);
        return;
    }
    // Here the memory bits receive the pixels, so the function returns before drop_memory_copies,
    // which would throw the new drawing away.
    if (draw_in_memory_(DrawKind::k_blit)) {
        MemoryImage::blit(source, x, y, from, color, mode);
        return;
    }
    if (mode == 0)
        blit_mode_normal(source, x, y, from, color);
    else if (mode == 1)
        blit_mode_additive(source, x, y, from, color);
    else if (mode == 2)
        blit_mode_multiply(source, x, y, from, color);
    // The drawing changed only the surface, so the copies in memory are out of date and must not
    // be used for a later read or draw.
    drop_memory_copies();
}

// Takes the same steps as blit but without clipping, the memory route or a surface copy. The
// source rectangle is given in its normal orientation, and the mirroring happens inside the
// destination rectangle, whose left edge stays at x.
void DDImage::blit_mirror(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                          const Color& color, std::int32_t mode) {
    Rect from = source_rect;
    resolve_parent(source, from);
    analyse_alpha();
    if (is_3d_screen()) {
        if (auto* image = dynamic_cast<MemoryImage*>(source))
            m_display->m_d3d->blit_mirror(image, static_cast<float>(x), static_cast<float>(y), from,
                                          color, mode, m_current_graphics, false);
        return;
    }
    if (mode == 0)
        blit_mode_normal_mirrored(source, x, y, from, color);
    else if (mode == 1)
        blit_mode_additive_mirrored(source, x, y, from, color);
    else if (mode == 2)
        blit_mode_multiply_mirrored(source, x, y, from, color);
    drop_memory_copies();
}

// Blt cannot work on a surface that is locked, so a lock held by the caller is lifted for the copy
// and taken again afterwards. Without a surface there is nothing to copy and no lock was lost, so
// the result is still true.
bool DDImage::blt_surface_(DDImage* source, const Rect& dest, const Rect& source_rect) {
    IDirectDrawSurface* surface = m_surface ? m_surface : get_surface();
    if (!surface)
        return true;
    const bool locked = m_lock_count > 0;
    // The surface is unlocked directly, leaving m_lock_count alone, so outer holders of the nested
    // lock still balance their own unlocks.
    if (locked)
        surface->Unlock(nullptr);
    DDBLTFX fx;
    fx.dwSize = k_ddbltfx_size;
    // DirectDraw rectangles exclude their right and bottom edges: x = 10 with width 20 becomes
    // left 10, right 30.
    RECT to{dest.m_x, dest.m_y, dest.m_x + dest.m_width, dest.m_y + dest.m_height};
    RECT from{source_rect.m_x, source_rect.m_y, source_rect.m_x + source_rect.m_width,
              source_rect.m_y + source_rect.m_height};
    // DDBLT_WAIT makes the call wait while the blitter is busy. DDBLT_KEYSRC skips source pixels
    // that match the source surface's colour key, and is passed only for an image with
    // transparency.
    surface->Blt(&to, source->m_surface, &from,
                 DDBLT_WAIT | (source->m_has_trans ? DDBLT_KEYSRC : 0), &fx);
    // The new lock fills m_lock_desc again because the surface's address may differ after the
    // copy. Callers that go on drawing must take the pointer from it afresh and stop on false.
    return !locked || surface->Lock(nullptr, &m_lock_desc, DDLOCK_WAIT, nullptr) >= 0;
}

// Picks the cheapest route that can give the right pixels, testing in order: plain words, blending
// by runs, a DirectDraw copy, then a software copy. The order matters, because the last two ignore
// both tint and partial alpha.
void DDImage::blit_mode_normal(Image* source, std::int32_t x, std::int32_t y,
                               const Rect& source_rect, const Color& color) {
    Rect from = source_rect;
    MemoryImage* image = mode_source_(source, from);
    if (!image)
        return;
    const bool white = is_white(color);
    auto* surface_source = dynamic_cast<DDImage*>(image);
    const bool has_surface = surface_source && surface_source->m_surface;
    // The volatile routines take no tint, so they need white. They also write through a lock,
    // which m_no_lock rules out, and a source that already has a surface is better served by the
    // routes below.
    if (image->m_volatile && !has_surface && !m_no_lock && white) {
        blit_plain_(image, x, y, from, true);
    } else if (image->m_has_alpha || !white) {
        draw_runs_(image, x, y, from, color, k_blend, false);
    } else if (has_surface && (m_video_memory || !surface_source->m_video_memory)) {
        // Not taken when the source surface lies in video memory and this one does not, since
        // reading video memory back is slow; such a source is copied from its native data instead.
        blt_surface_(surface_source, Rect(x, y, from.m_width, from.m_height), from);
    } else {
        blit_plain_(image, x, y, from, false);
    }
}

void DDImage::blit_mode_additive(Image* source, std::int32_t x, std::int32_t y,
                                 const Rect& source_rect, const Color& color) {
    blit_runs_(source, x, y, source_rect, color, k_add, false);
}

void DDImage::blit_mode_multiply(Image* source, std::int32_t x, std::int32_t y,
                                 const Rect& source_rect, const Color& color) {
    blit_runs_(source, x, y, source_rect, color, k_multiply, false);
}

// Goes by runs even for an opaque white source, because the copy routes that blit_mode_normal can
// choose have no mirrored form.
void DDImage::blit_mode_normal_mirrored(Image* source, std::int32_t x, std::int32_t y,
                                        const Rect& source_rect, const Color& color) {
    blit_runs_(source, x, y, source_rect, color, k_blend, true);
}

void DDImage::blit_mode_additive_mirrored(Image* source, std::int32_t x, std::int32_t y,
                                          const Rect& source_rect, const Color& color) {
    blit_runs_(source, x, y, source_rect, color, k_add, true);
}

void DDImage::blit_mode_multiply_mirrored(Image* source, std::int32_t x, std::int32_t y,
                                          const Rect& source_rect, const Color& color) {
    blit_runs_(source, x, y, source_rect, color, k_multiply, true);
}

// The volatile path reads the plain ARGB bits; the copy path writes the native data unblended.
void DDImage::blit_plain_(MemoryImage* image, std::int32_t x, std::int32_t y, const Rect& from,
                          bool volatile_path) {
    // The lock is the last test, so a rectangle that fails the bounds returns with no lock held.
    // Past this point each path has to reach unlock_surface.
    if (!inside(from, image->m_width, image->m_height) ||
        !inside(Rect(x, y, from.m_width, from.m_height), m_width, m_height) || !lock_for_drawing_())
        return;
    pixels::Source view;
    if (volatile_path) {
        view = pixels::read_source(image);
    } else {
        // For a paletted image the native data is the colour table, looked up through the indices;
        // otherwise it holds one word per pixel. Setting both bits and palette lets the same view
        // serve either case.
        view.bits = image->get_native_alpha(m_display);
        view.palette = view.bits;
        view.indices = image->m_palette ? image->m_palette_indices.get() : nullptr;
    }
    const bool keyed = image->m_has_trans;
    const std::int32_t width = image->m_width;
    // dest arrives already moved to (x, y) and typed for the pixel size, and pitch counts pixels,
    // so the loops below add only row offsets.
    if (view.bits || view.indices)
        with_surface(m_lock_desc, x, y, [&](auto* dest, std::int64_t pitch, Format f, Masks k) {
            using Pixel = std::remove_reference_t<decltype(*dest)>;
            // The routines with fixed channel positions fit only a screen whose channels lie in
            // the usual order; otherwise the ones that work from the surface's masks are used.
            const bool ordered = g_screen_rgb_order;
            const pixel_kernels::Kernels& kernels = pixel_kernels::kernels();
            // The rows of a surface routine, each from its plain or native words.
            auto by_rows = [&](auto row) {
                const pixel_kernels::SurfaceBlit b(k, Tint(255, 255, 255, 255), nullptr);
                for (std::int32_t r = 0; r < from.m_height; ++r)
                    row(dest + r * pitch, view.bits + std::int64_t{from.m_y + r} * width + from.m_x,
                        from.m_width, b);
            };
            // Whole rows are possible only without a palette lookup and without a transparency
            // test per pixel. A keyed copy needs that test, so it drops to the reader loop below.
            if (!view.indices && (volatile_path || !keyed)) {
                if constexpr (sizeof(Pixel) == 4) {
                    if (!volatile_path) {
                        // Every native word as it is: whole rows at once.
                        for (std::int32_t row = 0; row < from.m_height; ++row)
                            std::memcpy(dest + row * pitch,
                                        view.bits + std::int64_t{from.m_y + row} * width + from.m_x,
                                        static_cast<std::size_t>(from.m_width) * 4);
                        return;
                    }
                    if (ordered) {
                        by_rows(kernels.surface_volatile);
                        return;
                    }
                } else {
                    if (!volatile_path) {
                        by_rows(kernels.surface16.copy);
                        return;
                    }
                    if (ordered && (f == Format::k_565 || f == Format::k_555)) {
                        by_rows(f == Format::k_565 ? kernels.surface16.volatile_565
                                                   : kernels.surface16.volatile_555);
                        return;
                    }
                }
            }
            pixels::with_reader(view, [&](auto read) {
                if (!volatile_path) {
                    walk_pixels_(dest, pitch, from, width, [&](Pixel& d, std::int64_t s) {
                        // A native word keeps its alpha in the top byte, so a value above
                        // 0x00FFFFFF is not fully transparent. On a 16-bit surface 0x0000F800 is
                        // skipped, while 0xFF00F800 is written as 0xF800.
                        const std::uint32_t n = read(s);
                        if (!keyed || n > 0x00FFFFFF)
                            d = static_cast<Pixel>(n);
                    });
                    return;
                }
                auto each = [&](auto op) {
                    walk_pixels_(dest, pitch, from, width, [&](Pixel& d, std::int64_t s) {
                        d = static_cast<Pixel>(op(d, read(s)));
                    });
                };
                // The fixed-position routines come first, and the mask routines catch what
                // remains: 32-bit with another channel order, then each 16-bit layout not matched
                // above.
                if (f == Format::k_565 && ordered)
                    each(volatile_565<std::uint32_t>);
                else if (f == Format::k_555 && ordered)
                    each(volatile_555<std::uint32_t>);
                else if (f == Format::k_32 && ordered)
                    each(volatile_32);
                else if (f == Format::k_32)
                    each([&](std::uint32_t d, std::uint32_t s) {
                        return volatile_masks_32(d, s, k);
                    });
                else
                    each([&](std::uint32_t d, std::uint32_t s) {
                        return volatile_masks_16(d, s, k);
                    });
            });
        });
    // The returns inside the lambdas leave only the lambda, so this unlock is reached from every
    // drawing path above and balances lock_for_drawing_.
    unlock_surface();
}

void DDImage::blit_runs_(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                         const Color& color, std::int32_t mode, bool mirror) {
    Rect from = source_rect;
    if (MemoryImage* image = mode_source_(source, from))
        draw_runs_(image, x, y, from, color, mode, mirror);
}

void DDImage::draw_runs_(MemoryImage* image, std::int32_t x, std::int32_t y, const Rect& from,
                         const Color& color, std::int32_t mode, bool mirror) {
    // Checks the bounds before locking, as blit_plain_ does, and for the same reason: a refused
    // rectangle must not leave the surface locked.
    if (!inside(from, image->m_width, image->m_height) ||
        !inside(Rect(x, y, from.m_width, from.m_height), m_width, m_height) || !lock_for_drawing_())
        return;
    pixels::Source view;
    view.bits = image->get_native_alpha(m_display);
    view.palette = view.bits;
    view.indices = image->m_palette ? image->m_palette_indices.get() : nullptr;
    // Blending classes runs by alpha. Adding and multiplying class them by native colour, which
    // depends on the screen's format, so that table is requested for this display.
    const std::uint8_t* runs =
        mode == k_blend ? image->get_rl_alpha() : image->get_rl_additive(m_display);
    const std::int32_t width = image->m_width;
    const bool white = is_white(color);
    const Tint tint(color.m_red, color.m_green, color.m_blue, color.m_alpha);
    const DDInterface& display = *m_display;
    if (view.bits && runs)
        with_surface(m_lock_desc, x, y, [&](auto* dest, std::int64_t pitch, Format f, Masks k) {
            // The row kernels read one native word per pixel and have no multiply, so paletted
            // sources and mode 2 go to the generic loops further down.
            if (!view.indices && mode != k_multiply) {
                const Channels ch = channels_of(display, k);
                pixel_kernels::SurfaceBlit b(k, tint, &ch);
                b.skip_black = true;
                const pixel_kernels::Kernels& rows = pixel_kernels::kernels();
                const bool additive = mode == k_add;
                // Additive and untinted rows can go whole. A tinted blend goes by runs, so that
                // transparent runs are skipped and opaque ones get the cheaper tint_copy kernel
                // when the tint's alpha is 255.
                const bool whole_rows = additive || white;
                // A tint alpha of 128 makes even opaque pixels half transparent, so they must be
                // blended; at 255 they can overwrite the destination.
                const bool copy_opaque = white || tint.alpha == 255;
                if constexpr (std::is_same_v<decltype(dest), std::uint32_t*>) {
                    // Where the channels are not whole bytes, the 32-bit kernels do not apply and
                    // control falls through to the mask-based loops below.
                    if (pixel_kernels::byte_channels(k)) {
                        surface_runs_(dest, pitch, from, width, runs, view.bits, whole_rows,
                                      additive ? (white ? rows.surface_add : rows.surface_add_tint)
                                               : (white ? rows.surface_blend : rows.surface_tint),
                                      copy_opaque, white ? nullptr : rows.surface_tint_copy, b,
                                      mirror);
                        return;
                    }
                } else if (f == Format::k_565 || f == Format::k_555) {
                    b.spread_mask = spread_mask(f);
                    // A white row on 555 clears the spare top bit under transparent pixels,
                    // which the mirrored blit has always left: it goes by runs.
                    const bool rows_whole =
                        whole_rows && (!mirror || additive || f == Format::k_565);
                    surface_runs_(dest, pitch, from, width, runs, view.bits, rows_whole,
                                  additive ? (white ? rows.surface16.add : rows.surface16.add_tint)
                                           : (white ? rows.surface16.blend : rows.surface16.tint),
                                  copy_opaque, white ? nullptr : rows.surface16.tint_copy, b,
                                  mirror);
                    return;
                }
            }
            // The general path, with direction and reader fixed outside the pixel loops. It serves
            // paletted sources, multiply and the formats the kernels above did not take, so its
            // results have to agree with theirs.
            with_step_(mirror, [&](auto step) {
                pixels::with_reader(view, [&](auto read) {
                    auto blend = [&](bool copy_opaque, auto opaque, auto blended) {
                        blend_runs_(dest, pitch, from, width, runs, step, read, copy_opaque, opaque,
                                    blended);
                    };
                    auto colour = [&](auto op) {
                        colour_runs_(dest, pitch, from, width, runs, step, read, op);
                    };
                    const bool spread_format = f == Format::k_565 || f == Format::k_555;
                    // The mask is meaningful only for 565 and 555. The zero for other formats is
                    // not used, because each routine that takes m is behind a spread_format test.
                    const std::uint32_t m = spread_format ? spread_mask(f) : 0;
                    auto same = [](std::uint32_t n) { return n; };
                    if (mode == k_add) {
                        const Channels ch = channels_of(display, k);
                        if (white) {
                            colour([&](std::uint32_t d, std::uint32_t n) {
                                return add_white(d, n, ch);
                            });
                        } else {
                            const std::uint32_t w[3] = {tint.red, tint.green, tint.blue};
                            colour([&](std::uint32_t d, std::uint32_t n) {
                                return add_tinted(d, n, w, ch);
                            });
                        }
                    } else if (mode == k_multiply) {
                        const Channels ch = channels_of(display, k);
                        colour(
                            [&](std::uint32_t d, std::uint32_t n) { return multiply(d, n, ch); });
                    } else if (white) {
                        // An untinted blend may copy opaque runs unchanged, so each branch passes
                        // true and same; only the routine for partly transparent pixels depends on
                        // the format.
                        if (spread_format)
                            blend(true, same, [&](std::uint32_t d, std::uint32_t n) {
                                return blend_spread(d, n, m);
                            });
                        else if (f == Format::k_32)
                            blend(true, same, blend_32);
                        else
                            blend(true, same, [&](std::uint32_t d, std::uint32_t n) {
                                return blend_masks(d, n, k);
                            });
                    } else {
                        const bool copy_opaque = tint.alpha == 255;
                        if (spread_format && tint.grey) {
                            // A grey tint has equal channels, so red stands for all three.
                            // Dropping three bits scales it to the 5-bit fields: 255 becomes 31
                            // and 128 becomes 16.
                            const std::uint32_t c5 = tint.red >> 3;
                            blend(
                                copy_opaque, [&](std::uint32_t n) { return tint_spread(n, c5, m); },
                                [&](std::uint32_t d, std::uint32_t n) {
                                    return tint_blend_spread(d, n, tint.keep(n), c5, m);
                                });
                        } else if (f == Format::k_32 && tint.grey) {
                            // On 32-bit the grey factor keeps its full 8 bits, since the channels
                            // are whole bytes.
                            blend(
                                copy_opaque,
                                [&](std::uint32_t n) { return tint_32_grey(n, tint.red); },
                                [&](std::uint32_t d, std::uint32_t n) {
                                    return tint_blend_32_grey(d, n, tint.keep(n), tint.red);
                                });
                        } else {
                            // Coloured tints and unusual formats need each channel handled on its
                            // own through the masks, the slowest choice and therefore the last.
                            blend(
                                copy_opaque,
                                [&](std::uint32_t n) { return tint_masks(n, tint, k); },
                                [&](std::uint32_t d, std::uint32_t n) {
                                    return tint_blend_masks(d, n, tint.keep(n), tint, k);
                                });
                        }
                    }
                });
            });
        });
    unlock_surface();
}

} // namespace Lumo
