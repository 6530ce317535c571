/*
 * Keeps an image's pixels in a DirectDraw surface, in memory, or in both, and moves them between
 * the two. generate_surface converts memory pixels to the surface's format and expresses
 * transparency as a colour key; GetBits converts them back when the surface is the sole holder.
 * Changing the pixels releases the surface, and get_surface makes it again on demand. Surfaces
 * given through set_surface are marked by m_surface_set and survive changes and purges. Surface
 * access goes through the counted lock_surface and unlock_surface, and the conversions read the
 * pixel format from m_lock_desc, so they need the surface locked.
 */
#include "framework/display/directdraw/DDImage.h"

#include "framework/app/LumoAppBase.h"
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/ImageServices.h"

#include <vector>

namespace Lumo {

namespace {

using namespace win;

// Null when there is no native display or it is of another kind; the image then exists without a
// display and cannot make a surface.
DDInterface* running_display_() {
    return dynamic_cast<DDInterface*>(image_services().native_display());
}

// Takes the display as a parameter because it runs for the base class initialiser, before
// m_display is set.
ImageServices* services_of_(DDInterface* display) {
    if (display && display->m_app)
        return static_cast<ImageServices*>(display->m_app);
    return &image_services();
}

} // namespace

DDImage::DDImage(DDInterface* display) : MemoryImage(services_of_(display)), m_display(display) {
    init();
}

DDImage::DDImage() : DDImage(running_display_()) {}

DDImage::~DDImage() {
    release_surface_();
    if (m_display)
        m_display->remove_image(this);
}

// Meant for construction: m_surface is overwritten without a Release. The registration with the
// display is undone in the destructor.
void DDImage::init() {
    m_surface = nullptr;
    if (m_display)
        m_display->add_image(this);
    m_surface_set = false;
    m_no_lock = false;
    m_video_memory = false;
    m_first_pixel_transparent = false;
    m_want_surface = false;
    m_draw_to_bits = false;
    m_lock_count = 0;
}

bool DDImage::is_3d_screen() const {
    return m_display && m_display->m_is_3d && m_display->m_screen_image == this;
}

bool DDImage::is_3d_screen_image(Image* image) {
    return image && image->is_3d_screen();
}

void DDImage::release_surface_() {
    if (m_surface) {
        m_surface->Release();
        m_surface = nullptr;
    }
}

// Can still return null, for instance for an image with alpha or without a display, so callers
// have to test it.
IDirectDrawSurface* DDImage::get_surface() {
    if (!m_surface)
        generate_surface();
    return m_surface;
}

// Locks are counted: the first one locks the surface and nested ones reuse m_lock_desc. A failure
// leaves the count alone, so only a true result needs an unlock_surface.
bool DDImage::lock_surface() {
    if (is_3d_screen())
        return false;
    if (m_lock_count == 0) {
        m_lock_desc = DDSURFACEDESC{};
        m_lock_desc.dwSize = k_ddsurfacedesc_size;
        // This may run generate_surface, which locks and unlocks the surface itself. That nested
        // call ends because m_surface is already set by then, and the count is back at zero when
        // Lock is reached here.
        IDirectDrawSurface* surface = get_surface();
        if (!surface || surface->Lock(nullptr, &m_lock_desc, DDLOCK_WAIT, nullptr) < 0)
            return false;
    }
    ++m_lock_count;
    return true;
}

bool DDImage::unlock_surface() {
    if (is_3d_screen())
        return false;
    // An unlock without its lock has nothing to undo.
    if (m_lock_count <= 0)
        return false;
    if (--m_lock_count == 0 && m_surface)
        m_surface->Unlock(nullptr);
    return true;
}

void DDImage::set_surface(IDirectDrawSurface* surface) {
    m_surface_set = true;
    // The new reference is taken before the old one is dropped; otherwise passing the surface
    // already held could destroy it.
    if (surface)
        surface->AddRef();
    release_surface_();
    m_surface = surface;
    if (surface) {
        DDSURFACEDESC desc;
        desc.dwSize = k_ddsurfacedesc_size;
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
        if (surface->GetSurfaceDesc(&desc) >= 0) {
            m_width = static_cast<std::int32_t>(desc.dwWidth);
            m_height = static_cast<std::int32_t>(desc.dwHeight);
        }
    }
    m_no_lock = false;
}

// Cuts each 8-bit channel to the display's bit count and moves it into place; the masks remove the
// neighbouring bits and alpha. With 5, 6 and 5 bits at shifts 11, 5 and 0, 0xFFFF8000 becomes
// 0xFC00. Needs a display and a locked surface.
std::uint32_t DDImage::convert_(std::uint32_t p) const {
    const DDInterface& d = *m_display;
    const DDPIXELFORMAT& f = m_lock_desc.ddpfPixelFormat;
    return (((p >> (24 - d.m_red_bits)) << d.m_red_shift) & f.dwRBitMask) |
           (((p >> (16 - d.m_green_bits)) << d.m_green_shift) & f.dwGBitMask) |
           (((p >> (8 - d.m_blue_bits)) << d.m_blue_shift) & f.dwBBitMask);
}

// Succeeds at once when a surface exists. Images with alpha are refused, since a colour key can
// only make a pixel fully visible or fully absent.
bool DDImage::generate_surface() {
    if (m_surface)
        return true;
    analyse_alpha();
    if (m_has_alpha)
        return false;
    // Remembered from here on, so that apply_deferred and purge_bits make the surface again
    // without being asked.
    m_want_surface = true;
    // The conversion below reads m_bits directly, so a palettised image asks for its full pixels
    // first.
    if (m_palette)
        GetBits();
    if (!m_display)
        return false;
    {
        CriticalSectionLock guard(m_display->m_lock);
        DDSURFACEDESC2 desc;
        desc.dwSize = k_ddsurfacedesc2_size;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = m_video_memory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
        desc.dwWidth = static_cast<DWORD>(m_width);
        desc.dwHeight = static_cast<DWORD>(m_height);
        if (m_display->create_surface(&desc, &m_surface) < 0) {
            m_surface = nullptr;
            return false;
        }
    }
    if (!lock_surface())
        return false;

    const std::size_t count = pixel_count();
    const std::uint32_t* bits = m_bits.get();
    const std::int32_t bit_count =
        static_cast<std::int32_t>(m_lock_desc.ddpfPixelFormat.dwRGBBitCount);
    if (bit_count == 16) {
        auto* surface = static_cast<std::uint16_t*>(m_lock_desc.lpSurface);
        const std::int32_t pitch = m_lock_desc.lPitch / 2;
        std::vector<std::uint16_t> t;
        std::uint16_t key = 0;
        if (bits) {
            t.resize(count);
            bool found = false;
            for (std::size_t i = 0; i < count; ++i) {
                t[i] = static_cast<std::uint16_t>(convert_(bits[i]));
                // Values below 0xFF000000 have less than full alpha. The first such pixel supplies
                // the key candidate.
                if (!found && bits[i] < 0xFF000000u) {
                    key = t[i];
                    found = true;
                }
            }
        }
        auto write = [&](auto value_of) {
            if (!surface)
                return;
            for (std::int32_t y = 0; y < m_height; ++y)
                for (std::int32_t x = 0; x < m_width; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * m_width + x;
                    // The pitch, here in pixels, can be larger than the image width, so source and
                    // destination are indexed separately.
                    surface[static_cast<std::size_t>(y) * pitch + x] = value_of(i);
                }
        };
        if (m_has_trans && bits) {
            // The converted colour of pixel 0 is the key, and the pixels are written unchanged:
            // those sharing that 16-bit value become transparent too.
            if (m_first_pixel_transparent) {
                key = t[0];
                write([&](std::size_t i) { return t[i]; });
            } else {
                // An opaque pixel that converts to the key would vanish when blitted. At 5-6-5, a
                // transparent 0x00000000 gives key 0, and so does an opaque 0xFF030303, because
                // its low bits are cut off.
                bool collides = false;
                for (std::size_t i = 0; i < count && !collides; ++i)
                    collides = bits[i] >= 0xFF000000u && t[i] == key;
                if (collides) {
                    // One bit per 16-bit value, 8192 bytes in all, marks the colours of pixels
                    // with nonzero alpha. The lowest unmarked value becomes the key.
                    std::vector<std::uint8_t> used(65536 / 8, 0);
                    for (std::size_t i = 0; i < count; ++i)
                        if (bits[i] >= 0x01000000u)
                            used[t[i] >> 3] |= static_cast<std::uint8_t>(1u << (t[i] & 7));
                    for (std::uint32_t v = 0; v < 65536; ++v)
                        if (!(used[v >> 3] & (1u << (v & 7)))) {
                            key = static_cast<std::uint16_t>(v);
                            break;
                        }
                }
                // Pixels short of full alpha are all written as the key, whatever colour they had.
                write([&](std::size_t i) { return bits[i] >= 0xFF000000u ? t[i] : key; });
            }
        } else if (bits) {
            write([&](std::size_t i) { return t[i]; });
        }
        if (m_has_trans) {
            // Low and high are equal, so the key is a single colour and not a range.
            DDCOLORKEY colour_key{key, key};
            m_surface->SetColorKey(DDCKEY_SRCBLT, &colour_key);
        }
    } else if (bit_count == 32) {
        auto* surface = static_cast<std::uint32_t*>(m_lock_desc.lpSurface);
        const std::int32_t pitch = m_lock_desc.lPitch / 4;
        auto write = [&](auto value_of) {
            if (!surface)
                return;
            for (std::int32_t y = 0; y < m_height; ++y)
                for (std::int32_t x = 0; x < m_width; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * m_width + x;
                    surface[static_cast<std::size_t>(y) * pitch + x] = value_of(i);
                }
        };
        if (m_has_trans && bits) {
            std::uint32_t key = 0;
            if (m_first_pixel_transparent) {
                key = convert_(bits[0]);
                write([&](std::size_t i) { return convert_(bits[i]); });
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    if (bits[i] < 0xFF000000u) {
                        key = bits[i];
                        break;
                    }
                // Opaque pixels land on the surface converted: compare them so with the key.
                bool collides = false;
                for (std::size_t i = 0; i < count && !collides; ++i)
                    collides = bits[i] >= 0xFF000000u && (convert_(bits[i]) & 0xFFFFFF) == key;
                if (collides) {
                    // The same search over 24-bit colours needs a table of 2 MiB, which is why it
                    // is built only after a collision was found.
                    std::vector<std::uint8_t> used((1u << 24) / 8, 0);
                    for (std::size_t i = 0; i < count; ++i)
                        if (bits[i] >= 0x01000000u) {
                            const std::uint32_t v = convert_(bits[i]) & 0xFFFFFF;
                            used[v >> 3] |= static_cast<std::uint8_t>(1u << (v & 7));
                        }
                    for (std::uint32_t v = 0; v < (1u << 24); ++v)
                        if (!(used[v >> 3] & (1u << (v & 7)))) {
                            key = v;
                            break;
                        }
                }
                write([&](std::size_t i) {
                    return bits[i] >= 0xFF000000u ? convert_(bits[i]) : key;
                });
            }
            DDCOLORKEY colour_key{key, key};
            m_surface->SetColorKey(DDCKEY_SRCBLT, &colour_key);
        } else if (bits) {
            write([&](std::size_t i) { return convert_(bits[i]); });
        }
    } else {
        unlock_surface();
        return false;
    }
    unlock_surface();
    return true;
}

// Takes the colour key from the top-left pixel as it is stored on the surface, so it matches the
// stored value exactly. The primary surface's depth decides how many bits are read.
void DDImage::generate_surface_first_pixel_key() {
    if (!generate_surface() || m_no_lock || !m_has_trans || !m_first_pixel_transparent)
        return;
    if (!m_display || !m_display->m_primary_surface)
        return;
    DDSURFACEDESC primary;
    primary.dwSize = k_ddsurfacedesc_size;
    primary.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    if (m_display->m_primary_surface->GetSurfaceDesc(&primary) < 0)
        return;
    const DWORD bits = primary.ddpfPixelFormat.dwRGBBitCount;
    if (bits != 16 && bits != 24 && bits != 32)
        return;
    if (!lock_surface())
        return;
    DWORD key = 0;
    if (m_lock_desc.lpSurface)
        key = bits == 16 ? *static_cast<std::uint16_t*>(m_lock_desc.lpSurface)
                         : *static_cast<std::uint32_t*>(m_lock_desc.lpSurface);
    DDCOLORKEY colour_key{key, key};
    m_surface->SetColorKey(DDCKEY_SRCBLT, &colour_key);
    unlock_surface();
}

// Prefers the pixels already in memory, then the base class when there is no surface, and reads
// the surface back last. Returns null when the surface may not or cannot be locked.
std::uint32_t* DDImage::GetBits() {
    if (m_bits)
        return m_bits.get();
    if (!m_surface)
        return MemoryImage::GetBits();
    if (m_no_lock || !m_display)
        return nullptr;
    if (!lock_surface())
        return nullptr;
    // Allocated only after the lock succeeded; an unfilled buffer left by a failure would be
    // returned as the pixels on the next call.
    allocate_bits_();
    const DDInterface& d = *m_display;
    const DDPIXELFORMAT& f = m_lock_desc.ddpfPixelFormat;
    // The reverse of convert_, with the lost low bits as zeros: at 5-6-5, 0xFC00 comes back as
    // 0xF88000, where 0xFF8000 went in.
    auto channels = [&](std::uint32_t q) {
        return ((((q >> d.m_red_shift) << (8 - d.m_red_bits)) & 0xFF) << 16) |
               ((((q >> d.m_green_shift) << (8 - d.m_green_bits)) & 0xFF) << 8) |
               (((q >> d.m_blue_shift) << (8 - d.m_blue_bits)) & 0xFF);
    };
    if (m_lock_desc.lpSurface) {
        if (f.dwRGBBitCount == 16) {
            const auto* surface = static_cast<const std::uint16_t*>(m_lock_desc.lpSurface);
            const std::int32_t pitch = m_lock_desc.lPitch / 2;
            for (std::int32_t y = 0; y < m_height; ++y)
                for (std::int32_t x = 0; x < m_width; ++x)
                    m_bits[static_cast<std::size_t>(y) * m_width + x] =
                        0xFF000000u | channels(surface[static_cast<std::size_t>(y) * pitch + x]);
        } else if (f.dwRGBBitCount == 32) {
            const auto* surface = static_cast<const std::uint32_t*>(m_lock_desc.lpSurface);
            const std::int32_t pitch = m_lock_desc.lPitch / 4;
            // Stored alpha is used only if the format keeps it in the top byte; otherwise the
            // pixels come back opaque, those in the key colour included.
            const bool alpha = f.dwRGBAlphaBitMask == 0xFF000000u;
            for (std::int32_t y = 0; y < m_height; ++y)
                for (std::int32_t x = 0; x < m_width; ++x) {
                    const std::uint32_t q = surface[static_cast<std::size_t>(y) * pitch + x];
                    m_bits[static_cast<std::size_t>(y) * m_width + x] =
                        (alpha ? (q & 0xFF000000u) : 0xFF000000u) | channels(q);
                }
        }
    }
    unlock_surface();
    return m_bits.get();
}

void DDImage::delete_surface() {
    // Reads the pixels back first when neither memory, palette nor renderer data holds them;
    // otherwise they would be lost with the surface.
    if (m_surface && !m_bits && !m_palette && !m_renderer_data)
        GetBits();
    release_surface_();
}

void DDImage::drop_memory_copies() {
    // Without a surface (it could not be made) the memory copies are the only pixels.
    if (!m_surface)
        return;
    m_bits.reset();
    m_native_alpha.reset();
    m_rl_additive.reset();
    m_rl_alpha.reset();
    m_palette.reset();
    m_palette_indices.reset();
}

void DDImage::set_video_memory(bool video_memory) {
    if (video_memory == m_video_memory)
        return;
    m_video_memory = video_memory;
    // The pixels are fetched before the surface goes. The next generate_surface creates it in the
    // kind of memory now chosen.
    GetBits();
    delete_surface();
}

// While a surface exists the earlier result stands, since the memory pixels may already have been
// dropped.
void DDImage::analyse_alpha() {
    if (!m_surface)
        MemoryImage::analyse_alpha();
}

void DDImage::bits_changed() {
    MemoryImage::bits_changed();
    // The display's own surfaces stay: they are the frame and the cursor areas.
    if (!m_surface_set)
        release_surface_();
}

// A surface is not patched: a change to a few rows drops it whole, as bits_changed does.
void DDImage::rows_changed(std::int32_t first, std::int32_t count) {
    MemoryImage::rows_changed(first, count);
    if (!m_surface_set)
        release_surface_();
}

void DDImage::apply_deferred() {
    MemoryImage::apply_deferred();
    // Set by an earlier generate_surface, so images that never needed a surface do not get one
    // here.
    if (m_want_surface)
        generate_surface();
}

// Leaves the pixels in the place where drawing needs them. With 3D acceleration the surface is
// given up after its pixels are read back, and the base class purges the rest. Without it, a
// wanted surface becomes the sole holder and the memory copies go; GetBits can restore them from
// it.
void DDImage::purge_bits() {
    if (m_surface_set)
        return;
    m_purge_pending = true;
    analyse_alpha();
    if (image_services().is_3d_accelerated()) {
        if (m_surface) {
            GetBits();
            delete_surface();
        }
        MemoryImage::purge_bits();
        return;
    }
    // The surface must exist before the buffers below are freed, because it is made from them.
    if (m_want_surface && generate_surface()) {
        m_bits.reset();
        m_palette_indices.reset();
        m_palette.reset();
        return;
    }
    MemoryImage::purge_bits();
}

void DDImage::delete_all_buffers() {
    if (m_surface_set)
        return;
    MemoryImage::delete_all_buffers();
    delete_surface();
}

void DDImage::delete_native_data() {
    if (m_surface_set)
        return;
    MemoryImage::delete_native_data();
    delete_surface();
}

// The surface is dropped only once the base class reports success; after a failure it stays.
bool DDImage::palettize() {
    if (!MemoryImage::palettize())
        return false;
    delete_surface();
    return true;
}

// Sets the size and makes no pixel buffer itself. bits_changed then releases a surface of the old
// size, unless it was given through set_surface.
void DDImage::Create(std::int32_t width, std::int32_t height) {
    m_bits.reset();
    m_width = width;
    m_height = height;
    bits_changed();
}

// False tells the caller that nothing was drawn.
bool DDImage::fill_polygon(const std::int32_t* points, std::int32_t count, const Rect* clip,
                           const Color& color, std::int32_t mode, std::int32_t offset_x,
                           std::int32_t offset_y, bool) {
    // Only the renderer draws polygons; the other surface images have no software polygon.
    if (!is_3d_screen())
        return false;
    m_display->m_d3d->fill_polygon(points, count, clip, color, mode, offset_x, offset_y,
                                   m_current_graphics);
    return true;
}

// Decides whether a drawing operation works on the memory pixels or on the surface. Transparency
// keyed by the first pixel can stay on the surface, except for lines, where any transparency leads
// to memory. On a 3D display the answer is memory for the remaining cases, apart from the blits
// named below.
bool DDImage::draw_in_memory_(DrawKind kind) const {
    const bool trans =
        kind == DrawKind::k_line ? m_has_trans : (m_has_trans && !m_first_pixel_transparent);
    if (m_draw_to_bits || m_has_alpha || trans)
        return true;
    if (!m_display || !m_display->m_is_3d)
        return false;
    // Blits into the cursor save areas stay on their surfaces.
    return kind != DrawKind::k_blit || (this != m_display->m_old_cursor_area_image &&
                                        this != m_display->m_new_cursor_area_image);
}

// A true result holds one lock, which the caller gives back with unlock_surface.
bool DDImage::lock_for_drawing_() {
    if (m_no_lock || !m_display)
        return false;
    get_surface();
    return lock_surface();
}

} // namespace Lumo
