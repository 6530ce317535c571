// The brush effect: what one stamp, a reveal, an erase and a hard brush leave on each of the three
// targets; the three targets agreeing on one stroke; the replay's speed and its empty cases; and
// the stroke data file, byte by byte, rescaled, in its older brush versions and cut short.
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/BrushEffect.h"
#include "lib/brush/BrushParams.h"
#include "lib/mesh/ImageParts.h"
#include "lib/mesh/ImageRegularTriangles.h"
#include "logic/objdata/curves/CubicInterpolator.h"
#include "logic/objdata/strokes/BrushStroke.h"
#include "zorva/math/plateau_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using gui::BrushEffect;
using zorva::game::lib::BrushParams;
using Point = zorva::math::Point2<float>;
using Plane = std::vector<int>; // alpha per cell, row by row

// The square side of the default picture. With k_grid_step of 8 the grid target gets 64 / 8 = 8
// vertices a side, so its planes hold 64 values where the pixel targets' hold 4096.
constexpr int k_side = 64;
constexpr int k_grid_step = 8;
// The order matters: the agreement test stores its planes in this order and reads the grid's as
// planes[2].
constexpr int k_types[] = {BrushEffect::k_simple, BrushEffect::k_from_parts,
                           BrushEffect::k_regular_triangles};

// A teal picture whose alpha is given per pixel.
std::shared_ptr<Lumo::MemoryImage> picture(int width, int height,
                                           const std::function<int(int, int)>& alpha) {
    // The alpha function must return 0 to 255, as its value is shifted straight into the top byte:
    // 90 gives 0x5A336699. The pixels are written directly through GetBits, so bits_changed
    // follows once the last one is in.
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = static_cast<std::uint32_t>(alpha(x, y)) << 24 | 0x336699u;
    image->bits_changed();
    return image;
}

std::shared_ptr<Lumo::MemoryImage> opaque(int width = k_side, int height = k_side) {
    return picture(width, height, [](int, int) { return 255; });
}

// The alpha of every pixel (types 0 and 1) or of every grid vertex (type 2).
Plane alpha_plane(const BrushEffect& effect) {
    // The plane's row length depends on the type: the picture's width for the two pixel types,
    // points_by_x for the grid. A caller that indexes y * width + x has to use the matching one.
    Plane plane;
    switch (effect.image_type()) {
    case BrushEffect::k_simple: {
        Lumo::MemoryImage& image = *effect.image();
        const std::uint32_t* bits = image.GetBits();
        for (std::size_t i = 0; i < image.pixel_count(); ++i)
            plane.push_back(static_cast<int>(bits[i] >> 24));
        break;
    }
    case BrushEffect::k_from_parts: {
        // The parts are read through the overall size, so a seam between two parts does not show
        // in the plane and it can be compared with the simple image's cell for cell. The commit
        // comes after the last pixel access.
        zorva::game::lib::ImageParts& parts = effect.parts_image();
        for (int y = 0; y < parts.size_overall().height; ++y)
            for (int x = 0; x < parts.size_overall().width; ++x)
                plane.push_back(static_cast<int>(*parts.pixel(x, y) >> 24));
        parts.commit();
        break;
    }
    default: {
        const zorva::game::lib::ImageRegularTriangles& grid = effect.grid();
        for (std::uint32_t y = 0; y < grid.points_by_y(); ++y)
            for (std::uint32_t x = 0; x < grid.points_by_x(); ++x)
                plane.push_back(static_cast<int>(grid.point_color(x, y) >> 24));
    }
    }
    return plane;
}

// What one stamp of the brush at the point leaves on the type's cells, from the profile: in
// pixels, or in grid units with the brush converted as the grid takes it.
Plane one_disc(int type, Point at, BrushParams params) {
    // The grid's conversion, for the stamp at (32, 30) with size 20 and rim 6: a cell is 64 / 7 =
    // 9.14 pixels, so k is about 0.109. The point becomes (3.5, 3.28), cut to (3, 3), the size
    // 4.19 and the rim 2.66. The point is cut to whole numbers both before and after scaling;
    // rounding instead would move the disc to another vertex and break the exact comparison.
    int width = k_side;
    int height = k_side;
    if (type == BrushEffect::k_regular_triangles) {
        width = height = k_side / k_grid_step;
        const float cell = static_cast<float>(k_side) / static_cast<float>(width - 1);
        const float k = (1 / cell + 1 / cell) * 0.5f;
        at = {static_cast<float>(static_cast<int>(static_cast<float>(static_cast<int>(at.x)) * k)),
              static_cast<float>(static_cast<int>(static_cast<float>(static_cast<int>(at.y)) * k))};
        params.size = params.size * k + 2;
        params.smooth_len = params.smooth_len * k + 2;
    }
    Plane plane;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The distance runs from the cell's index, not its middle, and the profile is cut to
            // an integer rather than rounded, as the tests compare for equality. A negative
            // profile value counts as 0, the alpha of an untouched cell in a reveal.
            const float d = std::hypot(static_cast<float>(x) - at.x, static_cast<float>(y) - at.y);
            const int v = static_cast<int>(
                zorva::math::plateau_profile(d, params.size, params.alpha_max, params.smooth_len));
            plane.push_back(std::max(0, v));
        }
    return plane;
}

// Strictly above: an alpha of 0 counts the cells that show at all, and 254 those that are fully
// opaque.
int count_above(const Plane& plane, int alpha) {
    return static_cast<int>(
        std::count_if(plane.begin(), plane.end(), [alpha](int value) { return value > alpha; }));
}

class BrushEffectTest : public lumo_test::LumoTest {};

TEST_F(BrushEffectTest, ARecordStartStampsNothingAndAStepToTheSamePointOneWholeDisc) {
    // Size 20 is the brush's full width, so its reach is 10 pixels; 255 is the strength at the
    // core and 6 the length of the rim.
    const BrushParams params = BrushParams{20, 255, 6};
    for (int type : k_types) {
        SCOPED_TRACE(type);
        BrushEffect effect;
        effect.set_picture(opaque(), type, k_grid_step);
        ASSERT_TRUE(effect.has_image());
        // Starting only sets the stroke's first point. The paint comes with record_step, which
        // here covers a segment of no length and so must leave exactly one disc, without dividing
        // by that zero length.
        effect.start_record({32, 30}, params, BrushEffect::k_reveal);
        EXPECT_EQ(effect.state(), BrushEffect::k_recording);
        EXPECT_EQ(count_above(alpha_plane(effect), 0), 0) << "the reveal starts from nothing";
        effect.record_step(0.1f, {32, 30});
        EXPECT_EQ(alpha_plane(effect), one_disc(type, {32, 30}, params));
        // The same point again changes nothing: the reveal only raises.
        effect.record_step(0.1f, {32, 30});
        EXPECT_EQ(alpha_plane(effect), one_disc(type, {32, 30}, params));
    }
}

TEST_F(BrushEffectTest, TheRevealStopsAtTheSourceAlphaAndTheEraseTakesAwayTheProfile) {
    // The left half of the picture is clear, a band on the right half-transparent.
    const auto halves = picture(k_side, k_side, [](int x, int) {
        return x < 32 ? 0 : x < 40 ? 90 : 255;
    });
    // Only the pixel targets: the columns below are pixel columns in rows of 64, which the 8 by 8
    // grid does not have.
    for (int type : {BrushEffect::k_simple, BrushEffect::k_from_parts}) {
        SCOPED_TRACE(type);
        BrushEffect effect;
        effect.set_picture(halves, type, k_grid_step);
        effect.start_record({4, 32}, BrushParams{30, 255, 4}, BrushEffect::k_reveal);
        // Ten strokes over the same row, there and back. If a reveal added up or ignored the
        // source, column 35 would climb past 90 and the clear column 10 would start to show.
        for (int pass = 0; pass < 5; ++pass) {
            effect.record_step(0.1f, {60, 32});
            effect.record_step(0.1f, {4, 32});
        }
        const Plane plane = alpha_plane(effect);
        // Rows out of the brush's reach stay at 0 and meet both limits too, so the two exact
        // checks after the loop are needed to show that the stroke reached row 32.
        for (int y = 0; y < k_side; ++y) {
            EXPECT_EQ(plane[y * k_side + 10], 0) << "row " << y;
            EXPECT_LE(plane[y * k_side + 35], 90) << "row " << y;
        }
        EXPECT_EQ(plane[32 * k_side + 35], 90);
        EXPECT_EQ(plane[32 * k_side + 50], 255);
    }

    struct Erase {
        float alpha_max;
        int core; // what the brush's core leaves
    };
    // The core keeps 255 minus the strength: 255 - 255 = 0 and 255 - 100 = 155.
    for (const Erase& e : {Erase{255, 0}, Erase{100, 155}}) {
        for (int type : k_types) {
            SCOPED_TRACE(std::to_string(type) + " under " + std::to_string(e.alpha_max));
            BrushEffect effect;
            effect.set_picture(opaque(), type, k_grid_step);
            effect.start_record({32, 32}, BrushParams{40, e.alpha_max, 8}, BrushEffect::k_erase);
            EXPECT_EQ(count_above(alpha_plane(effect), 254),
                      static_cast<int>(alpha_plane(effect).size()))
                << "the erase starts from the whole picture";
            // Two stamps on the same spot must take away no more than one. If they added up, the
            // strength of 100 would leave 55 instead of 155.
            effect.record_step(0.1f, {32, 32});
            effect.record_step(0.1f, {32, 32});
            const Plane plane = alpha_plane(effect);
            EXPECT_EQ(*std::min_element(plane.begin(), plane.end()), e.core);
            for (int alpha : plane)
                EXPECT_TRUE(alpha >= 255 - static_cast<int>(e.alpha_max)) << alpha;
            // The cell under the brush's centre. On the grid 32 × 7 / 64 = 3.5 is cut to 3, which
            // gives vertex (3, 3) at index 27; for pixels it is index 32 × 64 + 32 = 2080.
            const int centre =
                type == BrushEffect::k_regular_triangles ? 3 * 8 + 3 : 32 * k_side + 32;
            EXPECT_EQ(plane[static_cast<std::size_t>(centre)], e.core);
        }
    }
}

TEST_F(BrushEffectTest, ABrushWithoutRimIsAHardDiscOfItsStrength) {
    for (int type : {BrushEffect::k_simple, BrushEffect::k_from_parts}) {
        SCOPED_TRACE(type);
        BrushEffect effect;
        effect.set_picture(opaque(), type, k_grid_step);
        effect.start_record({30, 30}, BrushParams{20, 200, 0}, BrushEffect::k_reveal);
        effect.record_step(0.1f, {30, 30});
        const Plane plane = alpha_plane(effect);
        for (int y = 0; y < k_side; ++y)
            for (int x = 0; x < k_side; ++x) {
                // Squared whole distances keep the edge free of rounding. The radius is 20 / 2 =
                // 10 and the edge itself is painted: (36, 38) has 36 + 64 = 100 and gets 200,
                // while (38, 37) has 64 + 49 = 113 and stays 0.
                const int d2 = (x - 30) * (x - 30) + (y - 30) * (y - 30);
                EXPECT_EQ(plane[y * k_side + x], d2 <= 100 ? 200 : 0) << x << "," << y;
            }
    }
}

TEST_F(BrushEffectTest, TheThreeTargetsAgreeOnOneStrokeAtTheGridsVertices) {
    const BrushParams params = BrushParams{32, 255, 6};
    // Neighbouring points must differ, since the distance below divides by the squared length of
    // the segment between them.
    const std::vector<Point> stroke = {{8, 40}, {30, 22}, {56, 20}};
    constexpr int k_step = 4;
    std::vector<Plane> planes;
    for (int type : k_types) {
        BrushEffect effect;
        effect.set_picture(opaque(), type, k_step);
        effect.start_record(stroke.front(), params, BrushEffect::k_reveal);
        for (std::size_t i = 1; i < stroke.size(); ++i)
            effect.record_step(0.25f, stroke[i]);
        planes.push_back(alpha_plane(effect));
    }
    EXPECT_EQ(planes[0], planes[1]) << "the parts hold the same pixels";

    // At each vertex the grid covers what the pixels cover, but within its rounding: the grid's
    // brush is two grid units wider, so only vertices well inside or well outside count.
    constexpr int k_points = k_side / k_step;
    // 16 vertices span the picture's 64 pixels, so there are 15 cells of about 4.27 pixels between
    // them.
    const float cell = static_cast<float>(k_side) / (k_points - 1);
    int inside = 0;
    int outside = 0;
    for (int gy = 0; gy < k_points; ++gy)
        for (int gx = 0; gx < k_points; ++gx) {
            // The last vertex lies on the picture's far edge, at 64, where there is no pixel, so
            // it is compared with pixel 63.
            const int x = std::min(k_side - 1, static_cast<int>(gx * cell));
            const int y = std::min(k_side - 1, static_cast<int>(gy * cell));
            const int pixel = planes[0][y * k_side + x];
            const int vertex = planes[2][gy * k_points + gx];
            float d = 1e9f;
            for (std::size_t i = 1; i < stroke.size(); ++i) {
                const Point a = stroke[i - 1];
                const Point b = stroke[i];
                const float ux = b.x - a.x;
                const float uy = b.y - a.y;
                // The nearest point of the segment, with t held to its ends. For pixel (63, 63)
                // and the segment from (30, 22) to (56, 20), t is 776 / 680 = 1.14, held to 1, so
                // the distance is taken to (56, 20) and comes to about 43.6.
                const float t =
                    std::clamp(((x - a.x) * ux + (y - a.y) * uy) / (ux * ux + uy * uy), 0.0f, 1.0f);
                d = std::min(d, std::hypot(x - (a.x + t * ux), y - (a.y + t * uy)));
            }
            // With a radius of 16 and a margin of two cells, 8.53, a vertex counts as inside below
            // 7.47 pixels from the stroke and as outside above 24.53. The ring between them is not
            // compared at all.
            if (d < params.size * 0.5f - 2 * cell) {
                EXPECT_GT(pixel, 0);
                EXPECT_GT(vertex, 0) << gx << "," << gy;
                ++inside;
            } else if (d > params.size * 0.5f + 2 * cell) {
                EXPECT_EQ(pixel, 0);
                EXPECT_EQ(vertex, 0) << gx << "," << gy;
                ++outside;
            }
        }
    // Without these counts a wrong distance or margin could put every vertex in the ring and the
    // test would pass having compared nothing.
    EXPECT_GT(inside, 10);
    EXPECT_GT(outside, 40);
}

// A stroke recorded along a bow over 1 s: three pieces of a third of a second.
void record_bow(BrushEffect& effect) {
    // The effect is left recording, with four keys: the start at time 0 and one for each step.
    // Saving works in that state; a test that plays the same effect back calls stop first.
    effect.start_record({6, 50}, BrushParams{10, 255, 3}, BrushEffect::k_reveal);
    effect.record_step(1 / 3.0f, {20, 10});
    effect.record_step(1 / 3.0f, {44, 12});
    effect.record_step(1 / 3.0f, {58, 52});
}

TEST_F(BrushEffectTest, AReplayCoversTheWholeStrokeInItsDurationWhateverItsLength) {
    BrushEffect recorded;
    recorded.set_picture(opaque(), BrushEffect::k_simple, 10);
    record_bow(recorded);
    ASSERT_FLOAT_EQ(recorded.record_length(), 1.0f);

    // The curve the replay runs along: flat at both ends through the recorded points.
    zorva::g::CubicInterpolator<zorva::math::Vector2<float>> curve;
    // Zero tangents at both ends are part of the expected path. With others the curve would still
    // pass through the keys but bend differently between them, and the halfway point would not
    // match.
    curve.set_start_tangent({});
    curve.set_end_tangent({});
    for (const auto& key : recorded.stroke().keys.positions)
        curve.add_key({key.value.x, key.value.y}, key.time);

    struct Case {
        float duration;
        float dt;
    };
    // Steps of whole binary fractions, so that the replay's clock lands on the end exactly.
    for (const Case& c : {Case{1.0f, 1 / 16.0f}, Case{0.5f, 1 / 32.0f}, Case{2.0f, 1 / 8.0f}}) {
        // In each case 16 steps make the duration: 16 × 1/16 = 1, 16 × 1/32 = 0.5 and 16 × 1/8 =
        // 2. Another dt has to keep that, or the checks at the half and at the end move.
        SCOPED_TRACE(c.duration);
        BrushEffect replay;
        // The picture goes in before the load, because loading fits the stroke to it. Here both
        // are 64 by 64, so the keys come back unscaled.
        replay.set_picture(opaque(), BrushEffect::k_simple, 10);
        ASSERT_TRUE(recorded.save(native("bow.dat")));
        ASSERT_TRUE(replay.load_strokes(native("bow.dat")));
        replay.start(BrushEffect::k_reveal, c.duration);
        EXPECT_EQ(replay.state(), BrushEffect::k_playing);
        EXPECT_FALSE(replay.finished());
        for (int step = 0; step < 8; ++step)
            replay.update(c.dt);
        // Half the duration: half the stroke, at the recorded speed times 1 / duration.
        const zorva::math::Vector2<float> half = curve.value_at(0.5f);
        EXPECT_NEAR(replay.current_point().x, half.x, 1e-3f);
        EXPECT_NEAR(replay.current_point().y, half.y, 1e-3f);
        EXPECT_NEAR(replay.play_elapsed(), c.duration / 2, 1e-4f);
        for (int step = 0; step < 8; ++step)
            replay.update(c.dt);
        EXPECT_FALSE(replay.finished()) << "at the end, not past it";
        // The 17th step. Play ends only when the clock goes past the duration, so the 16th, which
        // lands on it, still leaves the replay unfinished.
        replay.update(c.dt);
        EXPECT_TRUE(replay.finished());
        EXPECT_GT(count_above(alpha_plane(replay), 200), 300) << "the stroke is painted in";
    }
}

TEST_F(BrushEffectTest, AReplayWithNothingToPlayEndsAtOnceAndStandsAtThePicturesCentre) {
    struct Case {
        const char* name;
        bool keys;
        float duration;
    };
    for (const Case& c : {Case{"no keys", false, 1.0f}, Case{"no time", true, 0.0f},
                          Case{"negative time", true, -1.0f}}) {
        SCOPED_TRACE(c.name);
        BrushEffect effect;
        effect.set_picture(opaque(40, 30), BrushEffect::k_simple, 10);
        if (c.keys) {
            // Three of the bow's four points lie outside this 40 by 30 picture, so recording past
            // its edges is exercised as well.
            record_bow(effect);
            effect.stop();
        } else {
            EXPECT_EQ(effect.record_length(), 0.0f);
        }
        // The start clears what the recording painted even though there is nothing to play, which
        // is why no alpha is left below. The current point falls back to (40 / 2, 30 / 2) = (20,
        // 15).
        effect.start(BrushEffect::k_reveal, c.duration);
        EXPECT_TRUE(effect.finished());
        effect.update(0.5f);
        EXPECT_EQ(count_above(alpha_plane(effect), 0), 0) << "nothing stamped";
        EXPECT_EQ(effect.current_point(), Point(20, 15));
        EXPECT_EQ(effect.play_elapsed(), 0.0f);
    }
    // An effect that was never given a picture must take start and update as well, and count as
    // finished.
    BrushEffect bare;
    EXPECT_EQ(bare.image_type(), -1);
    EXPECT_FALSE(bare.has_image());
    bare.start(BrushEffect::k_erase, 1.0f);
    bare.update(0.1f);
    EXPECT_TRUE(bare.finished());
}

// The stroke file of a 1-s swipe over a 200 by 100 picture, byte by byte.
class StrokeBytes {
public:
    StrokeBytes& u8(std::uint8_t value) {
        m_bytes += static_cast<char>(value);
        return *this;
    }
    StrokeBytes& i32(std::int32_t value) { return raw_(&value); }
    StrokeBytes& f32(float value) { return raw_(&value); }
    StrokeBytes& text(const std::string& text) {
        // The characters alone, with neither a length nor a closing zero.
        m_bytes += text;
        return *this;
    }
    const std::string& str() const { return m_bytes; }

private:
    // For four-byte types only, as the size is fixed: the value's bytes go in as they lie in
    // memory, so the expected file has the machine's byte order.
    template <class T>
    StrokeBytes& raw_(const T* value) {
        char bytes[4];
        std::memcpy(bytes, value, 4);
        m_bytes.append(bytes, 4);
        return *this;
    }
    std::string m_bytes;
};

// The time is in seconds from the start of the stroke, x and y in pixels of the 200 by 100
// picture.
struct SwipeKey {
    float time, x, y;
};
constexpr SwipeKey k_swipe[] = {{0, 10, 50}, {0.5f, 100, 40}, {1, 190, 50}};

// The header, the stored size and the brush of the version, then the swipe's keys behind the
// count (or behind -2 and the count).
std::string swipe_file(int brush_version, std::int32_t width = 200, std::int32_t height = 100,
                       bool escaped_count = false) {
    // With version 2 the file has 95 bytes: 17 of text, 26 up to the end of the brush, 5 with the
    // count, three keys of 13 and 8 at the end. Version 1 is 4 bytes shorter, version 0 8 bytes,
    // and the escaped count adds 4.
    StrokeBytes bytes;
    bytes.text("zorva::io::Stream").i32(2);
    bytes.u8(0).i32(width).i32(height).u8(static_cast<std::uint8_t>(brush_version)).f32(16);
    if (brush_version >= 1)
        bytes.f32(200);
    if (brush_version >= 2)
        bytes.f32(4);
    bytes.u8(0);
    if (escaped_count)
        bytes.i32(-2);
    // The count is written by hand and must equal the number of keys in k_swipe.
    bytes.i32(3);
    for (const SwipeKey& key : k_swipe)
        bytes.u8(0).f32(key.time).f32(key.x).f32(key.y);
    bytes.i32(0).i32(0);
    return bytes.str();
}

TEST_F(BrushEffectTest, TheWriterWritesTheSwipeByteForByteAndReadsItBack) {
    BrushEffect recording;
    recording.set_picture(opaque(200, 100), BrushEffect::k_simple, 10);
    recording.start_record({10, 50}, BrushParams{16, 200, 4}, BrushEffect::k_reveal);
    // Half seconds are exact in binary, so the summed times 0.5 and 1 match the fixture's bytes;
    // thirds could differ in the last bit.
    recording.record_step(0.5f, {100, 40});
    recording.record_step(0.5f, {190, 50});
    ASSERT_TRUE(recording.save(native("brush_data.dat")));
    EXPECT_EQ(get("brush_data.dat"), swipe_file(2));

    // The reader takes both forms of the count, while the writer, as checked above, uses the plain
    // one with brush version 2.
    for (bool escaped : {false, true}) {
        SCOPED_TRACE(escaped);
        put("fixture.dat", swipe_file(2, 200, 100, escaped));
        BrushEffect back;
        back.set_picture(opaque(200, 100), BrushEffect::k_simple, 10);
        ASSERT_TRUE(back.load_strokes(native("fixture.dat")));
        EXPECT_EQ(back.stroke().keys, recording.stroke().keys);
        EXPECT_EQ(back.stroke().size, zorva::math::Dimensions2<int>(200, 100));
        EXPECT_EQ(back.brush_params(), (BrushParams{16, 200, 4}));
        EXPECT_FLOAT_EQ(back.record_length(), 1.0f);
    }
}

TEST_F(BrushEffectTest, ALoadFitsTheStrokeToThePictureAndReadsTheOlderBrushes) {
    struct Case {
        const char* name;
        int brush_version;
        std::int32_t stored_width, stored_height;
        int width, height;
        float kx, ky;
        BrushParams expected;
    };
    // kx and ky are picture size over stored size: at twice the width the key at (100, 40) lands
    // on (200, 40), and size and rim double to 32 and 8. At half the height the brush keeps 16 and
    // 4, so it does not follow the mean of the two factors, which would give 12. The strength is
    // not scaled. Values an older version lacks come out as 255 for the strength and 8 for the
    // rim.
    const Case cases[] = {
        {"same size", 2, 200, 100, 200, 100, 1, 1, BrushParams{16, 200, 4}},
        {"twice as wide", 2, 200, 100, 400, 100, 2, 1, BrushParams{32, 200, 8}},
        {"half as tall", 2, 200, 100, 200, 50, 1, 0.5f, BrushParams{16, 200, 4}},
        {"brush version 0", 0, 200, 100, 200, 100, 1, 1, BrushParams{16, 255, 8}},
        {"brush version 1", 1, 200, 100, 200, 100, 1, 1, BrushParams{16, 200, 8}},
        // A stored size of nothing is taken as the picture's own.
        {"no stored size", 2, 0, 0, 400, 100, 1, 1, BrushParams{16, 200, 4}},
        {"negative stored size", 2, -5, 100, 400, 100, 1, 1, BrushParams{16, 200, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zorva::testing::LogCapture log;
        put("brush_data.dat", swipe_file(c.brush_version, c.stored_width, c.stored_height));
        BrushEffect effect;
        effect.set_picture(opaque(c.width, c.height), BrushEffect::k_simple, 10);
        ASSERT_TRUE(effect.load_strokes(native("brush_data.dat")));
        EXPECT_EQ(effect.brush_params(), c.expected);
        const auto& keys = effect.stroke().keys.positions;
        ASSERT_EQ(keys.size(), 3u);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].time, k_swipe[i].time);
            EXPECT_FLOAT_EQ(keys[i].value.x, k_swipe[i].x * c.kx);
            EXPECT_FLOAT_EQ(keys[i].value.y, k_swipe[i].y * c.ky);
        }
        // One bad side is enough to drop the whole stored size, and it is reported once even when
        // both are bad, as with 0 by 0.
        const bool unsized = c.stored_width <= 0 || c.stored_height <= 0;
        EXPECT_EQ(log.count("EXPECT: "), unsized ? 1u : 0u) << log.text();
    }
}

TEST_F(BrushEffectTest, ACutOrMissingFileKeepsTheOldStrokeAndEndsTheReplayAtOnce) {
    const std::string whole = swipe_file(2);
    BrushEffect effect;
    effect.set_picture(opaque(200, 100), BrushEffect::k_simple, 10);
    put("whole.dat", whole);
    ASSERT_TRUE(effect.load_strokes(native("whole.dat")));
    // A copy, so that it still holds the first stroke if a failed load changes the effect's.
    const zorva::game::logic::BrushStroke kept = effect.stroke();

    std::vector<std::string> broken;
    // Every length from 0 to 94 of the 95 bytes, so the index in the trace is the length of the
    // cut. Even a file that lacks only part of the last two zeros has to be refused.
    for (std::size_t length = 0; length < whole.size(); ++length)
        broken.push_back(whole.substr(0, length));
    // The right 17 bytes of text followed by 0xFF bytes: long enough, but its integers read as -1.
    broken.push_back(whole.substr(0, 17) + std::string(whole.size(), '\xff'));
    for (std::size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE(i);
        zorva::testing::LogCapture log;
        put("cut.dat", broken[i]);
        EXPECT_FALSE(effect.load_strokes(native("cut.dat")));
        EXPECT_EQ(effect.stroke(), kept);
        EXPECT_NE(log.text().find("cut.dat"), std::string::npos) << "the path is logged";
        // The kept stroke has keys and a length of 1 s, yet it must not play after a failed load:
        // the failure itself ends the replay, not an empty stroke.
        effect.start(BrushEffect::k_reveal, 1.0f);
        EXPECT_TRUE(effect.finished());
        effect.update(0.5f);
        EXPECT_EQ(count_above(alpha_plane(effect), 0), 0);
    }
    EXPECT_FALSE(effect.load_strokes(native("missing.dat")));
    effect.start(BrushEffect::k_reveal, 1.0f);
    EXPECT_TRUE(effect.finished());
    // A whole file again plays again.
    ASSERT_TRUE(effect.load_strokes(native("whole.dat")));
    // The failure is not permanent: the next successful load lets the same effect play.
    effect.start(BrushEffect::k_reveal, 1.0f);
    EXPECT_FALSE(effect.finished());
}

TEST_F(BrushEffectTest, TypeNamesAndTargetsWithoutAPicture) {
    zorva::testing::LogCapture log;
    EXPECT_EQ(BrushEffect::image_type_from_string("simple"), 0);
    EXPECT_EQ(BrushEffect::image_type_from_string("from_parts"), 1);
    EXPECT_EQ(BrushEffect::image_type_from_string("regular_triangles"), 2);
    // Checked before the unknown name is tried, since one log capture serves the whole test.
    EXPECT_EQ(log.count("EXPECT: "), 0u);
    // Names are case-sensitive, and an unknown one gives 3, one past the last type, along with a
    // log line.
    EXPECT_EQ(BrushEffect::image_type_from_string("Simple"), 3);
    EXPECT_EQ(log.count("Not exists enum string = Simple"), 1u);

    // 3 is what a failed name lookup returns, so it can reach set_picture directly. Both values
    // must leave the effect without a target, and recording on it must then do nothing.
    for (int type : {-1, 3}) {
        BrushEffect effect;
        effect.set_picture(opaque(), type, 10);
        EXPECT_FALSE(effect.has_image());
        effect.start_record({4, 4}, BrushParams{10, 255, 2}, BrushEffect::k_reveal);
        effect.record_step(0.1f, {30, 30});
        EXPECT_FALSE(effect.image());
    }
    BrushEffect reset;
    reset.set_picture(opaque(), BrushEffect::k_regular_triangles, 0);
    // 64 / 10 in whole numbers, so 6 vertices a side. Used as it is, a step of 0 would divide by
    // zero.
    EXPECT_EQ(reset.grid().points_by_x(), static_cast<std::uint32_t>(k_side / 10))
        << "a step of 0 is the default grid";
    // After a reset the effect answers like a newly made one: type -1, no image and a grid without
    // vertices.
    reset.reset();
    EXPECT_EQ(reset.image_type(), -1);
    EXPECT_FALSE(reset.has_image());
    EXPECT_EQ(reset.grid().points_by_x(), 0u);
}

} // namespace
