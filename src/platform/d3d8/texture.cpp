/*
 * Keeps a texture's texels in one block of words and hands out pointers into it, either under a
 * lock or to the code that samples and draws. Every route to the texels runs through words_(),
 * which puts the zeros in on first use. An unlock that may have written marks the converted copy
 * and the opacity answer stale, and the next argb() or opaque() call rebuilds them, so repeated
 * uploads cost no conversion until someone reads. Surfaces hold no texels: they forward to their
 * texture or ask the device for its back buffer, with lock flags of their own.
 */
#include "platform/d3d8/texture.h"

#include "platform/d3d8/d3d8_control.h"
#include "platform/d3d8/texel_scan.h"

#include <algorithm>
#include <cstring>

namespace win::d3d8_detail {

namespace {

// Points a lock at the rectangle of a level (the whole level when none) with the level's pitch;
// false for a rectangle that is not inside the level.
bool point_lock(D3DLOCKED_RECT* locked, const RECT* rect, UINT width, UINT height, BYTE* data,
                INT pitch, std::size_t texel_bytes) {
    const RECT whole{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    const RECT& r = rect ? *rect : whole;
    // Right and bottom are exclusive, so they may equal the width and height, and an empty
    // rectangle passes. A refusal leaves *locked untouched.
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom ||
        r.left > r.right || r.top > r.bottom)
        return false;
    locked->Pitch = pitch;
    // With a pitch of 64, 4-byte texels, top 2 and left 3, the pointer is 2 * 64 + 3 * 4 = 140
    // bytes into the level.
    locked->pBits = data + static_cast<std::size_t>(r.top) * static_cast<std::size_t>(pitch) +
                    static_cast<std::size_t>(r.left) * texel_bytes;
    return true;
}

} // namespace

bool texture_format_supported(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A4R4G4B4 ||
           format == D3DFMT_R5G6B5;
}

UINT texture_bytes_per_texel(D3DFORMAT format) {
    return format == D3DFMT_A4R4G4B4 || format == D3DFMT_R5G6B5 ? 2 : 4;
}

// The word count rounds the byte size up: a 3 x 3 R5G6B5 texture has a pitch of 6 and 18 bytes, so
// (18 + 3) / 4 = 5 words. It reads m_pitch, so m_pitch must stay declared ahead of it in the
// class.
Texture::Texture(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool)
    : m_width(width), m_height(height), m_format(format), m_usage(usage), m_pool(pool),
      m_tag("tex" + std::to_string(next_texture_serial())),
      m_pitch(static_cast<INT>(width * texture_bytes_per_texel(format))),
      m_word_count((static_cast<std::size_t>(m_pitch) * height + 3) / 4) {
    m_words.reset(
        simd::LineAllocator<std::uint32_t>().allocate(std::max<std::size_t>(m_word_count, 1)));
    // A render target is drawn into in place, with no lock first: its zeros are made now.
    if (usage & D3DUSAGE_RENDERTARGET)
        words_();
    object_made();
}

std::uint32_t* Texture::words_() {
    if (m_unzeroed) {
        std::fill_n(m_words.get(), m_word_count, 0u);
        // Cleared at once, or the next caller would wipe texels already written.
        m_unzeroed = false;
    }
    return m_words.get();
}

Texture::~Texture() {
    object_gone();
}

HRESULT Texture::QueryInterface(REFIID, void** out) {
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    const HRESULT injected = enter_call("LockRect", [&] {
        std::string detail = m_tag + " " + std::to_string(level);
        if (rect) {
            detail += ' ';
            detail += rect_text(rect);
        }
        return detail;
    });
    if (injected != D3D_OK)
        return injected;
    if (level != 0 || !locked || m_locked)
        return D3DERR_INVALIDCALL;
    // The whole level about to be written: the zeros it would first get are not wanted.
    const bool whole =
        !rect || (rect->left == 0 && rect->top == 0 && rect->right == static_cast<LONG>(m_width) &&
                  rect->bottom == static_cast<LONG>(m_height));
    // This has to come before bytes() below, which would otherwise fill in the zeros. A read-only
    // lock is left out because its caller would read whatever the allocation held.
    if (whole && (flags & D3DLOCK_DISCARD) && !(flags & D3DLOCK_READONLY))
        m_unzeroed = false;
    if (!point_lock(locked, rect, m_width, m_height, bytes(), m_pitch,
                    texture_bytes_per_texel(m_format)))
        return D3DERR_INVALIDCALL;
    // Set only once the rectangle is accepted, so a refused lock needs no unlock.
    m_locked = true;
    m_written = (flags & D3DLOCK_READONLY) == 0;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    const HRESULT injected =
        enter_call("UnlockRect", [&] { return m_tag + " " + std::to_string(level); });
    if (injected != D3D_OK)
        return injected;
    if (level != 0 || !m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    // After a read-only lock the converted copy and the opacity answer still hold and are kept.
    if (m_written)
        mark_written();
    return D3D_OK;
}

std::uint32_t* Texture::target_pixels() {
    // Only this format's words already have the 0xAARRGGBB layout, so drawing needs no conversion
    // back.
    return m_format == D3DFMT_A8R8G8B8 ? words_() : nullptr;
}

bool Texture::opaque() {
    if (m_format == D3DFMT_X8R8G8B8 || m_format == D3DFMT_R5G6B5)
        return true;
    // A render target changes with every draw into it: not looked at.
    if (m_usage & D3DUSAGE_RENDERTARGET)
        return false;
    if (m_opaque_stale) {
        // For A4R4G4B4 this may first rebuild the converted copy; the scan then sees the widened
        // alpha, where 15 has become 255.
        const std::uint32_t* texels = argb();
        m_opaque = all_opaque(texels, static_cast<std::size_t>(m_width) * m_height);
        m_opaque_stale = false;
    }
    return m_opaque;
}

const std::uint32_t* Texture::argb() {
    if (m_format == D3DFMT_A8R8G8B8)
        return words_();
    if (m_argb_stale) {
        convert_to_argb_();
        m_argb_stale = false;
    }
    return m_argb.data();
}

// Narrow channels are widened by repeating their top bits, so full intensity stays 255.
void Texture::convert_to_argb_() {
    // The size never changes, so only the first conversion allocates and later ones reuse the same
    // storage.
    m_argb.resize(static_cast<std::size_t>(m_width) * m_height);
    for (UINT y = 0; y < m_height; ++y) {
        const BYTE* row = bytes() + static_cast<std::size_t>(y) * m_pitch;
        std::uint32_t* out = m_argb.data() + static_cast<std::size_t>(y) * m_width;
        switch (m_format) {
        case D3DFMT_A8R8G8B8:
            std::memcpy(out, row, m_width * 4u);
            break;
        case D3DFMT_X8R8G8B8:
            std::memcpy(out, row, m_width * 4u);
            // The top byte of this format carries no alpha and may hold anything, so it is forced
            // to 255.
            for (UINT x = 0; x < m_width; ++x)
                out[x] |= 0xFF000000u;
            break;
        case D3DFMT_A4R4G4B4:
            for (UINT x = 0; x < m_width; ++x) {
                std::uint16_t p;
                std::memcpy(&p, row + 2 * x, 2);
                const std::uint32_t a = (p >> 12) & 0xF, r = (p >> 8) & 0xF, g = (p >> 4) & 0xF,
                                    b = p & 0xF;
                // Multiplying by 17 repeats the four bits: 0x8F40 gives a = 0x88, r = 0xFF, g =
                // 0x44, b = 0, that is 0x88FF4400.
                out[x] = (a * 17) << 24 | (r * 17) << 16 | (g * 17) << 8 | b * 17;
            }
            break;
        case D3DFMT_R5G6B5:
            for (UINT x = 0; x < m_width; ++x) {
                std::uint16_t p;
                std::memcpy(&p, row + 2 * x, 2);
                const std::uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
                // Five bits take their top three again and six bits their top two: 0x8410 has r =
                // 16, g = 32, b = 16, which become 132, 130 and 132, that is 0xFF848284.
                out[x] = 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 |
                         ((b << 3) | (b >> 2));
            }
            break;
        default:
            std::memset(out, 0, m_width * 4u);
            break;
        }
    }
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** out) {
    const HRESULT injected =
        enter_call("GetSurfaceLevel", [&] { return m_tag + " " + std::to_string(level); });
    // Nulled ahead of every failure return, so a caller that ignores the result is not left with
    // an old pointer.
    if (out)
        *out = nullptr;
    if (injected != D3D_OK)
        return injected;
    if (!out || level != 0)
        return D3DERR_INVALIDCALL;
    *out = new Surface(this);
    return D3D_OK;
}

Surface::Surface(Texture* texture)
    : m_texture(texture), m_width(texture->width()), m_height(texture->height()),
      m_tag(texture->tag() + ".0") {
    // Keeps the texture alive for as long as the surface, which goes on using its texels; the
    // destructor gives the reference back.
    texture->AddRef();
    object_made();
}

// Takes a function rather than a pointer to the pixels, so each bytes() call asks the device
// afresh and no address is kept here.
Surface::Surface(IDirect3DDevice8* device, std::uint32_t* (*pixels)(IDirect3DDevice8*), UINT width,
                 UINT height)
    : m_device(device), m_pixels(pixels), m_width(width), m_height(height), m_tag("backbuffer") {
    device->AddRef();
    object_made();
}

Surface::~Surface() {
    if (m_texture)
        m_texture->Release();
    if (m_device)
        m_device->Release();
    object_gone();
}

HRESULT Surface::QueryInterface(REFIID, void** out) {
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

UINT Surface::bytes_per_texel() const {
    return m_texture ? texture_bytes_per_texel(m_texture->format()) : 4;
}

INT Surface::pitch() const {
    return m_texture ? m_texture->pitch() : static_cast<INT>(m_width * 4);
}

BYTE* Surface::bytes() {
    if (m_texture)
        return m_texture->bytes();
    return m_pixels ? reinterpret_cast<BYTE*>(m_pixels(m_device)) : nullptr;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    const HRESULT injected = enter_call("LockRect", [&] {
        std::string detail = m_tag;
        if (rect) {
            detail += ' ';
            detail += rect_text(rect);
        }
        return detail + " " + std::to_string(flags);
    });
    if (injected != D3D_OK)
        return injected;
    // Fetched before the checks because a surface without pixels must refuse the lock.
    BYTE* data = bytes();
    if (!locked || m_locked || !data ||
        !point_lock(locked, rect, m_width, m_height, data, pitch(), bytes_per_texel()))
        return D3DERR_INVALIDCALL;
    m_locked = true;
    m_written = (flags & D3DLOCK_READONLY) == 0;
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    const HRESULT injected = enter_call("UnlockRect", [&] { return m_tag; });
    if (injected != D3D_OK)
        return injected;
    // m_locked is tested because m_written keeps its value from the last lock: a second unlock in
    // a row marks nothing. A back buffer has no derived copy to mark.
    if (m_locked && m_written && m_texture)
        m_texture->mark_written();
    m_locked = false;
    return D3D_OK;
}

} // namespace win::d3d8_detail
