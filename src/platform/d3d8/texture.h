// One Direct3D texture of our devices: a single level of texels in its own format, locked and
// unlocked by the renderer's uploads and read-backs. The software device samples a copy in
// 0xAARRGGBB that is remade after every writing unlock.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstdint>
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

    UINT width() const { return m_width; }
    UINT height() const { return m_height; }
    D3DFORMAT format() const { return m_format; }
    const std::string& tag() const { return m_tag; }
    // Width · height texels, rows without gaps; formats without alpha read as opaque.
    const std::uint32_t* argb();

private:
    void convert_to_argb_();

    UINT m_width;
    UINT m_height;
    D3DFORMAT m_format;
    DWORD m_usage;
    D3DPOOL m_pool;
    std::string m_tag; // "tex<serial>" in the call log
    INT m_pitch;       // bytes per row
    std::vector<BYTE> m_bytes;
    bool m_locked = false;
    bool m_written = false;            // the current lock may write
    std::vector<std::uint32_t> m_argb; // the sampled copy
    bool m_argb_stale = true;
};

} // namespace win::d3d8_detail
