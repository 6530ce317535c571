/*
 * Checks how a time turns into a texture matrix or a frame number on a map. Controllers are added
 * to a Map, and its update runs them at the given time: transformation controllers set the matrix
 * from their channels, animation controllers the frame that a sequence or a switcher names.
 * Sequence and switcher are also tried alone through frame_at. Expected records are built by hand
 * from Bytes, and reading and writing are held to the same bytes.
 */
#include "lumo/a3d/a3d_streams.h"
#include "zorva/log_capture.h"

#include "lumo/a3d/Map.h"
#include "lumo/a3d/Material.h"
#include "lumo/a3d/textures/TextureAnimationController.h"
#include "lumo/a3d/textures/TextureTransformationController.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/math/Vector4.h"

#include "framework/display/directdraw/DDImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace {

using a3d_test::Bytes;
using zorva::RefHandle;
using zorva::g::Controller;
using zorva::lumo::a3d::DiscreteTextureTransformationController;
using zorva::lumo::a3d::Map;
using zorva::lumo::a3d::TextureAnimationController;
using zorva::lumo::a3d::TextureSequence;
using zorva::lumo::a3d::TextureSwitcher;
using zorva::lumo::a3d::TextureTransformationController;
using zorva::math::Matrix4;
using zorva::math::Vector4;

TEST(TextureTransformationTest, MatrixOfTheChannels) {
    // No offset, a scale of 1 and no angle must leave coordinates alone, the same as a default
    // matrix.
    EXPECT_EQ(zorva::lumo::a3d::texture_matrix(0, 0, 1, 1, 0), Matrix4());
    struct Case {
        const char* what;
        float u, v, su, sv, a;
        float x, y, expected_x, expected_y;
    };
    // Turning and scaling work about (0.5, 0.5): the quarter turn takes (1, 0.5) to (0.5, 0), and
    // doubling takes 1 to 0.5 + 0.5 * 2 = 1.5. The offset is subtracted, so 1 with 0.25 gives
    // 0.75.
    for (const Case& c : {
             Case{"a quarter turn about the centre", 0, 0, 1, 1, std::numbers::pi_v<float> / 2, 1,
                  0.5f, 0.5f, 0},
             Case{"an offset", 0.25f, 0.5f, 1, 1, 0, 1, 1, 0.75f, 0.5f},
             Case{"a scale about the centre", 0, 0, 2, 0.5f, 0, 1, 1, 1.5f, 0.75f},
         }) {
        SCOPED_TRACE(c.what);
        // The third component is 1 so that the matrix's shift applies to the point; the fourth
        // plays no part.
        Vector4 point(c.x, c.y, 1, 0);
        point.transform(zorva::lumo::a3d::texture_matrix(c.u, c.v, c.su, c.sv, c.a));
        EXPECT_NEAR(point.x, c.expected_x, 1e-6f);
        EXPECT_NEAR(point.y, c.expected_y, 1e-6f);
    }
}

// The controller record with the defaults, five channel records and their defaults.
std::string transformation_record_(const std::string& channel_record) {
    Bytes bytes;
    // These fields take 2 + 1 + 1 + 4 + 4 + 16 = 28 bytes, the number skipped by substr(28) in the
    // test below. Changing them means changing that offset too.
    bytes.u16(0xFF02).u8(1).u8(0).u32(0).i32(1).floats(
        {0, std::numeric_limits<float>::infinity(), 0, 1});
    for (int i = 0; i < 5; ++i)
        bytes.bytes(channel_record);
    return bytes.floats({0, 0, 1, 1, 0});
}

TEST(TextureTransformationTest, KeyRangesAndApply) {
    // Stored key times 2 and 5, no keys.
    const std::string linear_channel = Bytes().u32(0xFFFFFF01).floats({2, 5}).i32(0);
    const std::string discrete_channel = Bytes().u8(0).floats({2, 5}).i32(0);
    TextureTransformationController linear;
    EXPECT_EQ(a3d_test::read_record(linear, transformation_record_(linear_channel)), 0u);
    // Without keys the linear controller comes out with an empty range, start above end, and the
    // stored 2 and 5 are not used. The discrete one below does take its range from those stored
    // times.
    EXPECT_EQ(linear.start(), 100000);
    EXPECT_EQ(linear.end(), 0);
    // After the controller record, which now holds the fitted track.
    EXPECT_EQ(a3d_test::record_of(linear).substr(28),
              transformation_record_(linear_channel).substr(28));
    DiscreteTextureTransformationController discrete;
    EXPECT_EQ(a3d_test::read_record(discrete, transformation_record_(discrete_channel)), 0u);
    EXPECT_EQ(discrete.start(), 2);
    EXPECT_EQ(discrete.end(), 5);

    RefHandle<Controller> handle(new TextureTransformationController);
    // The handle is of the base type, so the cast gives access to the channels; the pointer is
    // good while the handle or the map keeps the controller.
    auto* turning = static_cast<TextureTransformationController*>(handle.get());
    turning->channel(TextureTransformationController::k_rotation).add_key({0, 0});
    // Rotation runs from 0 to 2 over the times 0 to 2, so update(1) finds an angle of 1. The u
    // offset has no keys and falls back to its default, 0.25.
    turning->channel(TextureTransformationController::k_rotation).add_key({2, 2});
    turning->set_channel_default(TextureTransformationController::k_offset_u, 0.25f);
    Map map;
    map.add_controller(handle);
    map.update(1);
    EXPECT_EQ(map.texture_matrix(), zorva::lumo::a3d::texture_matrix(0.25f, 0, 1, 1, 1));
}

TEST(TextureAnimationTest, SequenceFrames) {
    TextureSequence sequence;
    sequence.set(10, 0.1f, 1.0f);
    struct Case {
        float time;
        int frame;
    };
    // Frames last 0.1 from time 1. At 1.95 the quotient is 9.5, so frame 9, and 3.0 is held at the
    // last frame. Before the start the distance counts without its sign: 0.25 / 0.1 = 2.5 gives
    // frame 2.
    for (const Case& c : {Case{1.05f, 0}, Case{1.95f, 9}, Case{3.0f, 9}, Case{0.75f, 2}})
        EXPECT_EQ(sequence.frame_at(c.time), c.frame) << c.time;
    EXPECT_FLOAT_EQ(sequence.end_time(), 2.0f);
    EXPECT_EQ(sequence.start_time(), 1.0f);

    struct Odd {
        const char* what;
        int count;
        float duration, time;
        int frame;
    };
    // A duration of 0 or less gives frame 0 instead of a division. The huge quotient, 1e60, fits
    // neither a float nor an int, and must still end on the last frame.
    for (const Odd& c : {
             Odd{"one frame", 1, 0.1f, 5, 0},
             Odd{"no duration", 10, 0, 100, 0},
             Odd{"a negative duration", 10, -1, 100, 0},
             Odd{"a huge quotient", 10, 1e-30f, 1e30f, 9},
         }) {
        TextureSequence odd;
        odd.set(c.count, c.duration, 0);
        EXPECT_EQ(odd.frame_at(c.time), c.frame) << c.what;
    }

    // The record holds duration, start and then count, an order different from the arguments of
    // set.
    const std::string bytes = Bytes().u32(0).floats({0.1f, 1.0f}).i32(10);
    EXPECT_EQ(a3d_test::record_of(sequence), bytes);
    TextureSequence read;
    EXPECT_EQ(a3d_test::read_record(read, bytes), 0u);
    EXPECT_EQ(read.frame_at(1.95f), 9);
}

TEST(TextureAnimationTest, SwitcherFrames) {
    TextureSwitcher switcher;
    // A key is the frame first, then its time. With 5 textures the 7 is held to 4, and a time
    // before the first key takes that key's frame, 2.
    switcher.frame_keys().add_key({2, 0});
    switcher.frame_keys().add_key({7, 1.5f});
    switcher.set_texture_count(5);
    for (auto [time, frame] : {std::pair{-1.0f, 2}, {1.0f, 2}, {1.5f, 4}, {9.0f, 4}})
        EXPECT_EQ(switcher.frame_at(time), frame) << time;
    EXPECT_EQ(TextureSwitcher().frame_at(1), 0); // no keys
    TextureSwitcher no_textures;
    // With a texture count of 0 there is no last frame to hold to, so the answer is 0 whatever the
    // key says.
    no_textures.frame_keys().add_key({3, 0});
    EXPECT_EQ(no_textures.frame_at(1), 0);

    // Two names beside a count of 5: the record stores both separately, and neither is derived
    // from the other.
    switcher.set_texture_names({"a.png", "b.png"});
    switcher.set_times(0.5f, 4);
    const std::string keys = Bytes().u8(0).floats({0, 1.5f}).i32(2).i32(2).f32(0).i32(7).f32(1.5f);
    const std::string names = Bytes().i32(2).name("a.png").name("b.png");
    // The end time stands near the front, the start time at the very end, behind the texture
    // count.
    const std::string bytes = Bytes().u8(1).f32(4).bytes(names).bytes(keys).i32(5).f32(0.5f);
    EXPECT_EQ(a3d_test::record_of(switcher), bytes);
    TextureSwitcher read;
    EXPECT_EQ(a3d_test::read_record(read, bytes), 0u);
    EXPECT_EQ(a3d_test::record_of(read), bytes);

    const std::string version_0 = Bytes().u8(0).f32(4).bytes(names).bytes(keys).i32(5);
    TextureSwitcher old;
    // Version 0 has no start time. Setting 3 beforehand shows that reading resets the start to 0
    // and does not keep the old value.
    old.set_times(3, 3);
    EXPECT_EQ(a3d_test::read_record(old, version_0), 0u);
    EXPECT_EQ(old.start_time(), 0);
    EXPECT_EQ(old.end_time(), 4);
}

TEST(TextureAnimationTest, ControllerTakesItsAnimationsRangeAndClampsToTheMap) {
    auto sequence = std::make_shared<TextureSequence>();
    sequence->set(10, 0.1f, 1.0f);
    Map written;
    // Both controllers hold the same sequence object, and after the write and read they must again
    // share one, not have a copy each.
    for (int i = 0; i < 2; ++i) {
        RefHandle<Controller> handle(new TextureAnimationController);
        static_cast<TextureAnimationController*>(handle.get())->set_animation(sequence);
        written.add_controller(handle);
    }
    a3d_test::Memory memory;
    written.write(*memory.out);
    Map read;
    read.read(*memory.in);
    ASSERT_TRUE(memory.in->good());
    auto* first = static_cast<TextureAnimationController*>(read.controllers().front().get());
    auto* second = static_cast<TextureAnimationController*>(read.controllers().back().get());
    EXPECT_EQ(first->animation(), second->animation());
    // The range is the sequence's own, from 1 to 1 + 10 * 0.1 = 2.
    EXPECT_EQ(first->start(), 1.0f);
    EXPECT_FLOAT_EQ(first->end(), 2.0f);

    // A 10-frame sequence on a 3-frame map stays inside the map's frames.
    std::vector<std::shared_ptr<Lumo::DDImage>> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(std::make_shared<Lumo::DDImage>(static_cast<Lumo::DDInterface*>(nullptr)));
    read.set_frame_textures(frames);
    // Leaves the first controller as the only one that acts. At 1.95 its sequence gives frame 9,
    // which the map's three frames hold to 2.
    second->set_enabled(false);
    read.update(1.95f);
    EXPECT_EQ(read.frame(), 2);
    EXPECT_EQ(read.current_texture(), frames[2]);
    Map bare;
    bare.set_frame(7); // without frame textures only the number is stored
    EXPECT_EQ(bare.frame(), 7);

    // In a material's own list, as a damaged file can put it, it changes nothing.
    zorva::lumo::a3d::Material material;
    RefHandle<Controller> misplaced(new TextureAnimationController);
    static_cast<TextureAnimationController*>(misplaced.get())->set_animation(sequence);
    material.add_controller(misplaced);
    // Has to exist before the update, as the log line is the visible sign that the controller met
    // something other than a map.
    zorva::testing::LogCapture log;
    material.update(1.5f);
    EXPECT_NE(log.text().find("EXPECT: texture controller"), std::string::npos);

    TextureAnimationController empty;
    // With an animation the start would come from it; without one the value set by hand must
    // survive apply.
    empty.set_start(4);
    empty.apply(1); // no animation: nothing to do
    EXPECT_EQ(empty.start(), 4);
}

} // namespace
