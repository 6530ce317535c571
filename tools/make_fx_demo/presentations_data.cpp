// The data of the rain, the torch-lit picture and the cyclic strip: their pictures below "fx/"
// and one object each in "demo_fx". The rain's mask lets drops land on a floor band and two
// roofs, the higher roof at alpha 100 and the lower at 200; the torch-lit picture hides a key in
// a dark room; the cyclic strip is a band of clouds that wraps without a seam.
#include "make_fx_demo/fx_demo.h"

#include "framework/graphics/imagefiles/Image.h"
#include "lumo/resources/AnimationData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace fx_demo {

namespace {

// The objects' presentations name their pictures from the objects images folder, data/Gui/Objects.
const std::string k_from_objects = "../../";

constexpr int k_mask_width = 1024;
constexpr int k_mask_height = 768;
constexpr int k_splash_cel_width = 16;
constexpr int k_splash_cel_height = 8;
constexpr int k_splash_cels = 4;

// The rain's landing places: their boxes and alphas.
struct LandingBand {
    int left, top, right, bottom;
    int alpha;
};
constexpr LandingBand k_landing_bands[] = {
    {0, 716, k_mask_width, 744, 255}, // the floor
    {110, 300, 400, 312, 100},        // the high roof
    {600, 450, 910, 462, 200},        // the low roof
};

int clamp_byte_(double value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
}

void write_rain_mask_(FxDemo& demo) {
    auto mask = blank_picture(k_mask_width, k_mask_height);
    for (const LandingBand& band : k_landing_bands)
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                put_pixel(*mask, x, y, argb(band.alpha, 255, 255, 255));
    demo.write_picture("fx/rain_mask.png", *mask);
}

// White, the leading end below full and the tail above fading out; the side columns fainter.
void write_rain_drop_(FxDemo& demo) {
    constexpr int k_width = 3, k_height = 14;
    auto drop = blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            const double along = 0.15 + 0.85 * y / (k_height - 1);
            const double across = x == 1 ? 1.0 : 0.45;
            put_pixel(*drop, x, y, argb(clamp_byte_(255 * along * across), 225, 235, 255));
        }
    demo.write_picture("fx/rain_drop.png", *drop);
}

// Four cels of a crown of water spreading and fading, each cel's bottom middle on the landing
// point, and the frames the splash plays them from.
void write_rain_splash_(FxDemo& demo) {
    auto strip = blank_picture(k_splash_cel_width * k_splash_cels, k_splash_cel_height);
    for (int cel = 0; cel < k_splash_cels; ++cel) {
        const double radius = 2.5 + 1.8 * cel;
        const double fade = 1.0 - 0.22 * cel;
        for (int y = 0; y < k_splash_cel_height; ++y)
            for (int x = 0; x < k_splash_cel_width; ++x) {
                const double dx = x + 0.5 - k_splash_cel_width / 2.0;
                const double dy = (y + 0.5 - (k_splash_cel_height - 1)) * 1.6;
                const double ring = std::fabs(std::hypot(dx, dy) - radius);
                const double strength = std::max(0.0, 1.0 - ring / 1.2) * fade;
                if (strength > 0)
                    put_pixel(*strip, cel * k_splash_cel_width + x, y,
                              argb(clamp_byte_(255 * strength), 200, 220, 255));
            }
    }
    demo.write_picture("fx/rain_splash.png", *strip);
    zorva::lumo::AnimationOptimizedData frames;
    for (int cel = 0; cel < k_splash_cels; ++cel)
        frames.add_frame(
            {{0, 0},
             Lumo::Rect(cel * k_splash_cel_width, 0, k_splash_cel_width, k_splash_cel_height)});
    frames.set_frame_size({k_splash_cel_width, k_splash_cel_height});
    const std::string path = "fx/rain_splash_anim.dat";
    demo.written(path, frames.write(demo.full_path(path).string()));
}

std::string rain_presentation_() {
    const std::string keys = xml_element("key_0", {{"time", "0"}, {"value", "0.6"}}) +
                             xml_element("key_1", {{"time", "2"}, {"value", "0.45"}}) +
                             xml_element("key_2", {{"time", "4"}, {"value", "0.6"}});
    const std::string rain =
        xml_element("rain_data",
                    {{"drop_image_path", k_from_objects + "fx/rain_drop"},
                     {"drop_landing_image_path", k_from_objects + "fx/rain_splash"},
                     {"speed_interval", pair_text(520, 680)},
                     {"angle_interval", pair_text(1.32, 1.42)},
                     {"num_per_sec", number(140)},
                     {"acceleration", number(900)},
                     {"drop_landing_animation_time", number(0.24)},
                     {"drop_landing_animation_center", pair_text(8, 7)},
                     {"raining_time_interval", pair_text(0, 0)},
                     {"between_rainings_time_interval", pair_text(3, 5)},
                     {"darkening_image_path", "data/fx/rain_darkening"},
                     {"darkening_increasing_decreasing_speed", number(0.5)}},
                    xml_element("darkening_animation_data", {}, keys));
    return "    " +
           xml_element("presentation",
                       {{"id", "fx_rain"},
                        {"file_name", k_from_objects + "fx/rain_mask"},
                        {"out_type", "rain"},
                        {"takeable", "false"},
                        {"junction_point", "0; 0"}},
                       rain) +
           "\n";
}

// A grey ramp from white in the middle to black at the rim: the torch's light.
void write_torch_light_(FxDemo& demo) {
    constexpr int k_side = 160;
    auto light = blank_picture(k_side, k_side);
    for (int y = 0; y < k_side; ++y)
        for (int x = 0; x < k_side; ++x) {
            const double r = std::hypot(x + 0.5 - k_side / 2.0, y + 0.5 - k_side / 2.0);
            const int grey = clamp_byte_(255 * (1.0 - r / (k_side / 2.0)));
            put_pixel(*light, x, y, argb(255, grey, grey, grey));
        }
    demo.write_picture("fx/torch_light.png", *light);
}

// A dark room, a shelf along its back, and a brass key lying on the shelf.
void write_torch_room_(FxDemo& demo) {
    constexpr int k_width = 96, k_height = 64;
    auto room = blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            int r = 34, g = 30, b = 44;
            if (y >= 40 && y < 44) // the shelf
                r = 70, g = 48, b = 30;
            const double ring = std::hypot(x + 0.5 - 36, y + 0.5 - 34);
            const bool bow = ring >= 3.5 && ring <= 6.5;
            const bool shaft = x >= 42 && x < 64 && y >= 33 && y < 36;
            const bool bit = (x >= 56 && x < 58 && y >= 36 && y < 40) ||
                             (x >= 61 && x < 63 && y >= 36 && y < 39);
            if (bow || shaft || bit) {
                const int shine = y < 34 ? 30 : 0;
                r = 220 + shine / 2, g = 176 + shine, b = 60 + shine;
            }
            put_pixel(*room, x, y, argb(255, r, g, b));
        }
    demo.write_picture("fx/torch_room.png", *room);
}

// Soft white clouds over a pale sky, every puff repeated a strip's width to either side so the
// band's two ends meet.
void write_cloud_strip_(FxDemo& demo) {
    constexpr int k_width = 512, k_height = 96;
    struct Puff {
        double x, y, rx, ry;
    };
    constexpr Puff k_puffs[] = {
        {40, 50, 46, 20},  {95, 40, 38, 22},  {180, 58, 52, 18}, {250, 44, 30, 16},
        {330, 52, 60, 24}, {400, 36, 34, 18}, {470, 56, 44, 20}, {500, 42, 30, 14},
    };
    auto band = blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            double cloud = 0;
            for (const Puff& puff : k_puffs)
                for (const int shift : {-k_width, 0, k_width}) {
                    const double dx = (x + 0.5 - puff.x - shift) / puff.rx;
                    const double dy = (y + 0.5 - puff.y) / puff.ry;
                    cloud = std::max(cloud, 1.0 - (dx * dx + dy * dy));
                }
            const double t = std::clamp(cloud * 1.6, 0.0, 1.0);
            const double sky = static_cast<double>(y) / (k_height - 1);
            const double r = 120 + 40 * sky, g = 170 + 30 * sky, b = 230 + 15 * sky;
            put_pixel(*band, x, y,
                      argb(255, clamp_byte_(r + (250 - r) * t), clamp_byte_(g + (250 - g) * t),
                           clamp_byte_(b + (252 - b) * t)));
        }
    demo.write_picture("fx/cloud_strip.png", *band);
}

} // namespace

void write_rain_data(FxDemo& demo) {
    write_rain_mask_(demo);
    // The scene darkened while it rains: an even blue-black veil.
    auto veil = blank_picture(64, 48);
    std::fill(veil->m_bits.get(), veil->m_bits.get() + veil->pixel_count(), argb(150, 10, 14, 30));
    demo.write_picture("fx/rain_darkening.png", *veil);
    write_rain_drop_(demo);
    write_rain_splash_(demo);
    demo.add_object({"fx_rain", rain_presentation_(), 0, 0, true});
}

void write_torch_data(FxDemo& demo) {
    write_torch_light_(demo);
    write_torch_room_(demo);
    demo.add_object({"fx_torch_room",
                     "    " +
                         xml_element("presentation",
                                     {{"id", "fx_torch_room"},
                                      {"file_name", k_from_objects + "fx/torch_room"},
                                      {"takeable", "false"},
                                      {"junction_point", "48; 32"}},
                                     xml_element("out_mask", {{"type", "by_torch"}})) +
                         "\n",
                     512, 600, true});
}

void write_cyclic_data(FxDemo& demo) {
    write_cloud_strip_(demo);
    demo.add_object({"fx_clouds",
                     "    " +
                         xml_element("presentation",
                                     {{"id", "fx_clouds"},
                                      {"file_name", k_from_objects + "fx/cloud_strip"},
                                      {"out_type", "cyclic"},
                                      {"takeable", "false"},
                                      {"junction_point", "0; 0"}},
                                     xml_element("cyclic_out_data", {{"cycle_time", number(4)},
                                                                     {"output_size", "320; 96"}})) +
                         "\n",
                     352, 40, true});
}

} // namespace fx_demo
