// A windowed primary surface shown through a clipper of the window, as the display makes one.
#pragma once

#include "platform/ddraw/ddraw.h"

#include <gtest/gtest.h>

namespace platform_test {

// Null, with the failure noted, when the layer refuses one.
inline win::IDirectDrawSurface* make_windowed_primary(win::IDirectDraw* dd, win::HWND window) {
    using namespace win;
    EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC desc;
    desc.dwSize = k_ddsurfacedesc_size;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* primary = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
    IDirectDrawClipper* clipper = nullptr;
    EXPECT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    if (!primary || !clipper)
        return primary;
    EXPECT_EQ(clipper->SetHWnd(0, window), DD_OK);
    EXPECT_EQ(primary->SetClipper(clipper), DD_OK);
    clipper->Release(); // the primary keeps it
    return primary;
}

} // namespace platform_test
