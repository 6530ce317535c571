// One Direct3D texture of our devices: a single level of texels in its own format, locked and
// unlocked by the renderer's uploads and read-backs, and the surfaces of its level and of the
// back buffer. The software device samples A8R8G8B8 texels in place (so a render target's
// drawing is seen at once) and the other formats through a copy in 0xAARRGGBB, remade after
// every writing unlock. A new texture's texels are zero; they are made so when first reached,
// unless that is a lock of the whole level that will write every texel (D3DLOCK_DISCARD), where
// the zeros would only be overwritten.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/simd/line_allocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace win::d3d8_detail {

// The formats our textures hold: A8R8G8B8, X8R8G8B8, A4R4G4B4, R5G6B5.
bool texture_format_supported(D3DFORMAT format);
UINT texture_bytes_per_texel(D3DFORMAT format);

class Texture : public RefCounted<IDirect3DTexture8> {
public:
    Texture(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool);
    ~Texture() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** out) override;

    UINT width() const { return m_width; }
    UINT height() const { return m_height; }
    D3DFORMAT format() const { return m_format; }
    const std::string& tag() const { return m_tag; }
    DWORD usage() const { return m_usage; }
    // Width · height texels, rows without gaps; formats without alpha read as opaque.
    const std::uint32_t* argb();
    BYTE* bytes() { return reinterpret_cast<BYTE*>(words_()); }
    INT pitch() const { return m_pitch; }
    // The texels were written other than through a texture lock.
    void mark_written() {
        m_argb_stale = true;
        m_opaque_stale = true;
    }
    // The A8R8G8B8 texels a device draws into; null for the other formats.
    std::uint32_t* target_pixels();
    // Whether every texel of argb() has alpha 255: always in the formats without alpha, never
    // taken for a render target, else looked at again after each write.
    bool opaque();

private:
    struct LineFree {
        void operator()(std::uint32_t* words) const {
            simd::LineAllocator<std::uint32_t>().deallocate(words, 0);
        }
    };

    void convert_to_argb_();
    // The texels, zeroed first if nothing has reached them yet.
    std::uint32_t* words_();

    UINT m_width;
    UINT m_height;
    D3DFORMAT m_format;
    DWORD m_usage;
    D3DPOOL m_pool;
    std::string m_tag; // "tex<serial>" in the call log
    INT m_pitch;       // bytes per row
    // The texels' bytes, row by row at m_pitch, from a cache line on (the spans read them in
    // vectors).
    std::unique_ptr<std::uint32_t[], LineFree> m_words;
    std::size_t m_word_count = 0;
    bool m_unzeroed = true; // m_words holds what the allocation left there
    bool m_locked = false;
    bool m_written = false; // the current lock may write
    std::vector<std::uint32_t, simd::LineAllocator<std::uint32_t>> m_argb; // the sampled copy
    bool m_argb_stale = true;
    bool m_opaque = false;
    bool m_opaque_stale = true;
};

// A texture's level, holding a reference to the texture, or the back buffer of a device, holding
// one to the device. Its locks are its own: unlocking an unlocked surface succeeds.
class Surface : public RefCounted<IDirect3DSurface8> {
public:
    explicit Surface(Texture* texture);
    // pixels() of the device's back buffer: its current storage, null on the recording device.
    Surface(IDirect3DDevice8* device, std::uint32_t* (*pixels)(IDirect3DDevice8*), UINT width,
            UINT height);
    ~Surface() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Texture* texture() const { return m_texture; }
    bool is_back_buffer_of(const IDirect3DDevice8* device) const { return m_device == device; }
    UINT width() const { return m_width; }
    UINT height() const { return m_height; }
    UINT bytes_per_texel() const;
    INT pitch() const;
    BYTE* bytes(); // null when there are no pixels

private:
    Texture* m_texture = nullptr;         // holds a reference
    IDirect3DDevice8* m_device = nullptr; // the back buffer's, holds a reference
    std::uint32_t* (*m_pixels)(IDirect3DDevice8*) = nullptr;
    UINT m_width = 0;
    UINT m_height = 0;
    std::string m_tag; // "<texture tag>.0" or "backbuffer" in the call log
    bool m_locked = false;
    bool m_written = false;
};

} // namespace win::d3d8_detail
