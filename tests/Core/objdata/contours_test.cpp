#include "Core/objdata/core_skin_fixture.h"

#include "Core/objdata/contours.h"
#include "framework/graphics/images/MemoryImage.h"

#ifdef LUMO_PICTURES_DIR
#include "lumo/picture.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using zorva::game::core::ContourParams;
using Box = zorva::math::Box2<std::int32_t>;

const Lumo::Color k_color(10, 20, 30, 255);

class ContoursTest : public core_test::CoreSkinTest {
protected:
    // A transparent image with the given pixels' alphas (white).
    static std::shared_ptr<Lumo::MemoryImage>
    image(int width, int height, const std::vector<std::tuple<int, int, std::uint32_t>>& pixels) {
        auto made = std::make_shared<Lumo::MemoryImage>();
        made->Create(width, height);
        std::uint32_t* bits = made->GetBits();
        for (auto [x, y, alpha] : pixels)
            bits[y * width + x] = alpha << 24 | 0xFFFFFF;
        made->bits_changed();
        return made;
    }
    static std::uint32_t alpha(Lumo::MemoryImage& out, int x, int y) {
        return out.GetBits()[y * out.get_width() + x] >> 24;
    }
    // Every pixel carries the colour's channels, whatever its alpha.
    static void expect_colour_everywhere_set(Lumo::MemoryImage& out) {
        const std::uint32_t* bits = out.GetBits();
        for (int i = 0; i < out.get_width() * out.get_height(); ++i)
            if (bits[i] >> 24) {
                ASSERT_EQ(bits[i] & 0xFFFFFF, k_color.to_argb() & 0xFFFFFF) << i;
            }
    }
};

TEST_F(ContoursTest, PlainBandsAreOpaqueWithinTheWidthAndFadeBetweenTheAlphas) {
    // A 2 x 2 solid block and one pixel below the visibility threshold.
    auto object = image(10, 10, {{4, 4, 255}, {5, 4, 255}, {4, 5, 200}, {5, 5, 128}, {7, 7, 100}});
    const int a = 2;
    auto out = zorva::game::core::create_contour(object.get(), {0, 0, 10, 10}, 0, k_color, a, 255,
                                                 255, false);
    ASSERT_EQ(out->get_width(), 14);
    ASSERT_EQ(out->get_height(), 14);
    expect_colour_everywhere_set(*out);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) {
            int ix = x - a, iy = y - a;
            bool solid = ix >= 4 && ix <= 5 && iy >= 4 && iy <= 5;
            // The squared distance to the nearest solid pixel.
            int dx = ix < 4 ? 4 - ix : ix > 5 ? ix - 5 : 0;
            int dy = iy < 4 ? 4 - iy : iy > 5 ? iy - 5 : 0;
            bool within = dx * dx + dy * dy <= a * a;
            EXPECT_EQ(alpha(*out, x, y), !solid && within ? 255u : 0u) << x << "," << y;
        }

    // From 255 next to the object to 0 at the band's end: halfway is 127.
    auto dot = image(9, 9, {{4, 4, 255}});
    auto faded =
        zorva::game::core::create_contour(dot.get(), {0, 0, 9, 9}, 0, k_color, 4, 255, 0, false);
    EXPECT_EQ(alpha(*faded, 4 + 4 + 2, 8), 127u);
    EXPECT_EQ(alpha(*faded, 4 + 4 + 1, 8), 191u); // 255 - 255 / 4
    EXPECT_EQ(alpha(*faded, 4 + 4 + 4, 8), 0u);
    EXPECT_EQ(alpha(*faded, 8, 8), 0u);
    EXPECT_EQ(m_log.text().find("EXPECT"), std::string::npos) << m_log.text();
}

TEST_F(ContoursTest, TheFullSmoothVariantWeighsByTheObjectsOwnAlpha) {
    // An opaque pixel with a faint one to its right.
    auto object = image(7, 7, {{3, 3, 255}, {4, 3, 100}});
    auto out = zorva::game::core::create_contour_smooth(object.get(), {0, 0, 7, 7}, 0, k_color, 1,
                                                        200, 50);
    expect_colour_everywhere_set(*out);
    // Width 1: every contour pixel has alpha_0 times its weight.
    EXPECT_EQ(alpha(*out, 1 + 3, 1 + 2), 200u);             // transparent, above the opaque one
    EXPECT_EQ(alpha(*out, 1 + 4, 1 + 3), 155u * 200 / 255); // the faint pixel: weight 155
    EXPECT_EQ(alpha(*out, 1 + 3, 1 + 3), 0u);               // opaque: no contour point
    // Diagonal neighbours are too far for width 1.
    EXPECT_EQ(alpha(*out, 1 + 2, 1 + 2), 0u);

    // Wider: no opaque object pixel ever takes colour, the band fades outwards.
    auto block = image(12, 12, {});
    std::uint32_t* bits = block->GetBits();
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 9; ++x)
            bits[y * 12 + x] = 0xFFFFFFFF;
    bits[3 * 12 + 3] = 0x60FFFFFF;
    auto wide = zorva::game::core::create_contour_smooth(block.get(), {0, 0, 12, 12}, 0, k_color, 3,
                                                         255, 0);
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 9; ++x)
            if (bits[y * 12 + x] >> 24 == 255) {
                EXPECT_EQ(alpha(*wide, x + 3, y + 3), 0u) << x << "," << y;
            }
    // Above the top edge: full next to it, half two pixels up, nothing at the band's end.
    EXPECT_EQ(alpha(*wide, 5 + 3, 2 + 3), 255u);
    EXPECT_EQ(alpha(*wide, 5 + 3, 1 + 3), 127u);
    EXPECT_EQ(alpha(*wide, 5 + 3, 0 + 3), 0u);
    EXPECT_GT(alpha(*wide, 3 + 3, 3 + 3), 0u); // the faint corner pixel is a contour point
}

TEST_F(ContoursTest, TheSingleWaveStepsDownByTheWidthsShare) {
    auto dot = image(9, 9, {{4, 4, 255}});
    auto out = zorva::game::core::create_contour_smooth_one_wave(dot.get(), {0, 0, 9, 9}, 0,
                                                                 k_color, 3, 255, 0);
    expect_colour_everywhere_set(*out);
    // step 85; a pixel d steps away (Manhattan) has 255 - 85 d, plus a step outside the object.
    const int c = 3 + 4;
    EXPECT_EQ(alpha(*out, c, c), 0u);
    for (auto [d, expected] : {std::pair{1, 255u}, {2, 170u}, {3, 85u}, {4, 0u}}) {
        EXPECT_EQ(alpha(*out, c + d, c), expected) << d;
        EXPECT_EQ(alpha(*out, c, c - d), expected) << d;
    }
    EXPECT_EQ(alpha(*out, c + 1, c + 1), 170u);
}

TEST_F(ContoursTest, TheChoiceOfVariantAndEdgeCases) {
    EXPECT_TRUE(zorva::game::core::contour_uses_one_wave({0, 0, 500, 500}, 3));
    EXPECT_FALSE(zorva::game::core::contour_uses_one_wave({0, 0, 100, 100}, 3));
    // The 32-bit product wraps: 65536 x 65536 is 0.
    EXPECT_FALSE(zorva::game::core::contour_uses_one_wave({0, 0, 65536, 65536}, 1));

    auto big = image(500, 500, {{250, 250, 255}, {251, 250, 180}, {100, 400, 90}});
    auto chosen =
        zorva::game::core::create_contour(big.get(), {0, 0, 500, 500}, 0, k_color, 3, 255, 0, true);
    auto wave = zorva::game::core::create_contour_smooth_one_wave(big.get(), {0, 0, 500, 500}, 0,
                                                                  k_color, 3, 255, 0);
    auto full = zorva::game::core::create_contour_smooth(big.get(), {0, 0, 500, 500}, 0, k_color, 3,
                                                         255, 0);
    auto same = [](Lumo::MemoryImage& l, Lumo::MemoryImage& r) {
        return l.get_width() == r.get_width() && l.get_height() == r.get_height() &&
               std::equal(l.GetBits(), l.GetBits() + l.get_width() * l.get_height(), r.GetBits());
    };
    EXPECT_TRUE(same(*chosen, *wave));
    EXPECT_FALSE(same(*chosen, *full));

    auto small = zorva::game::core::create_contour(big.get(), {200, 200, 300, 300}, 0, k_color, 3,
                                                   255, 0, true);
    auto small_full = zorva::game::core::create_contour_smooth(big.get(), {200, 200, 300, 300}, 0,
                                                               k_color, 3, 255, 0);
    EXPECT_TRUE(same(*small, *small_full));

    // A box reaching past the image reads transparent pixels there; a negative width is no band;
    // no image at all is reported and gives an empty outline.
    auto past = zorva::game::core::create_contour(big.get(), {490, 490, 510, 510}, 0, k_color, 2,
                                                  255, 0, false);
    EXPECT_EQ(past->get_width(), 24);
    auto no_band = zorva::game::core::create_contour(big.get(), {240, 240, 260, 260}, 0, k_color,
                                                     -3, 255, 0, true);
    EXPECT_EQ(no_band->get_width(), 20);
    auto none =
        zorva::game::core::create_contour(nullptr, {0, 0, 4, 4}, 0, k_color, 1, 255, 0, true);
    EXPECT_EQ(none->get_width(), 6);
    EXPECT_TRUE(logged("EXPECT: image_actual")) << m_log.text();

    // An empty box: a transparent 2a x 2a image.
    for (bool smooth : {false, true}) {
        auto empty = zorva::game::core::create_contour(big.get(), {5, 5, 5, 5}, 0, k_color, 3, 255,
                                                       0, smooth);
        ASSERT_EQ(empty->get_width(), 6);
        ASSERT_EQ(empty->get_height(), 6);
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(empty->GetBits()[i], 0u);
    }
}

TEST_F(ContoursTest, TheAlphaFactorIsTakenOutAndAFactorOfMinusOneIsReported) {
    auto object = image(4, 1, {{0, 0, 200}, {1, 0, 255}, {2, 0, 60}});
    EXPECT_EQ(zorva::game::core::pixel_alpha_orig(*object, 0, 0, 1), 100.0f);
    EXPECT_EQ(zorva::game::core::pixel_alpha_orig(*object, 1, 0, -0.5f), 255.0f);
    EXPECT_EQ(zorva::game::core::pixel_alpha_orig_i(*object, 2, 0, 3), 15);
    EXPECT_EQ(zorva::game::core::pixel_alpha_orig_i(*object, 0, 0, 0.6f), 125);
    EXPECT_EQ(zorva::game::core::pixel_alpha_orig_i(*object, 1, 0, -0.1f), 255);
    // Outside the image: transparent.
    EXPECT_EQ(zorva::game::core::pixel_alpha_orig(*object, 9, -1, 0), 0.0f);
    EXPECT_EQ(m_log.text().find("EXPECT"), std::string::npos) << m_log.text();

    for (bool smooth : {false, true}) {
        auto out = zorva::game::core::create_contour(object.get(), {0, 0, 4, 1}, -1, k_color, 2,
                                                     255, 0, smooth);
        EXPECT_EQ(out->get_width(), 8);
        EXPECT_GT(alpha(*out, 1, 2), 0u) << smooth; // as with k = 0
    }
    EXPECT_TRUE(logged("EXPECT: image_alpha_k + 1 > 0")) << m_log.text();
    EXPECT_EQ(zorva::game::core::pixel_alpha_orig(*object, 0, 0, -2), 200.0f);
}

TEST_F(ContoursTest, ParamsComeFromTheCommonSkin) {
    ContourParams params;
    EXPECT_TRUE(params.read("menu/game/contour", false));
    EXPECT_EQ(params.color, Lumo::Color(10, 20, 30, 255));
    EXPECT_EQ(params.width, 4);
    EXPECT_EQ(params.alpha_0, 200);
    EXPECT_EQ(params.alpha_1, 255);
    EXPECT_FALSE(params.smooth);

    // Without "width" it is no contour description, unless forced.
    ContourParams kept = params;
    EXPECT_FALSE(params.read("menu/game/no_width", false));
    EXPECT_EQ(params.color, kept.color);
    EXPECT_EQ(params.width, kept.width);
    EXPECT_TRUE(params.read("menu/game/no_width", true));
    EXPECT_EQ(params.color, Lumo::Color(1, 2, 3, 255));
    EXPECT_EQ(params.width, 3);
    EXPECT_TRUE(params.smooth);
    EXPECT_TRUE(params.read("menu/game/missing", true));
    EXPECT_EQ(params.color, Lumo::Color(255, 255, 255, 255));
}

// The three variants around one drawn shape, side by side, for a look.
TEST_F(ContoursTest, PictureOfTheThreeVariants) {
    const int size = 40;
    auto shape = image(size, size, {});
    std::uint32_t* bits = shape->GetBits();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) - 20, dy = static_cast<float>(y) - 20;
            float r = std::sqrt(dx * dx + dy * dy);
            if (r < 12)
                bits[y * size + x] = 0xFF3060A0;
            else if (r < 14)
                bits[y * size + x] =
                    static_cast<std::uint32_t>(255 * (14 - r) / 2) << 24 | 0x3060A0;
        }
    const Lumo::Color yellow(255, 220, 0, 255);
    std::shared_ptr<Lumo::MemoryImage> outs[] = {
        zorva::game::core::create_contour(shape.get(), {0, 0, size, size}, 0, yellow, 6, 255, 0,
                                          false),
        zorva::game::core::create_contour_smooth(shape.get(), {0, 0, size, size}, 0, yellow, 6, 255,
                                                 0),
        zorva::game::core::create_contour_smooth_one_wave(shape.get(), {0, 0, size, size}, 0,
                                                          yellow, 6, 255, 0),
    };
    const int cell = size + 12;
    const int zoom = 4; // each pixel drawn as a square, to be seen
    auto sheet = std::make_shared<Lumo::MemoryImage>();
    sheet->Create(cell * 3 * zoom, cell * zoom);
    std::uint32_t* sheet_bits = sheet->GetBits();
    // The outline beneath the object, over grey.
    auto over = [](std::uint32_t top, std::uint32_t below) {
        std::uint32_t a = top >> 24, result = 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
            std::uint32_t t = (top >> shift) & 0xFF, b = (below >> shift) & 0xFF;
            result |= ((t * a + b * (255 - a)) / 255) << shift;
        }
        return result;
    };
    for (int n = 0; n < 3; ++n)
        for (int y = 0; y < cell * zoom; ++y)
            for (int x = 0; x < cell * zoom; ++x) {
                int ox = x / zoom, oy = y / zoom;
                std::uint32_t out = outs[n]->GetBits()[oy * cell + ox];
                int sx = ox - 6, sy = oy - 6;
                std::uint32_t object =
                    sx >= 0 && sy >= 0 && sx < size && sy < size ? bits[sy * size + sx] : 0;
                sheet_bits[y * cell * 3 * zoom + n * cell * zoom + x] =
                    over(object, over(out, 0xFF404040));
            }
    sheet->bits_changed();
    // Just outside the disc each variant shows the outline's colour.
    for (int n = 0; n < 3; ++n)
        EXPECT_GT(alpha(*outs[n], 6 + 20 + 14, 6 + 20), 0u) << n;
#ifdef LUMO_PICTURES_DIR
    EXPECT_TRUE(lumo_test::write_picture("contour_variants.png", *sheet));
#endif
}

} // namespace
