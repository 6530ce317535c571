// DirectDraw as the display calls it: the creation functions of "ddraw.dll", the first-version
// and version-7 interfaces and their descriptions. Our surfaces are software: pixels in memory in
// 16, 24 or 32 bits; the primary is the desktop image that the backend presents.
#pragma once

#include "platform/core/com.h"
#include "platform/core/dxerror.h"
#include "platform/core/module.h"
#include "platform/core/types.h"
#include "platform/gdi/gdi.h"

#include <vector>

namespace win {

extern const IID IID_IDirectDraw;
extern const IID IID_IDirectDraw7;
extern const IID IID_IDirectDrawSurface;
extern const IID IID_IDirectDrawSurface7;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_NOTFOUND = make_hresult(1, 0x876, 255);
constexpr HRESULT DDERR_NOTLOCKED = make_hresult(1, 0x876, 584);
constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = make_hresult(1, 0x876, 537);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = make_hresult(1, 0x876, 205);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = make_hresult(1, 0x876, 212);
constexpr HRESULT DDERR_DCALREADYCREATED = make_hresult(1, 0x876, 620);
constexpr HRESULT DDERR_NODC = make_hresult(1, 0x876, 630);

constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_READONLY = 0x10;
constexpr DWORD DDLOCK_WRITEONLY = 0x20;

constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_WAIT = 0x1000000;

constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDCKEY_SRCBLT = 0x8;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;
constexpr DWORD DDPF_RGB = 0x40;

// The sizes the descriptions carry in their size field; the versions are told apart by them.
constexpr DWORD k_ddsurfacedesc_size = 108;
constexpr DWORD k_ddsurfacedesc2_size = 124;
constexpr DWORD k_ddbltfx_size = 100;

struct DDPIXELFORMAT {
    DWORD dwSize = 32;
    DWORD dwFlags = 0;
    DWORD dwFourCC = 0;
    DWORD dwRGBBitCount = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};

struct DDSCAPS {
    DWORD dwCaps = 0;
};

struct DDSCAPS2 {
    DWORD dwCaps = 0;
    DWORD dwCaps2 = 0;
    DWORD dwCaps3 = 0;
    DWORD dwCaps4 = 0;
};

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

struct DDSURFACEDESC {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    DWORD dwAlphaBitDepth = 0;
    DWORD dwReserved = 0;
    LPVOID lpSurface = nullptr;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct DDSURFACEDESC2 {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    DWORD dwAlphaBitDepth = 0;
    DWORD dwReserved = 0;
    LPVOID lpSurface = nullptr;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage = 0;
};

struct DDBLTFX {
    DWORD dwSize = 0;
    DWORD dwDDFX = 0;
    DWORD dwROP = 0;
    DWORD dwFillColor = 0;
    DDCOLORKEY ddckSrcColorkey;
    DWORD dwReserved[19] = {};
};

class IDirectDrawClipper : public Unknown {
public:
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
};

class IDirectDrawSurface : public Unknown {
public:
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) = 0;
    virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    // No rectangle locks the whole surface.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(LPVOID rect) = 0;
    // Stretches with the nearest source pixel; DDBLT_KEYSRC skips pixels equal to the source's
    // colour key. Null rectangles mean whole surfaces.
    virtual HRESULT Blt(RECT* dest_rect, IDirectDrawSurface* source, RECT* source_rect, DWORD flags,
                        DDBLTFX* fx) = 0;
    virtual HRESULT Flip(IDirectDrawSurface* target, DWORD flags) = 0;
    virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    // One device context at a time, drawing into a 32-bit copy of the surface that ReleaseDC
    // writes back.
    virtual HRESULT GetDC(HDC* out) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
};

// Only ever turned into a first-version surface.
class IDirectDrawSurface7 : public Unknown {};

class IDirectDraw : public Unknown {
public:
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bit_count) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out,
                                  Unknown* outer) = 0;
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, Unknown* outer) = 0;
    virtual HRESULT FlipToGDISurface() = 0;
    virtual HRESULT GetMonitorFrequency(DWORD* frequency) = 0;
    virtual HRESULT GetScanLine(DWORD* line) = 0;
    virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
    // Video memory in bytes: a fixed card of k_video_memory_total with k_video_memory_free left.
    virtual HRESULT GetAvailableVidMem(DDSCAPS* caps, DWORD* total, DWORD* free) = 0;
};

constexpr DWORD k_video_memory_total = 64u << 20;
constexpr DWORD k_video_memory_free = 40u << 20;

class IDirectDraw7 : public Unknown {
public:
    virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out,
                                  Unknown* outer) = 0;
};

using LPDIRECTDRAWCREATE = HRESULT (*)(GUID* device, IDirectDraw** out, Unknown* outer);
using LPDIRECTDRAWCREATEEX = HRESULT (*)(GUID* device, LPVOID* out, REFIID iid, Unknown* outer);

HRESULT DirectDrawCreate(GUID* device, IDirectDraw** out, Unknown* outer);
HRESULT DirectDrawCreateEx(GUID* device, LPVOID* out, REFIID iid, Unknown* outer);

// The symbols of the built-in "ddraw.dll".
std::vector<ModuleSymbol> ddraw_module_symbols();

} // namespace win
