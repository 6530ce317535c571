#include "framework/services/system/directx_error.h"
#include "platform/core/dxerror.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectxErrorName, NamesKnownCodesAndUnknownForTheRest) {
    EXPECT_EQ(Lumo::directx_error_name(win::DDERR_SURFACELOST), "DDERR_SURFACELOST");
    EXPECT_EQ(Lumo::directx_error_name(static_cast<std::int32_t>(0x887601C2u)),
              "DDERR_SURFACELOST");
    EXPECT_EQ(Lumo::directx_error_name(win::D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_EQ(Lumo::directx_error_name(win::DSERR_BUFFERLOST), "DSERR_BUFFERLOST");
    EXPECT_EQ(Lumo::directx_error_name(win::S_OK), "S_OK");
    EXPECT_EQ(Lumo::directx_error_name(0x12345), "Unknown");
}

} // namespace
