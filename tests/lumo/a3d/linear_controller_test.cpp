/*
 * Checks the controllers that feed a sampled track value into one property of their owner. An
 * owner's update passes the time to its controllers; each takes the value from its track, or its
 * default value when it has none, and calls the setter of its target. The tests cover this path
 * for materials, morphs and cameras, then a track shared by two controllers in a record, and a
 * target of the wrong class. Most of them use the same ramp, whose value at time 1 is 0.5.
 */
#include "lumo/a3d/a3d_streams.h"
#include "zorva/log_capture.h"

#include "lumo/a3d/Map.h"
#include "lumo/a3d/linear_controllers.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using a3d_test::Bytes;
using zorva::RefHandle;
using zorva::g::Controller;
using zorva::g::LinearFloatInterpolator;
using zorva::g::RgbaF;
using zorva::lumo::a3d::Camera;
using zorva::lumo::a3d::DiffuseColorController;
using zorva::lumo::a3d::FovController;
using zorva::lumo::a3d::Map;
using zorva::lumo::a3d::Material;
using zorva::lumo::a3d::MaterialAlphaController;
using zorva::lumo::a3d::MeshMorph;
using zorva::lumo::a3d::MorphTimeController;

// Rises from 0 at time 0 to 1 at time 2. Each call makes a new track, so sharing one takes a
// single handle passed around.
RefHandle<LinearFloatInterpolator> ramp_() {
    RefHandle<LinearFloatInterpolator> track(new LinearFloatInterpolator);
    track->add_key({0, 0});
    track->add_key({1, 2});
    return track;
}

TEST(LinearControllerTest, WithoutTrackTheDefaultIsAppliedAndTheRangeIsEmpty) {
    Material material;
    RefHandle<Controller> handle(new MaterialAlphaController);
    auto* controller = static_cast<MaterialAlphaController*>(handle.get());
    controller->set_default_value(0.25f);
    material.add_controller(handle);
    for (float time : {-5.0f, 0.0f, 100.0f}) {
        // Resets alpha before each update, so that 0.25 proves a fresh setter call and is not left
        // over from the pass before.
        material.set_alpha(1);
        material.update(time);
        EXPECT_EQ(material.alpha(), 0.25f) << time;
    }
    MaterialAlphaController read;
    EXPECT_EQ(a3d_test::read_record(read, a3d_test::record_of(*controller)), 0u);
    // A start above the end marks the empty range of a controller without a track.
    EXPECT_EQ(read.start(), std::numeric_limits<float>::max());
    EXPECT_EQ(read.end(), 0);
    EXPECT_EQ(read.default_value(), 0.25f);
}

TEST(LinearControllerTest, SettersOfTheFourBindings) {
    Material material;
    MeshMorph morph;
    Camera camera;
    RefHandle<Controller> alpha(new MaterialAlphaController);
    RefHandle<Controller> morph_time(new MorphTimeController);
    RefHandle<Controller> fov(new FovController);
    RefHandle<Controller> color(new DiffuseColorController);
    // These three share the float base class and can take the ramp. The colour controller has
    // another value type and works from its default below.
    for (Controller* c : {alpha.get(), morph_time.get(), fov.get()})
        static_cast<zorva::g::LinearController<float>*>(c)->set_interpolator(ramp_());
    static_cast<DiffuseColorController*>(color.get())->set_default_value({0.5f, 1.0f, 0.0f, 0.3f});
    material.add_controller(alpha);
    material.add_controller(color);
    morph.add_controller(morph_time);
    camera.add_controller(fov);
    material.update(1);
    morph.update(1);
    camera.update(1);
    EXPECT_FLOAT_EQ(material.alpha(), 0.5f);
    // 0.5 * 255 = 127.5 is rounded up to 128. The alpha stays 255 although the key has 0.3.
    EXPECT_EQ(material.diffuse_color(), Lumo::Color(128, 255, 0, 255)); // the key's a is unused
    EXPECT_FLOAT_EQ(morph.morph_time(), 0.5f);
    EXPECT_FLOAT_EQ(camera.fov(), 0.5f);
    // One setter call changes both angles: the second is 0.67 times the first, here 0.335.
    EXPECT_FLOAT_EQ(camera.second_fov(), 0.67f * 0.5f);

    alpha->set_enabled(false);
    // 7 lies outside the ramp, so a stray setter call would be noticed.
    material.set_alpha(7);
    material.update(2);
    EXPECT_EQ(material.alpha(), 7); // a disabled controller calls no setter
}

TEST(LinearControllerTest, RecordSharesTheTrackAndIgnoresTheVersionByte) {
    RefHandle<LinearFloatInterpolator> shared = ramp_();
    Material written;
    for (int i = 0; i < 2; ++i) {
        RefHandle<Controller> handle(new MaterialAlphaController);
        static_cast<MaterialAlphaController*>(handle.get())->set_interpolator(shared);
        written.add_controller(handle);
    }
    a3d_test::Memory memory;
    written.write(*memory.out);
    std::string bytes = memory.contents();
    // Skips the list count, the object header with the class name, and the 28 bytes of the base
    // controller record. A change to one of these layouts moves the byte.
    const std::size_t version_at =
        4 + 4 + 4 + 4 + std::strlen(zorva::stream_name<MaterialAlphaController>()) + 4 + 28;
    // Makes sure that the offset hits the version byte before it is overwritten; otherwise the
    // test would damage some other field.
    ASSERT_EQ(bytes[version_at], 0);
    bytes[version_at] = 5;

    Material read;
    {
        // The stream ends with this block, so the track's use count below comes from the two
        // controllers alone.
        a3d_test::Memory input(bytes);
        read.read(*input.in);
        EXPECT_TRUE(input.in->good());
    }
    ASSERT_EQ(read.controllers().size(), 2u);
    auto* first = static_cast<MaterialAlphaController*>(read.controllers().front().get());
    auto* second = static_cast<MaterialAlphaController*>(read.controllers().back().get());
    EXPECT_EQ(first->interpolator().get(), second->interpolator().get());
    EXPECT_EQ(first->interpolator().use_count(), 2);
    // The range 0..2 is that of the ramp's keys.
    EXPECT_EQ(first->start(), 0);
    EXPECT_EQ(first->end(), 2);
    // The track must outlive the first controller, since the second still holds it. The pointer
    // first is not used after this line.
    read.remove_controller(first);
    read.update(1);
    EXPECT_FLOAT_EQ(read.alpha(), 0.5f);
}

// A file may put a controller into the list of an owner of another class.
TEST(LinearControllerTest, TargetOfAnotherClassIsLeftAlone) {
    Map map;
    RefHandle<Controller> fov(new FovController);
    static_cast<FovController*>(fov.get())->set_interpolator(ramp_());
    map.add_controller(fov);
    // Has to exist before update, because it collects what is logged from here on.
    zorva::testing::LogCapture log;
    map.update(1);
    // Neither map property has moved from its initial value: the mismatch is logged as a failed
    // expectation and no setter is called.
    EXPECT_EQ(map.frame(), 0);
    EXPECT_EQ(map.texture_matrix(), zorva::math::Matrix4());
    EXPECT_NE(log.text().find("EXPECT: "), std::string::npos);
}

} // namespace
