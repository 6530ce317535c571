/*
 * Works on images pixel by pixel and draws pieces of them. The colour part unpacks each 32-bit
 * pixel into float channels, changes them in a fixed order (colourise or hue, brightness,
 * contrast, saturation, alpha) and packs the result into a copy, leaving the source's pixels as
 * they were. Contrast needs the mean of the whole image, so the statistics are taken before the
 * pixel loop. The drawing helpers at the end work through a graphics context and leave the
 * caller's own clip, font and colour unchanged.
 */
#include "gui/app/image_functions.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "lumo/spots/StringSpot.h"
#include "zorva/math/scalar.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace zorva::game {

namespace {

float cut_(float value) {
    return std::clamp(value, 0.0f, 255.0f);
}

// Values are on the 0 to 255 scale, but between two steps of the adjustment they may be fractional
// or lie outside it.
struct Channels {
    float alpha, red, green, blue;
};

// Alpha is the top byte, then red, green and blue: 0x80FF4000 gives 128, 255, 64, 0.
Channels decode_(std::uint32_t pixel) {
    return {static_cast<float>(pixel >> 24), static_cast<float>((pixel >> 16) & 0xFF),
            static_cast<float>((pixel >> 8) & 0xFF), static_cast<float>(pixel & 0xFF)};
}

// The colourise tone, else the hue turned (a period of 2).
void recolor_(Channels& c, const logic::ShapeQuad& p) {
    // Copies, because each new channel below mixes old ones after some have been overwritten.
    const float r = c.red;
    const float g = c.green;
    const float b = c.blue;
    // Colourise takes precedence: when it is on, the hue is not looked at. Neither touches alpha.
    if (p.m_colorize) {
        const float grey = (r + g + b) / 3.0f;
        const std::array<std::int32_t, 3>& tone = p.m_colorize_color;
        float* channels[] = {&c.red, &c.green, &c.blue};
        for (std::size_t i = 0; i < 3; ++i) {
            const float t_tone = static_cast<float>(tone[i]);
            // Dark greys run from black to the tone and light ones from the tone to white, meeting
            // at the tone itself at 127.5. For a tone channel of 200, a grey of 85 gives 200 * 85
            // / 127.5, about 133, and a grey of 191.25 gives t = 0.5 and 127.5 + 100 = 227.5.
            if (grey < 127.5f)
                *channels[i] = t_tone * (grey / 127.5f);
            else {
                const float t = (grey - 127.5f) / 127.5f;
                *channels[i] = 255.0f * t + (1.0f - t) * t_tone;
            }
        }
        return;
    }
    // A negative hue is moved up one period, so -0.5 acts as 1.5. Hues from -2 to 2 thus give e
    // from 3 down to 0, one unit for each third of the turn.
    const float h = p.m_hue < 0 ? p.m_hue + 2.0f : p.m_hue;
    const float e = 3.0f - 1.5f * h;
    // Each branch blends between two whole rotations of the channels, with weights that add up to
    // 1, so the sum of the three channels is kept. Hue 0 gives e = 3, hence f = 1 and k = 0 in the
    // last branch, which returns the colour unchanged. Hue 1/3 gives e = 2.5 and equal weights:
    // pure red (255, 0, 0) becomes (127.5, 127.5, 0).
    if (e <= 1.0f) {
        const float f = 1.0f - e;
        c.red = g * e + r * f;
        c.green = g * f + b * e;
        c.blue = r * e + b * f;
    } else if (e <= 2.0f) {
        const float f = e - 1.0f;
        const float k = 1.0f - f;
        c.red = g * k + b * f;
        c.green = r * f + b * k;
        c.blue = r * k + g * f;
    } else {
        const float f = e - 2.0f;
        const float k = 1.0f - f;
        c.red = r * f + b * k;
        c.green = g * f + r * k;
        c.blue = g * k + b * f;
    }
}

} // namespace

void mirror_image(Lumo::MemoryImage& image, bool horizontally, bool vertically) {
    if (!horizontally && !vertically)
        return;
    const std::int32_t width = image.get_width();
    const std::int32_t height = image.get_height();
    std::uint32_t* bits = width > 0 && height > 0 ? image.GetBits() : nullptr;
    if (!bits)
        return;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t px = horizontally ? width - 1 - x : x;
            const std::int32_t py = vertically ? height - 1 - y : y;
            const std::int32_t i = y * width + x;
            const std::int32_t j = py * width + px;
            // Mirroring twice leads back to the start, so the loop meets each pair from both ends,
            // and swapping at both would undo the work. In a row of 4, x = 0 swaps indices 0 and
            // 3, and x = 3 is passed over. A pixel that is its own mirror image has i == j and
            // stays.
            if (i < j)
                std::swap(bits[i], bits[j]);
        }
}

ImageColorStatistics image_color_statistics(Lumo::MemoryImage& image) {
    ImageColorStatistics statistics;
    const std::size_t count = image.pixel_count();
    const std::uint32_t* bits = count > 0 ? image.GetBits() : nullptr;
    // Without pixels there is nothing to average: zeros rather than the infinities and the
    // division by no pixels.
    if (!bits)
        return statistics;
    // The minimum starts above every channel value so that the first pixel replaces it; the
    // maximum can start at its initial 0, since no channel is negative.
    statistics.min.fill(math::infinity());
    // Doubles, because a float stops holding every whole number beyond 2^24, which channels of 255
    // reach after about 65,800 pixels.
    std::array<double, 3> sums{};
    for (std::size_t i = 0; i < count; ++i) {
        const Channels c = decode_(bits[i]);
        const float channels[] = {c.red, c.green, c.blue};
        for (std::size_t k = 0; k < 3; ++k) {
            statistics.min[k] = std::min(statistics.min[k], channels[k]);
            statistics.max[k] = std::max(statistics.max[k], channels[k]);
            sums[k] += channels[k];
        }
    }
    for (std::size_t k = 0; k < 3; ++k)
        statistics.average[k] = static_cast<float>(sums[k] / static_cast<double>(count));
    return statistics;
}

ImageRef adjust_image_colors(Lumo::MemoryImage& image, const logic::ShapeQuad& params,
                             bool apply_mirroring) {
    // The copy is made first, so the early returns for an image without pixels or bits still give
    // the caller an image of its own.
    auto copy = std::make_shared<Lumo::MemoryImage>(image);
    const std::int32_t width = image.get_width();
    const std::int32_t height = image.get_height();
    if (image.pixel_count() == 0)
        return ImageRef(std::move(copy));
    const std::uint32_t* source = image.GetBits();
    std::uint32_t* target = copy->GetBits();
    if (!source || !target)
        return ImageRef(std::move(copy));
    float grey_mean = 0;
    // The extra pass over the image is made only when contrast will use it. The mean is that of
    // the source, before recolouring and brightness.
    if (params.m_contrast != 0) {
        const ImageColorStatistics statistics = image_color_statistics(image);
        grey_mean = (statistics.average[0] + statistics.average[1] + statistics.average[2]) / 3.0f;
    }
    const bool mirror_x = apply_mirroring && params.m_reflected_hor;
    const bool mirror_y = apply_mirroring && params.m_reflected_ver;
    const float brightness = params.m_brightness * 255.0f;
    const float saturation = params.m_saturation;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            // Mirroring is done by choosing where to read, and the result goes to the copy, so no
            // pixel is read after being changed.
            const std::int32_t sx = mirror_x ? width - 1 - x : x;
            const std::int32_t sy = mirror_y ? height - 1 - y : y;
            const Channels original = decode_(source[sy * width + sx]);
            Channels c = original;
            recolor_(c, params);
            float* channels[] = {&c.red, &c.green, &c.blue};
            // Only the top is cut here. A negative brightness may leave a channel below zero,
            // which goes on as it is until the next cut.
            for (float* channel : channels)
                *channel = std::min(*channel + brightness, 255.0f);
            if (params.m_contrast != 0)
                for (float* channel : channels)
                    *channel = cut_(*channel + params.m_contrast * (*channel - grey_mean));
            // m + (c − m)(s + 1), written so that a saturation of 0 keeps c exactly.
            const float m = (c.red + c.green + c.blue) / 3.0f;
            // The mean is taken before the loop, so all three channels move about the same value.
            // Saturation -1 gives plain grey. Saturation 1 doubles the distance from the mean:
            // (200, 100, 60) has mean 120 and becomes (280, 80, 0), cut to (255, 80, 0).
            for (float* channel : channels)
                *channel = cut_(*channel * (saturation + 1.0f) - m * saturation);
            // Alpha is scaled from the source pixel: a factor of 0 keeps it, -1 makes it 0, and
            // 0.5 turns 128 into 192.
            c.alpha = cut_((params.m_image_alpha_k + 1.0f) * original.alpha);
            // The casts drop the fraction, so 133.3 is stored as 133; the cuts above have already
            // brought every channel into 0 to 255.
            target[y * width + x] = Lumo::Color(static_cast<int>(c.red), static_cast<int>(c.green),
                                                static_cast<int>(c.blue), static_cast<int>(c.alpha))
                                        .to_argb();
        }
    // The pixels were written directly through the bits, so the image has to be told.
    copy->bits_changed();
    return ImageRef(std::move(copy));
}

bool color_params_neutral(const logic::ShapeQuad& params, bool apply_mirroring) {
    // Zero leaves the colour alone in every numeric step, while colourise changes colours whatever
    // its tone. A new step in adjust_image_colors needs its own test here.
    return params.m_hue == 0 && !params.m_colorize && params.m_brightness == 0 &&
           params.m_contrast == 0 && params.m_saturation == 0 && params.m_image_alpha_k == 0 &&
           (!apply_mirroring || (!params.m_reflected_hor && !params.m_reflected_ver));
}

void draw_image_corners(Lumo::Graphics& g, Lumo::Image* image, const Lumo::Rect& rect) {
    if (!image)
        return;
    const std::int32_t cel_width = image->get_cel_width();
    const std::int32_t cel_height = image->get_cel_height();
    const std::int32_t w = rect.m_width;
    const std::int32_t h = rect.m_height;
    // In a smaller cel the opposite parts would overlap: a width of 6 from a cel of 4 takes
    // columns 0 to 2 and 1 to 3.
    if (cel_width < w || cel_height < h)
        return;
    const std::int32_t left = rect.m_x;
    const std::int32_t top = rect.m_y;
    // The right and bottom parts take the odd pixel, so the halves meet without a gap: a width of
    // 5 splits into 2 and 3, and in a cel of 100 the right part starts at 97.
    const std::int32_t right_part = (w + 1) / 2;
    const std::int32_t bottom_part = (h + 1) / 2;
    g.draw_image_part(image, left, top, Lumo::Rect(0, 0, w / 2, h / 2));
    g.draw_image_part(image, left, top + h / 2,
                      Lumo::Rect(0, cel_height - bottom_part, w / 2, bottom_part));
    g.draw_image_part(image, left + w / 2, top,
                      Lumo::Rect(cel_width - right_part, 0, right_part, h / 2));
    g.draw_image_part(
        image, left + w / 2, top + h / 2,
        Lumo::Rect(cel_width - right_part, cel_height - bottom_part, right_part, bottom_part));
}

std::shared_ptr<Lumo::MemoryImage> make_text_image(Lumo::Font* font, const std::wstring& text,
                                                   const Lumo::Color& color) {
    lumo::StringSpot spot;
    spot.set_font(font);
    spot.set_text(text);
    spot.set_color(color);
    // The text is measured only after the font and text are set, and the image is then created at
    // that size.
    spot.set_dimensions(spot.text_size());
    const math::Dimensions2<int> size = spot.dimensions();
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(size.width, size.height);
    image->clear();
    Lumo::Graphics graphics(image.get());
    spot.draw(graphics);
    return image;
}

void draw_image_clipped(Lumo::Graphics& g, const Lumo::Rect& clip, Lumo::Image* image,
                        const math::Point2<float>& point) {
    // Clipping the copy leaves the caller's context unchanged, so there is nothing to restore
    // after the draw.
    Lumo::Graphics clipped(&g);
    clipped.clip_rect(clip);
    clipped.draw_image_f(image, point.x, point.y);
}

void draw_text_clipped(Lumo::Graphics& g, const std::wstring& text, const math::Point2<int>& point,
                       Lumo::Font* font, const Lumo::Color& color, const Lumo::Rect& clip) {
    Lumo::Graphics clipped(&g);
    clipped.clip_rect(clip);
    clipped.set_font(font);
    clipped.set_color(color);
    clipped.draw_string(text, point.x, point.y);
}

} // namespace zorva::game
