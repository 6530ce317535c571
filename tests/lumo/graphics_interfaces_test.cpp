// The graphics interfaces the application layer and the controls draw through, each under the
// name of the unit that provides it.
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/geometry/DrawTransform.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/SharedImageHandle.h"
#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

TEST(GraphicsInterfaces, EveryInterfaceTheControlsUseExists) {
    static_assert(std::is_base_of_v<Lumo::GraphicsState, Lumo::Graphics>);
    static_assert(std::is_base_of_v<Lumo::Image, Lumo::MemoryImage>);
    static_assert(std::is_base_of_v<Lumo::Font, Lumo::ImageFont>);
    static_assert(std::is_base_of_v<Lumo::Font, Lumo::SysFont>);
    static_assert(std::is_default_constructible_v<Lumo::SharedImageHandle>);
    // The 2-D transform of the drawing context, and its draw of a source part at a float point.
    void (Lumo::Graphics::*transform_part)(Lumo::Image*, const Lumo::DrawTransform&,
                                           const Lumo::Rect&, float, float) =
        &Lumo::Graphics::draw_image_transform;
    void (Lumo::Graphics::*transform_whole)(Lumo::Image*, const Lumo::DrawTransform&, float,
                                            float) = &Lumo::Graphics::draw_image_transform;

    Lumo::testing::TestServices services;
    Lumo::testing::RecordingImage dest(100, 100);
    Lumo::Image image;
    image.m_width = 20;
    image.m_height = 10;
    image.m_file_path = "img";
    Lumo::Graphics g(&dest);
    Lumo::DrawTransform transform;
    (g.*transform_part)(&image, transform, Lumo::Rect(0, 0, 20, 10), 30.5f, 40.0f);
    (g.*transform_whole)(&image, transform, 30.5f, 40.0f);
    const std::vector<std::string> calls = dest.take();
    ASSERT_EQ(calls.size(), 2u);
    // The source's centre lies at the transform's origin, offset by the point (and the half
    // pixel the context adds for sub-pixel placement).
    EXPECT_EQ(calls[0], calls[1]);
    EXPECT_EQ(calls[0].rfind("blit_f img at 21,35.5 ", 0), 0u) << calls[0];
}

} // namespace
