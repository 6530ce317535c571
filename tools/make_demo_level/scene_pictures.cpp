#include "make_demo_level/scene_pictures.h"

#include "make_demo_level/canvas.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

namespace demo_level {

namespace {

using tool_plates::mix;

constexpr double k_pi = 3.14159265358979323846;
constexpr int k_object_samples = 4;
constexpr int k_background_samples = 2;

const Rgb k_brass{206, 162, 64}, k_brass_dark{138, 98, 34}, k_gold{234, 190, 72};
const Rgb k_porcelain{242, 243, 248}, k_cup_blue{56, 88, 168}, k_tea{112, 64, 34};
const Rgb k_steel{152, 158, 170}, k_steel_dark{98, 102, 116};
const Rgb k_book_red{168, 40, 44}, k_book_spine{118, 26, 30}, k_pages{242, 232, 204};
const Rgb k_sapphire{52, 112, 222};
const Rgb k_clock_red{198, 54, 50}, k_face{248, 246, 238}, k_ink{32, 30, 36};
const Rgb k_wood_light{164, 112, 68}, k_wood_dark{124, 82, 46}, k_frame_wood{104, 66, 36};
const Rgb k_wall_a{206, 184, 146}, k_wall_b{196, 173, 136};

// Light from the upper left: a little brighter there, a little darker toward the lower right.
Rgb lit(const Rgb& colour, double x, double y, double width, double height) {
    return shade(colour, 1.12 - 0.24 * (x / width + y / height) / 2);
}

double distance(double x, double y, double cx, double cy) {
    return std::hypot(x - cx, y - cy);
}

// A key with a ring bow, its hole in the middle, a collar, a shaft and a two-toothed bit.
Paint key(double x, double y) {
    const double d = distance(x, y, 22, 24);
    if (d <= 20 && d >= 9)
        return lit(d > 18 || d < 11 ? k_brass_dark : k_brass, x, y, 96, 48);
    if (in_rect(x, y, 40, 17, 45, 31))
        return lit(k_brass_dark, x, y, 96, 48);
    if (in_rect(x, y, 38, 20, 88, 28) || in_circle(x, y, 88, 24, 4))
        return lit(y < 22 ? shade(k_brass, 1.25) : k_brass, x, y, 96, 48);
    if (in_rect(x, y, 66, 28, 88, 39) && !in_rect(x, y, 74, 32, 79, 39))
        return lit(y > 37 ? k_brass_dark : k_brass, x, y, 96, 48);
    return std::nullopt;
}

// A teacup seen from the side, tea in it, a blue band, and a handle whose hole shows through.
double cup_half_width(double y) {
    const double t = (y - 8) / 48;
    return 26 - 7 * t * t;
}

Paint cup(double x, double y) {
    if (in_ellipse(x, y, 32, 8.5, 23, 2.8))
        return mix(k_tea, k_porcelain, 0.1 * (x - 9) / 46);
    const bool rim = in_ellipse(x, y, 32, 8, 26, 4);
    const bool body = (y >= 8 && y <= 50 && std::abs(x - 32) <= cup_half_width(y)) ||
                      in_ellipse(x, y, 32, 50, cup_half_width(50), 6);
    if (rim || body) {
        const bool band = body && ((y >= 18 && y < 23) || (y >= 26 && y < 27.5));
        // Rounded porcelain: darker toward both sides of the body.
        const double side = std::abs(x - 28) / 30;
        return shade(band ? k_cup_blue : k_porcelain, 1.0 - 0.22 * side * side);
    }
    if (in_rounded_rect(x, y, 20, 53, 44, 60, 2))
        return shade(k_porcelain, 0.86);
    if (x > 50 && in_ellipse(x, y, 63, 28, 14, 13) && !in_ellipse(x, y, 63, 28, 7, 7))
        return lit(k_porcelain, x, y, 80, 64);
    return std::nullopt;
}

// Ten teeth, flat tops and sloped flanks, between radii 29 and 38.
double tooth_height(double phase) {
    if (phase < 0.05 || phase >= 0.55)
        return 0;
    if (phase < 0.15)
        return (phase - 0.05) / 0.1;
    if (phase < 0.45)
        return 1;
    return (0.55 - phase) / 0.1;
}

// A steel gear with a groove round its hub and a hole through the middle.
Paint gear(double x, double y) {
    const double d = distance(x, y, 40, 40);
    if (d < 8 || d > 38)
        return std::nullopt;
    double turn = std::atan2(y - 40, x - 40) / (2 * k_pi) * 10;
    turn -= std::floor(turn);
    if (d > 29 + 9 * tooth_height(turn))
        return std::nullopt;
    if (d < 11)
        return lit(shade(k_steel, 1.15), x, y, 80, 80);
    if (d >= 17 && d < 20)
        return lit(k_steel_dark, x, y, 80, 80);
    return lit(d > 29 ? shade(k_steel, 0.92) : k_steel, x, y, 80, 80);
}

// A red book seen from the front: its cover with a gold title plate, its pages at the edge.
Paint book(double x, double y) {
    if (in_rounded_rect(x, y, 2, 2, 64, 86, 3)) {
        if (x < 12)
            return (y >= 14 && y < 16) || (y >= 72 && y < 74) ? k_gold
                                                              : lit(k_book_spine, x, y, 72, 88);
        if (in_rect(x, y, 22, 18, 54, 34)) {
            if (!in_rect(x, y, 24, 20, 52, 32))
                return k_gold;
            if (in_rect(x, y, 28, 23, 48, 25) || in_rect(x, y, 31, 27, 45, 29))
                return k_gold;
            return shade(k_book_red, 0.8);
        }
        if (in_rect(x, y, 20, 70, 56, 72))
            return k_gold;
        return lit(k_book_red, x, y, 72, 88);
    }
    if (in_rounded_rect(x, y, 58, 5, 70, 85, 2))
        return static_cast<int>(y) % 3 == 0 ? shade(k_pages, 0.9) : k_pages;
    return std::nullopt;
}

// A gold ring standing up, a sapphire in its setting on top.
Paint ring(double x, double y) {
    if (in_ellipse(x, y, 28, 11, 9, 8)) {
        if (in_circle(x, y, 24.5, 8, 2))
            return Rgb{255, 255, 255};
        return shade(k_sapphire, x + y < 39 ? 1.25 : 0.9);
    }
    if (in_rect(x, y, 20, 15, 36, 21))
        return shade(k_gold, 0.85);
    const double d = distance(x, y, 28, 34);
    if (d >= 12 && d <= 19) {
        // A highlight along the upper left of the band.
        const double toward_light = ((28 - x) + (34 - y)) / (d * std::sqrt(2.0));
        return shade(k_gold, 1.0 + 0.25 * toward_light);
    }
    return std::nullopt;
}

// A red alarm clock: two brass bells, a knob, legs, and a face with its ticks and hands at ten
// past ten.
Paint clock(double x, double y) {
    const double d = distance(x, y, 40, 50);
    if (d <= 24) {
        if (in_circle(x, y, 40, 50, 2.5))
            return k_ink;
        const double hour = -150 * k_pi / 180, minute = -30 * k_pi / 180;
        if (near_segment(x, y, 40, 50, 40 + 11 * std::cos(hour), 50 + 11 * std::sin(hour), 3) ||
            near_segment(x, y, 40, 50, 40 + 18 * std::cos(minute), 50 + 18 * std::sin(minute), 2))
            return k_ink;
        for (int k = 0; k < 12; ++k) {
            const double a = k * k_pi / 6;
            if (near_segment(x, y, 40 + 18.5 * std::cos(a), 50 + 18.5 * std::sin(a),
                             40 + 22 * std::cos(a), 50 + 22 * std::sin(a), k % 3 == 0 ? 3 : 1.6))
                return k_ink;
        }
        return shade(k_face, 1.0 - 0.1 * d / 24);
    }
    if (d <= 29)
        return lit(k_clock_red, x, y, 80, 88);
    if (in_circle(x, y, 18, 20, 11) || in_circle(x, y, 62, 20, 11))
        return lit(k_brass, x, y, 80, 88);
    if (in_rect(x, y, 37, 10, 43, 22) || in_circle(x, y, 40, 9, 3.5))
        return lit(k_brass_dark, x, y, 80, 88);
    if (near_segment(x, y, 25, 74, 17, 84, 5) || near_segment(x, y, 55, 74, 63, 84, 5) ||
        in_circle(x, y, 16.5, 85, 3) || in_circle(x, y, 63.5, 85, 3))
        return shade(k_clock_red, 0.7);
    return std::nullopt;
}

// The quill's feather along the upper part of its shaft: widest in the middle, pointed at both
// ends.
bool in_feather(double x, double y) {
    const double x0 = 770, y0 = 452, x1 = 846, y1 = 372;
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
    const double t = ((x - x0) * dx + (y - y0) * dy) / (length * length);
    if (t < 0.35 || t > 1)
        return false;
    const double across = std::abs((x - x0) * dy - (y - y0) * dx) / length;
    return across <= 8 * std::sin(k_pi * (t - 0.35) / 0.65);
}

// Where the scene's furniture stands.
constexpr int k_desk_top = 446;
constexpr int k_desk_front = 744;
constexpr int k_shelf_top = 200;

struct Spine {
    int left, width, height;
    Rgb colour;
};
const Spine k_spines[] = {
    {620, 18, 92, k_book_red},    {638, 14, 80, {52, 110, 72}}, {652, 20, 96, {42, 60, 122}},
    {672, 16, 74, {124, 84, 52}}, {688, 18, 88, {140, 34, 38}}, {706, 22, 70, {196, 150, 70}},
    {728, 15, 84, {52, 110, 72}},
};

// The study: striped wall, a window at dusk with its sill and a plant, a painting in a gold
// frame, a shelf of books with a candle, and a wooden desk with a saucer, coins, an inkwell and
// quill, a sheet of paper and a pencil. The objects' shadows are their own pictures, not the
// background's, so that a taken object takes its shadow with it.
Paint background(double x, double y) {
    Rgb c;
    if (y < k_desk_top) {
        c = static_cast<int>(x) / 32 % 2 ? k_wall_a : k_wall_b;
        c = shade(c, 0.86 + 0.14 * y / k_desk_top);
    } else if (y < k_desk_front) {
        const int plank = (static_cast<int>(y) - k_desk_top) / 60;
        const double grain =
            0.5 + 0.5 * std::sin(x * 0.021 + 3 * std::sin(x * 0.004 + plank * 1.7) + y * 0.16);
        c = mix(k_wood_light, k_wood_dark, grain * 0.6);
        if ((static_cast<int>(y) - k_desk_top) % 60 < 2)
            c = shade(k_wood_dark, 0.75);
        if (y < k_desk_top + 8)
            c = shade(c, 0.7 + 0.3 * (y - k_desk_top) / 8);
    } else {
        c = shade(k_wood_dark, y < k_desk_front + 3 ? 1.2 : 0.8);
    }

    // The window: dusk sky, a pale moon, hills, the frame and its cross; its sill, and a plant
    // in a pot on it.
    if (in_rect(x, y, 56, 40, 344, 348)) {
        if (in_rect(x, y, 70, 40, 330, 330)) {
            if (in_rect(x, y, 84, 54, 316, 316)) {
                c = mix({34, 44, 104}, {236, 150, 102}, std::pow((y - 54) / 262, 1.6));
                if (in_circle(x, y, 132, 98, 15))
                    c = {240, 236, 214};
                if (y > 244 && y > 262 + 18 * std::sin(x * 0.035) + 8 * std::sin(x * 0.09))
                    c = {46, 62, 74};
            }
            if (!in_rect(x, y, 84, 54, 316, 316) || in_rect(x, y, 194, 54, 206, 316) ||
                in_rect(x, y, 84, 179, 316, 191))
                c = lit(k_frame_wood, x - 70, y - 40, 260, 290);
        }
        if (in_rect(x, y, 56, 330, 344, 348))
            c = y < 333 ? shade(k_wood_light, 1.15) : k_wood_light;
        if (in_rounded_rect(x, y, 98, 296, 138, 330, 4))
            c = lit({178, 92, 56}, x - 98, y - 296, 40, 34);
        if (in_ellipse(x, y, 106, 280, 10, 18) || in_ellipse(x, y, 130, 276, 11, 20) ||
            in_ellipse(x, y, 118, 266, 9, 22))
            c = mix({60, 124, 64}, {38, 88, 46}, (x - 96) / 46);
    }

    // The painting in its gold frame.
    if (in_rect(x, y, 410, 64, 560, 196)) {
        c = k_gold;
        if (in_rect(x, y, 420, 74, 550, 186)) {
            c = mix({150, 190, 232}, {220, 226, 236}, (y - 74) / 112);
            if (in_circle(x, y, 512, 100, 10))
                c = {250, 214, 110};
            if (y > 150 + 12 * std::sin(x * 0.05))
                c = mix({96, 156, 84}, {64, 120, 60}, (y - 138) / 48);
        } else {
            c = shade(k_gold, in_rect(x, y, 414, 68, 556, 192) ? 0.85 : 1.05);
        }
    }

    // The shelf, its brackets, its books and a candle.
    if (in_rect(x, y, 600, 95, 980, 236)) {
        if (in_rect(x, y, 600, k_shelf_top, 980, k_shelf_top + 14))
            c = y < k_shelf_top + 3 ? shade(k_wood_light, 1.15) : k_wood_light;
        if (in_rect(x, y, 636, k_shelf_top + 14, 646, 236) ||
            in_rect(x, y, 934, k_shelf_top + 14, 944, 236))
            c = k_wood_dark;
        for (const Spine& spine : k_spines)
            if (in_rect(x, y, spine.left, k_shelf_top - spine.height, spine.left + spine.width,
                        k_shelf_top)) {
                const double top = k_shelf_top - spine.height;
                const bool band = (y >= top + 8 && y < top + 11) ||
                                  (y >= k_shelf_top - 12 && y < k_shelf_top - 9);
                c = band ? k_gold : lit(spine.colour, x - spine.left, 0, spine.width, 1);
            }
        if (in_ellipse(x, y, 818, 197, 18, 5))
            c = k_brass;
        if (in_rect(x, y, 812, 152, 824, 196) || in_ellipse(x, y, 818, 152, 10, 4))
            c = lit(k_brass, x - 808, 0, 20, 1);
        if (in_rect(x, y, 811, 112, 825, 150))
            c = lit(k_face, x - 811, 0, 14, 1);
        if (in_ellipse(x, y, 818, 104, 4, 7))
            c = in_ellipse(x, y, 818, 106, 2, 4) ? Rgb{255, 240, 170} : Rgb{244, 150, 60};
    }

    // On the desk: a saucer, coins, an inkwell with its quill, a sheet of paper, a pencil.
    // Both above the HUD's band, which covers the desk's front from y 700.
    if (in_rect(x, y, 86, 505, 194, 535) && in_ellipse(x, y, 140, 520, 54, 15)) {
        c = k_porcelain;
        if (!in_ellipse(x, y, 140, 520, 48, 12))
            c = k_cup_blue;
        else if (in_ellipse(x, y, 140, 520, 26, 7))
            c = shade(k_porcelain, 0.92);
    }
    if (in_rect(x, y, 545, 628, 589, 658))
        for (const auto& [cx, cy] : {std::pair{556, 644}, {578, 652}, {566, 634}})
            if (in_ellipse(x, y, cx, cy, 11, 6))
                c = in_ellipse(x, y, cx, cy, 8, 4) ? k_gold : shade(k_gold, 0.8);
    if (in_rect(x, y, 744, 360, 858, 504)) {
        if (in_rounded_rect(x, y, 744, 462, 792, 504, 6) || in_rect(x, y, 758, 452, 778, 462))
            c = lit(k_steel, x - 744, y - 452, 48, 52);
        if (in_ellipse(x, y, 768, 452, 10, 3))
            c = k_ink;
        if (in_feather(x, y))
            c = mix({244, 240, 230}, {204, 198, 184}, (x - 796) / 56);
        if (near_segment(x, y, 770, 452, 846, 372, 2.2))
            c = {190, 184, 170};
    }
    if (in_rect(x, y, 300, 470, 392, 532)) {
        c = {244, 238, 222};
        if (static_cast<int>(y) % 9 == 0 && x > 306 && x < 386)
            c = {150, 170, 210};
    }
    if (in_rect(x, y, 918, 522, 1010, 550)) {
        if (near_segment(x, y, 936, 542, 1004, 528, 7))
            c = k_book_red;
        if (near_segment(x, y, 924, 545, 936, 542, 4))
            c = {230, 200, 150};
    }

    // A warm fall-off toward the corners.
    const double dx = (x - 512) / 620, dy = (y - 330) / 520;
    return shade(c, 1.04 - 0.22 * (dx * dx + dy * dy));
}

using PictureShader = Paint (*)(double, double);

const std::map<std::string, PictureShader>& shaders() {
    static const std::map<std::string, PictureShader> table = {
        {"key", key},   {"cup", cup},   {"gear", gear},
        {"book", book}, {"ring", ring}, {"clock", clock},
    };
    return table;
}

} // namespace

const std::vector<SceneObject>& scene_objects() {
    // The background lies under everything; the clock stands on the shelf, the ring on the
    // window sill, the rest on the desk.
    static const std::vector<SceneObject> objects = {
        {"demo01_background", "", k_scene_width, k_scene_height, {0, 0}, {0, 0}, {}},
        {"key", "Key", 96, 48, {60, 24}, {190, 644}, {{22, 24}}},
        {"cup", "Cup", 80, 64, {32, 34}, {452, 574}, {{64, 28}}},
        {"gear", "Gear", 80, 80, {40, 26}, {870, 636}, {{40, 40}}},
        {"book", "Book", 72, 88, {38, 50}, {678, 570}, {}},
        {"ring", "Ring", 56, 56, {28, 49}, {278, 327}, {{28, 34}}},
        {"clock", "Clock", 80, 88, {40, 50}, {910, 163}, {}},
    };
    return objects;
}

const std::vector<Box>& decoy_boxes() {
    static const std::vector<Box> boxes = {
        {410, 64, 560, 196},   // the painting's gold frame
        {620, 104, 743, 200},  // the books on the shelf
        {800, 95, 836, 202},   // the brass candlestick
        {86, 505, 194, 535},   // the saucer
        {545, 628, 589, 658},  // the coins
        {744, 360, 858, 504},  // the inkwell and its quill
        {920, 524, 1008, 549}, // the red pencil
    };
    return boxes;
}

std::optional<Box> shadow_box(const SceneObject& object) {
    const Box box = object.box();
    if (!object.findable() || box.bottom <= k_desk_top)
        return std::nullopt;
    return Box{box.left, box.bottom - 12, box.right, box.bottom + 4};
}

std::unique_ptr<ImageLib::Image> shadow_picture(const SceneObject& object) {
    const std::optional<Box> box = shadow_box(object);
    if (!box)
        return nullptr;
    const int width = box->right - box->left, height = box->bottom - box->top;
    auto image = ImageLib::Image::create(width, height);
    if (!image)
        return image;
    // A quarter of the light taken in the middle, none at the rim.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5) / width * 2 - 1, dy = (y + 0.5) / height * 2 - 1;
            const double s = dx * dx + dy * dy;
            const int alpha = s < 1 ? static_cast<int>(std::lround(255 * 0.25 * (1 - s))) : 0;
            image->m_bits[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint32_t>(alpha) << 24;
        }
    return image;
}

std::unique_ptr<ImageLib::Image> object_picture(const SceneObject& object) {
    if (object.name == scene_objects().front().name)
        return render(object.width, object.height, k_background_samples, background);
    const auto found = shaders().find(object.name);
    if (found == shaders().end())
        return nullptr;
    return render(object.width, object.height, k_object_samples, found->second);
}

} // namespace demo_level
