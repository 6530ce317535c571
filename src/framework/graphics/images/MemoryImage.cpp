/*
 * Keeps an image's pixels in interchangeable forms and converts between them on demand: plain ARGB
 * bits, a palette with indices, premultiplied words in the display's format, and a renderer
 * texture. GetBits leads back to plain bits from whichever form is left, so purge_bits and
 * delete_native_buffers make sure of another source before they drop one. The run-length tables
 * and transparency flags are derived from these forms. After pixels are written into the bits,
 * bits_changed or rows_changed has to follow, or the derived forms go on showing the old ones.
 */
#include "framework/graphics/images/MemoryImage.h"

#include "framework/graphics/images/ImageServices.h"
#include "framework/graphics/images/NativeDisplay.h"
#include "framework/graphics/images/quantize_palette.h"

#include <algorithm>
#include <cstring>

namespace Lumo {

namespace {

// An absent form stays absent in the copy. The source must hold at least count elements.
template <class T>
std::unique_ptr<T[]> copy_buffer(const std::unique_ptr<T[]>& source, std::size_t count) {
    if (!source)
        return nullptr;
    auto copy = std::make_unique<T[]>(count);
    std::memcpy(copy.get(), source.get(), count * sizeof(T));
    return copy;
}

// One channel of a word in place, premultiplied by h / 256, reduced to the display's bits.
std::uint32_t to_native_channel(std::uint32_t word, std::uint32_t channel_mask, std::uint32_t top,
                                std::uint32_t h, std::uint32_t mask, std::uint32_t shift,
                                std::uint32_t bits) {
    // With red 0x80 and alpha 127, h is 128 and the product comes down to 0x40 in the red byte; a
    // five-bit display then keeps its top bits, 8 of 31.
    const std::uint32_t premultiplied = ((word & channel_mask) * h) >> 8;
    return ((premultiplied >> (top - bits)) << shift) & mask;
}

// ARGB words premultiplied into the display's format, the plain alpha kept on top.
void to_native_words(const NativeDisplay& d, const std::uint32_t* source, std::uint32_t* native,
                     std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t g = source[i];
        // Alpha 255 gives 256, so the division by 256 leaves opaque colours unchanged.
        const std::uint32_t h = (g >> 24) + 1;
        native[i] =
            to_native_channel(g, 0x00FF0000, 24, h, d.m_red_mask, d.m_red_shift, d.m_red_bits) |
            to_native_channel(g, 0x0000FF00, 16, h, d.m_green_mask, d.m_green_shift,
                              d.m_green_bits) |
            to_native_channel(g, 0x000000FF, 8, h, d.m_blue_mask, d.m_blue_shift, d.m_blue_bits) |
            (g & 0xFF000000);
    }
}

// One channel of a native word back to 0..255.
std::uint32_t from_native_channel(std::uint32_t word, std::uint32_t u, std::uint32_t mask,
                                  std::uint32_t shift, std::uint32_t bits) {
    // Undoes the premultiplication, then scales the channel to eight bits. The low bits are lost:
    // a full five-bit channel, 31, comes back as 248, and blue 129 at alpha 127 is stored in eight
    // bits as 64 and returns as 128.
    return ((mask & ((word & mask) * 256 / u)) * 256) >> (shift + bits);
}

} // namespace

MemoryImage::MemoryImage() : MemoryImage(&image_services()) {}

// The services are remembered, so the image is later removed from the same set it joined, even if
// set_image_services has switched to others since.
MemoryImage::MemoryImage(ImageServices* app) : m_app(app) {
    m_app->add_memory_image(this);
}

// The renderer data is not taken over, so the copy starts without a texture and must own its
// pixels in another form. That is why a source holding neither bits nor palette has to build its
// bits first.
MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), m_change_count(other.m_change_count), m_renderer_flags(other.m_renderer_flags),
      m_forced(other.m_forced), m_has_trans(other.m_has_trans), m_has_alpha(other.m_has_alpha),
      m_volatile(other.m_volatile), m_purge_pending(other.m_purge_pending),
      m_palettize_pending(other.m_palettize_pending), m_needs_analysis(other.m_needs_analysis),
      m_app(other.m_app) {
    auto& source = const_cast<MemoryImage&>(other);
    const bool build_source_bits = !source.m_bits && !source.m_palette;
    if (build_source_bits)
        source.GetBits();
    const std::size_t pixels = other.pixel_count();
    // One word more than the pixels, to carry the guard word along.
    m_bits = copy_buffer(other.m_bits, pixels + 1);
    m_palette = copy_buffer(other.m_palette, 256);
    m_palette_indices = copy_buffer(other.m_palette_indices, pixels);
    // The native form follows the source's layout: one word per palette entry when palettized,
    // otherwise one per pixel.
    m_native_alpha = copy_buffer(other.m_native_alpha, other.m_palette ? 256 : pixels);
    m_rl_alpha = copy_buffer(other.m_rl_alpha, pixels);
    m_rl_additive = copy_buffer(other.m_rl_additive, pixels);
    if (build_source_bits)
        source.m_bits.reset();
    m_app->add_memory_image(this);
}

MemoryImage::~MemoryImage() {
    m_app->remove_memory_image(this);
}

std::size_t MemoryImage::pixel_count() const {
    if (m_width <= 0 || m_height <= 0)
        return 0;
    // Widened before multiplying: 50000 by 50000 is 2.5 billion, more than a signed 32-bit product
    // can hold.
    return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
}

// An image without pixels still gets the guard word, so m_bits is non-null afterwards and GetBits
// does not allocate again.
void MemoryImage::allocate_bits_() {
    const std::size_t pixels = pixel_count();
    m_bits = std::make_unique<std::uint32_t[]>(pixels + 1);
    m_bits[pixels] = k_guard_word;
}

void MemoryImage::do_lock(Lock& lock, const Rect& rect, std::int32_t) {
    std::uint32_t* bits = GetBits();
    lock.m_rect = rect;
    // The offset counts words, while the pitch below counts bytes: in an image 10 wide, a
    // rectangle at x 2, y 3 starts at word 32 and the pitch is 40. The rectangle is not clipped
    // here, so it must lie within the image.
    lock.m_bits = bits + (std::int64_t{rect.m_y} * m_width + rect.m_x);
    lock.m_pitch = m_width * 4;
}

void MemoryImage::do_unlock(Lock& lock) {
    if (lock.m_mode == 0 || lock.m_mode == 2 || lock.m_mode == 3) {
        // Set first because analyse_alpha returns at once when no analysis is due. Forced flags
        // still stay as they are.
        m_needs_analysis = true;
        analyse_alpha();
    }
}

// Even a read can change the image's form: a palettized image is expanded to plain bits and loses
// its palette.
Color MemoryImage::do_get_pixel(std::int32_t x, std::int32_t y) {
    return Color(GetBits()[std::int64_t{y} * m_width + x]);
}

void MemoryImage::clear_rect(const Rect& rect) {
    std::uint32_t* bits = GetBits();
    for (std::int32_t y = rect.m_y; y < rect.m_y + rect.m_height; ++y)
        for (std::int32_t x = rect.m_x; x < rect.m_x + rect.m_width; ++x)
            bits[std::int64_t{y} * m_width + x] = 0;
    bits_changed();
}

// Allocates nothing; the first GetBits does that at the new size. Both flags start as true, the
// cautious answer, until an analysis has run.
void MemoryImage::Create(std::int32_t width, std::int32_t height) {
    m_bits.reset();
    m_palette.reset();
    m_palette_indices.reset();
    m_width = width;
    m_height = height;
    m_has_trans = true;
    m_has_alpha = true;
    // Also drops a native form of the old size, which GetBits would otherwise decode as if it had
    // the new one.
    bits_changed();
}

// The result stays owned by the image and is valid until the native form is dropped. The display
// matters only when the form is built; a cached one is returned even for a null display.
std::uint32_t* MemoryImage::get_native_alpha(NativeDisplay* display) {
    if (m_native_alpha)
        return m_native_alpha.get();
    analyse_alpha();
    if (!display)
        return nullptr;
    const std::uint32_t* source;
    std::size_t count;
    // A palettized image converts just its 256 colours, and the indices keep pointing at the right
    // words.
    if (m_palette) {
        source = m_palette.get();
        count = 256;
    } else {
        source = GetBits();
        count = pixel_count();
    }
    m_native_alpha = std::make_unique<std::uint32_t[]>(count);
    to_native_words(*display, source, m_native_alpha.get(), count);
    return m_native_alpha.get();
}

std::unique_ptr<std::uint8_t[]> MemoryImage::build_runs_(const std::uint32_t* words,
                                                         const std::uint8_t* indices,
                                                         bool by_colour) const {
    auto runs = std::make_unique<std::uint8_t[]>(pixel_count());
    build_run_rows_(runs.get(), words, indices, by_colour, 0, m_height);
    return runs;
}

// Each entry tells how many pixels from there to the right, itself included, share its class. Runs
// end with the row: classes 0 0 1 1 1 give 2 1 3 2 1. This lets rows_changed rebuild single rows
// without looking at their neighbours.
void MemoryImage::build_run_rows_(std::uint8_t* runs, const std::uint32_t* words,
                                  const std::uint8_t* indices, bool by_colour, std::int32_t first,
                                  std::int32_t end) const {
    if (m_width <= 0 || first >= end)
        return;
    // By colour, black is 0 and the rest 1. By alpha, transparent is 0, opaque 1 and partly
    // transparent 2.
    auto class_of = [&](std::size_t i) {
        const std::uint32_t word = indices ? words[indices[i]] : words[i];
        if (by_colour)
            return (word & 0x00FFFFFF) == 0 ? 0 : 1;
        if (word <= 0x00FFFFFF)
            return 0;
        return (word >> 24) == 255 ? 1 : 2;
    };
    const auto width = static_cast<std::size_t>(m_width);
    for (std::size_t row = first * width; row < end * width; row += width) {
        int remaining = 0;
        int next_class = -1;
        // Walking from right to left means the count of the pixel to the right is already known.
        for (std::size_t x = width; x-- > 0;) {
            const int c = class_of(row + x);
            remaining = c == next_class ? remaining + 1 : 1;
            next_class = c;
            // Only the stored value is capped, the count runs on: in a run of 300 the first 46
            // pixels hold 255, and then it falls from 254 to 1.
            runs[row + x] = static_cast<std::uint8_t>(std::min(remaining, 255));
        }
    }
}

std::uint8_t* MemoryImage::get_rl_alpha() {
    analyse_alpha();
    if (m_rl_alpha)
        return m_rl_alpha.get();
    // Every form keeps the plain alpha in the top byte, so the first one present will do. This
    // order avoids expanding a palette or decoding native words just to read alpha.
    if (m_palette && m_palette_indices)
        m_rl_alpha = build_runs_(m_palette.get(), m_palette_indices.get(), false);
    else if (m_native_alpha)
        m_rl_alpha = build_runs_(m_native_alpha.get(), nullptr, false);
    else
        m_rl_alpha = build_runs_(GetBits(), nullptr, false);
    return m_rl_alpha.get();
}

std::uint8_t* MemoryImage::get_rl_additive(NativeDisplay* display) {
    if (m_rl_additive)
        return m_rl_additive.get();
    const std::uint32_t* native = get_native_alpha(display);
    if (!native)
        return nullptr;
    // Runs are taken from premultiplied colour, so a pixel whose colour was reduced to zero by its
    // alpha counts as black, which adds nothing when drawn.
    m_rl_additive = build_runs_(native, m_palette ? m_palette_indices.get() : nullptr, true);
    return m_rl_additive.get();
}

void MemoryImage::purge_bits() {
    // Recorded even when the purge cannot happen yet, so that apply_deferred tries again later.
    m_purge_pending = true;
    ImageServices& services = image_services();
    if (services.is_3d_accelerated()) {
        // The texture is not made yet: the bits are still its only source.
        if (!m_renderer_data)
            return;
    } else {
        if (!m_bits && !m_palette_indices)
            return;
        // Without a display to build the native form from, the bits are the only copy.
        if (!get_native_alpha(services.native_display()))
            return;
    }
    // In software drawing the native form now stands in, and bits rebuilt from it have lost the
    // precision given up in the conversion. The palette and indices are kept there, since a
    // palettized native form is useless without them.
    m_bits.reset();
    if (m_renderer_data) {
        m_palette_indices.reset();
        m_palette.reset();
        // A native form built from the palette has 256 words and would be read as one per pixel.
        m_native_alpha.reset();
        m_rl_additive.reset();
    }
}

void MemoryImage::delete_native_buffers() {
    // The native form may be the only one left, so the bits are rebuilt from it before it goes.
    // Palette indices make that unnecessary.
    if (!m_bits && !m_palette_indices)
        GetBits();
    m_native_alpha.reset();
    m_rl_additive.reset();
    m_rl_alpha.reset();
}

void MemoryImage::delete_renderer_data() {
    m_app->release_image_data(this);
}

void MemoryImage::delete_all_buffers() {
    // Must come first: missing bits may have to be read back from the texture that the next call
    // gives up.
    delete_native_buffers();
    delete_renderer_data();
}

void MemoryImage::apply_deferred() {
    // Palettizing needs the full bits; purging first could force them to be rebuilt from a less
    // exact form.
    if (m_palettize_pending)
        palettize();
    if (m_purge_pending)
        purge_bits();
}

// Only marks and drops: the flags and tables are worked out again when next asked for.
void MemoryImage::bits_changed() {
    m_needs_analysis = true;
    ++m_change_count;
    m_native_alpha.reset();
    m_rl_alpha.reset();
    m_rl_additive.reset();
}

void MemoryImage::rows_changed(std::int32_t first, std::int32_t count) {
    const std::int32_t begin = std::max(first, 0);
    // Counted from the unclamped first row in 64 bits: first -2 with count 5 ends at row 3, so
    // rows 0 to 2 are updated.
    const auto end = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{first} + std::max(count, 0), m_height));
    if (begin >= end)
        return;
    const NativeDisplay* display = image_services().native_display();
    // Only plain bits with forms built from them can be brought up to date row by row.
    if (!m_bits || m_palette || m_palette_indices || (m_native_alpha && !display)) {
        // Raises the change count itself, hence the return before the increment below.
        bits_changed();
        return;
    }
    ++m_change_count;
    const auto width = static_cast<std::size_t>(m_width);
    const std::size_t from = begin * width, to = end * width;
    if (!m_needs_analysis && !m_forced) {
        bool trans = false, alpha = false;
        for (std::size_t i = from; i < to; ++i) {
            if (m_bits[i] < 0x01000000)
                trans = true;
            else if (m_bits[i] < 0xFF000000)
                alpha = true;
        }
        // A flag the rows do not bear out may have lost its last pixel there.
        if ((m_has_trans && !trans) || (m_has_alpha && !alpha))
            m_needs_analysis = true;
        // Flags can only be gained here, as the other rows were not looked at. If the last
        // transparent pixel was painted over, the mark set above has the next analyse_alpha scan
        // the whole image.
        m_has_trans = m_has_trans || trans;
        m_has_alpha = m_has_alpha || alpha;
    }
    // Has to precede the additive runs, which are read from these words.
    if (m_native_alpha)
        to_native_words(*display, m_bits.get() + from, m_native_alpha.get() + from, to - from);
    if (m_rl_alpha)
        build_run_rows_(m_rl_alpha.get(), m_bits.get(), nullptr, false, begin, end);
    if (m_rl_additive) {
        if (m_native_alpha)
            build_run_rows_(m_rl_additive.get(), m_native_alpha.get(), nullptr, true, begin, end);
        else
            m_rl_additive.reset();
    }
}

// Scans the palette's 256 words in place of the pixels when there are no bits. Flags set through
// set_image_mode are left alone.
void MemoryImage::analyse_alpha() {
    if (!m_needs_analysis || m_forced)
        return;
    // Blocks without branches, which the compiler takes in vectors; the scan ends with the block
    // that found both kinds. While blocks are all opaque (the words' AND keeps alpha 255), the AND
    // alone settles each; after one that is not, the closer look goes on by itself.
    auto scan = [this](const std::uint32_t* words, std::size_t count) {
        constexpr std::size_t k_block = 4096;
        // Shifts and adds only (SSE2 has no unsigned compare): of alpha - 1, only alpha 0 sets the
        // top bit; of alpha + 1, only alpha 1 to 254 set a bit of 0xFE.
        std::uint32_t below = 0;
        std::uint32_t above = 0;
        bool opaque_so_far = true;
        // Once both kinds are found, no further word can change the result.
        for (std::size_t start = 0; start < count && !((below >> 31) && (above & 0xFEu));
             start += k_block) {
            const std::size_t end = std::min(count, start + k_block);
            if (opaque_so_far) {
                std::uint32_t all = 0xFFFFFFFFu;
                for (std::size_t i = start; i < end; ++i)
                    all &= words[i];
                if (all >= 0xFF000000u)
                    continue;
                // The AND shows that some word is not opaque but not of which kind, so this same
                // block goes through the loop below as well.
                opaque_so_far = false;
            }
            for (std::size_t i = start; i < end; ++i) {
                const std::uint32_t a = words[i] >> 24;
                // Alpha 0 wraps to 0xFFFFFFFF, while 1 to 255 give 0 to 254 and leave the top bit
                // clear.
                below |= a - 1u;
                // Alpha 0 gives 1 and alpha 255 gives 256, both without a bit of 0xFE; 1 gives 2
                // and 254 gives 255, which have one.
                above |= a + 1u;
            }
        }
        const std::uint32_t trans = below >> 31;
        const std::uint32_t alpha = above & 0xFEu;
        // Both flags are overwritten, so unlike in rows_changed they can also fall back to false.
        m_has_trans = trans != 0;
        m_has_alpha = alpha != 0;
    };
    if (m_bits) {
        scan(m_bits.get(), pixel_count());
    } else if (m_palette) {
        scan(m_palette.get(), 256);
    } else {
        m_has_trans = true;
        m_has_alpha = false;
    }
    m_needs_analysis = false;
}

// Leaves the alpha runs in place, unlike delete_native_buffers: they depend on alpha alone, not on
// the display's format.
void MemoryImage::delete_native_data() {
    if (!m_bits && !m_palette_indices)
        GetBits();
    m_native_alpha.reset();
    m_rl_additive.reset();
}

void MemoryImage::clear() {
    std::uint32_t* bits = GetBits();
    std::fill(bits, bits + pixel_count(), 0u);
    bits_changed();
}

void MemoryImage::set_bits(const std::uint32_t* bits, std::int32_t width, std::int32_t height,
                           bool commit) {
    // Handing in the image's own buffer does nothing and marks nothing, so pixels written in place
    // need bits_changed. Going on would be wrong: with a new size the buffer would be freed before
    // it was read.
    if (bits == m_bits.get())
        return;
    m_palette_indices.reset();
    m_palette.reset();
    if (width != m_width || height != m_height || !m_bits) {
        m_width = width;
        m_height = height;
        allocate_bits_();
    }
    const std::size_t pixels = pixel_count();
    if (pixels != 0)
        std::memcpy(m_bits.get(), bits, pixels * sizeof(std::uint32_t));
    m_bits[pixels] = k_guard_word;
    bits_changed();
    // Settles the flags now instead of at the next request.
    if (commit)
        analyse_alpha();
}

// Tries the sources in order: palette, native words, then the texture. With none of them the image
// comes out as zeros, which is transparent black.
std::uint32_t* MemoryImage::GetBits() {
    if (m_bits)
        return m_bits.get();
    allocate_bits_();
    const std::size_t pixels = pixel_count();
    ImageServices& services = image_services();
    if (m_palette && m_palette_indices) {
        for (std::size_t i = 0; i < pixels; ++i)
            m_bits[i] = m_palette[m_palette_indices[i]];
        // The caller may write into the bits, which would leave the palette out of date. The
        // native form goes too, because here it holds palette entries, not pixels.
        m_palette_indices.reset();
        m_palette.reset();
        m_native_alpha.reset();
        return m_bits.get();
    }
    const NativeDisplay* display = services.native_display();
    // The words can be decoded only with the masks and shifts of a display. The native form is
    // kept beside the new bits.
    if (m_native_alpha && display) {
        const NativeDisplay& d = *display;
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint32_t word = m_native_alpha[i];
            // The same alpha + 1 that to_native_words multiplied by, and never 0 as a divisor.
            const std::uint32_t u = (word >> 24) + 1;
            const std::uint32_t red =
                from_native_channel(word, u, d.m_red_mask, d.m_red_shift, d.m_red_bits);
            const std::uint32_t green =
                from_native_channel(word, u, d.m_green_mask, d.m_green_shift, d.m_green_bits);
            const std::uint32_t blue =
                from_native_channel(word, u, d.m_blue_mask, d.m_blue_shift, d.m_blue_bits);
            m_bits[i] = red << 16 | green << 8 | blue | (word & 0xFF000000);
        }
        return m_bits.get();
    }
    if (m_renderer_data && !services.copy_texture_to_bits(this))
        std::fill(m_bits.get(), m_bits.get() + pixels, 0u);
    return m_bits.get();
}

void MemoryImage::set_image_mode(bool has_trans, bool has_alpha) {
    m_has_trans = has_trans;
    m_has_alpha = has_alpha;
    // From here on analyse_alpha and rows_changed leave the two flags as the owner set them.
    m_forced = true;
}

void MemoryImage::set_volatile(bool is_volatile) {
    m_volatile = is_volatile;
}

bool MemoryImage::palettize() {
    // Done while the full bits may still be there, since success drops them.
    analyse_alpha();
    if (m_palette)
        return true;
    if (pixel_count() == 0)
        return false;
    const std::uint32_t* bits = GetBits();
    auto indices = std::make_unique<std::uint8_t[]>(pixel_count());
    auto palette = std::make_unique<std::uint32_t[]>(256);
    // Works into separate buffers, so a failure leaves the pixels as they were; clearing the
    // pending mark keeps apply_deferred from repeating the attempt.
    if (!quantize_palette(bits, m_width, m_height, indices.get(), palette.get())) {
        m_palettize_pending = false;
        return false;
    }
    m_palette_indices = std::move(indices);
    m_palette = std::move(palette);
    m_bits.reset();
    // It may hold one word per pixel, but beside a palette it is read as 256 colours.
    m_native_alpha.reset();
    // GetBits undoes the palettizing when someone needs plain bits; this mark lets apply_deferred
    // restore it.
    m_palettize_pending = true;
    return true;
}

} // namespace Lumo
