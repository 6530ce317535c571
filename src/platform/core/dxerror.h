// Names of DirectX result codes, for the failure texts the display, the renderer and the sound
// code record: "context: DDERR_SURFACELOST".
#pragma once

#include "platform/core/types.h"

namespace win {

// Packs the three parts into one code: severity in bit 31, where 1 marks a failure, facility from
// bit 16, and the code below it. Nothing is masked, so a code above 0xFFFF would spill into the
// facility.
constexpr HRESULT make_hresult(DWORD severity, DWORD facility, DWORD code) {
    return static_cast<HRESULT>((severity << 31) | (facility << 16) | code);
}

constexpr HRESULT S_OK = 0;
// Also a success, since its top bit is clear: a comparison with S_OK alone would take it for a
// failure.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
// This code and E_INVALIDARG carry facility 7, the one for wrapped Win32 errors; the E_ codes
// above have facility 0.
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// DirectDraw and Direct3D share facility 0x876, DirectSound has 0x878.
constexpr HRESULT DDERR_INVALIDMODE = make_hresult(1, 0x876, 120);
constexpr HRESULT DDERR_INVALIDOBJECT = make_hresult(1, 0x876, 130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = make_hresult(1, 0x876, 145);
constexpr HRESULT DDERR_INVALIDRECT = make_hresult(1, 0x876, 150);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = make_hresult(1, 0x876, 225);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = make_hresult(1, 0x876, 380);
constexpr HRESULT DDERR_SURFACEBUSY = make_hresult(1, 0x876, 430);
// Worked through: 450 is 0x1C2, so the full value is 0x887601C2.
constexpr HRESULT DDERR_SURFACELOST = make_hresult(1, 0x876, 450);
// A passing state rather than a broken surface: the same call can succeed once the pending
// operation is done.
constexpr HRESULT DDERR_WASSTILLDRAWING = make_hresult(1, 0x876, 540);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = make_hresult(1, 0x876, 581);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = make_hresult(1, 0x876, 590);
// The Direct3D codes here start at 2072, well above the DirectDraw ones, which end at 590, so the
// two sets do not collide in their common facility. This one is 0x88760818.
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = make_hresult(1, 0x876, 2072);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = make_hresult(1, 0x876, 2073);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = make_hresult(1, 0x876, 2074);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = make_hresult(1, 0x876, 2075);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = make_hresult(1, 0x876, 2076);
constexpr HRESULT D3DERR_TOOMANYOPERATIONS = make_hresult(1, 0x876, 2077);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = make_hresult(1, 0x876, 2078);
constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = make_hresult(1, 0x876, 2079);
// The numbers are not consecutive: 2080 is left out before this one, so a value cannot be derived
// from its position in the list.
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = make_hresult(1, 0x876, 2081);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = make_hresult(1, 0x876, 2082);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREPALETTE = make_hresult(1, 0x876, 2086);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = make_hresult(1, 0x876, 2087);
constexpr HRESULT D3DERR_NOTFOUND = make_hresult(1, 0x876, 2150);
constexpr HRESULT D3DERR_MOREDATA = make_hresult(1, 0x876, 2151);
// The device is lost and cannot be reset yet; D3DERR_DEVICENOTRESET, one higher, says that a reset
// is now possible.
constexpr HRESULT D3DERR_DEVICELOST = make_hresult(1, 0x876, 2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = make_hresult(1, 0x876, 2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = make_hresult(1, 0x876, 2154);
constexpr HRESULT D3DERR_INVALIDDEVICE = make_hresult(1, 0x876, 2155);
constexpr HRESULT D3DERR_INVALIDCALL = make_hresult(1, 0x876, 2156);
constexpr HRESULT D3DERR_DRIVERINVALIDCALL = make_hresult(1, 0x876, 2157);
// Some DirectSound numbers also occur under DirectDraw, and only the facility tells them apart:
// 120 is 0x88780078 for DSERR_NODRIVER but 0x88760078 for DDERR_INVALIDMODE. Compare whole codes,
// not the low word.
constexpr HRESULT DSERR_ALLOCATED = make_hresult(1, 0x878, 10);
constexpr HRESULT DSERR_CONTROLUNAVAIL = make_hresult(1, 0x878, 30);
constexpr HRESULT DSERR_INVALIDCALL = make_hresult(1, 0x878, 50);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = make_hresult(1, 0x878, 70);
constexpr HRESULT DSERR_BADFORMAT = make_hresult(1, 0x878, 100);
constexpr HRESULT DSERR_NODRIVER = make_hresult(1, 0x878, 120);
constexpr HRESULT DSERR_ALREADYINITIALIZED = make_hresult(1, 0x878, 130);
// The buffer's memory is gone; it must be restored and its sound data written again before use.
constexpr HRESULT DSERR_BUFFERLOST = make_hresult(1, 0x878, 150);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = make_hresult(1, 0x878, 160);
constexpr HRESULT DSERR_UNINITIALIZED = make_hresult(1, 0x878, 170);

// The code's symbolic name, or "Unknown" for a code without one.
const char* DXGetErrorString8A(HRESULT code);

} // namespace win
