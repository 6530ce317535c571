// The display interfaces the application layer and the controls use, each under the name of the
// unit that provides it: the colour, the display with its frame surface and cursor drawer, the
// cursor drawers, the surface image and the render target.
#include "framework/display/direct3d/RTImage.h"
#include "framework/display/directdraw/CursorDrawer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/images/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

class CountingDrawer : public Lumo::BaseCursorDrawer {
public:
    void draw(Lumo::Graphics*, std::int32_t, std::int32_t) override { ++m_draws; }
    int m_draws = 0;
};

TEST(DisplayServices, EveryInterfaceTheApplicationLayerUsesExists) {
    // The colour: black and opaque by default, packed as 0xAARRGGBB both ways.
    const Lumo::Color black;
    EXPECT_EQ(black, Lumo::Color(0, 0, 0, 255));
    EXPECT_EQ(Lumo::Color(1, 2, 3).m_alpha, 255);
    const Lumo::Color packed(0x80102030u);
    EXPECT_EQ(packed, Lumo::Color(0x10, 0x20, 0x30, 0x80));
    EXPECT_EQ(packed.to_argb(), 0x80102030u);
    EXPECT_TRUE(packed != Lumo::Color(0x10, 0x20, 0x30, 0x81));
    EXPECT_FALSE(packed != Lumo::Color(0x10, 0x20, 0x30, 0x80));

    // The display: its frame surfaces (the one the capture borrows) and the current drawer.
    static_assert(
        std::is_same_v<decltype(Lumo::DDInterface::m_draw_surface), win::IDirectDrawSurface*>);
    static_assert(
        std::is_same_v<decltype(Lumo::DDInterface::m_back_surface), win::IDirectDrawSurface*>);
    static_assert(std::is_same_v<decltype(Lumo::DDInterface::m_cursor_drawer),
                                 std::shared_ptr<Lumo::BaseCursorDrawer>>);
    Lumo::DDImage* (Lumo::DDInterface::*screen_image)() = &Lumo::DDInterface::get_screen_image;
    EXPECT_NE(screen_image, nullptr);

    // The surface image reads a surface it is given; both images are memory images deleted
    // through their virtual destructors.
    static_assert(std::is_base_of_v<Lumo::MemoryImage, Lumo::DDImage>);
    static_assert(std::is_base_of_v<Lumo::MemoryImage, Lumo::RTImage>);
    static_assert(std::has_virtual_destructor_v<Lumo::DDImage>);
    void (Lumo::DDImage::*attach)(win::IDirectDrawSurface*) = &Lumo::DDImage::set_surface;
    std::uint32_t* (Lumo::DDImage::*bits)() = &Lumo::DDImage::GetBits;
    void (Lumo::RTImage::*create)(std::int32_t, std::int32_t) = &Lumo::RTImage::Create;
    EXPECT_NE(attach, nullptr);
    EXPECT_NE(bits, nullptr);
    EXPECT_NE(create, nullptr);

    // The drawers' update does nothing: not even a draw.
    CountingDrawer drawer;
    drawer.update(0.5f);
    EXPECT_EQ(drawer.m_draws, 0);
    Lumo::CursorImageDrawer image_drawer(nullptr);
    image_drawer.update(0.5f);
    EXPECT_EQ(image_drawer.m_image, nullptr);
}

} // namespace
