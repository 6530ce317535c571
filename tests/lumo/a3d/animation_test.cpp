/*
 * Checks how animations pass through the a3d stream format: files of several format versions are
 * read and inspected, and the newest is written again and compared byte by byte. read_animation
 * turns bytes into an Animation and a stream state, and written goes the other way; both include
 * the file header, so the output of one can feed the other. The fixtures supply whole files, while
 * geometry_v0 builds a bare record for the geometry cases. The last test covers the release of
 * sound ids and swaps a process-wide hook, which it has to put back.
 */
#include "lumo/a3d/a3d_streams.h"

#include "lumo/a3d/Animation.h"
#include "lumo/a3d/linear_controllers.h"
#include "lumo/a3d/outside_services.h"
#include "lumo/a3d/textures/TextureAnimationController.h"
#include "lumo/a3d/textures/TextureTransformationController.h"
#include "make_a3d_fixtures/a3d_fixture_writer.h"
#include "zorva/io/files/FStream.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

using zorva::RefHandle;
using zorva::lumo::a3d::Animation;
using zorva::math::Vector3;

using a3d_test::a3d_fixture;

// The animation record starts right after these bytes, so index 21 is the first byte of its
// version, which the round-trip test patches. The value has to match what write_header puts out.
constexpr std::size_t k_header_length = 21;

// The stream's state after reading the animation from the bytes (a whole file, header first).
std::uint32_t read_animation(Animation& animation, const std::string& bytes) {
    a3d_test::Memory memory(bytes);
    // With the exception mask cleared, a bad read only sets state bits, and the caller gets them
    // back; 0 means nothing went wrong. The header must be consumed before the record, or the
    // animation would take header bytes for its version.
    memory.in->exceptions(0);
    memory.in->read_header();
    animation.read(*memory.in);
    return memory.in->rdstate();
}

// The result has the layout of a fixture file, so it can be compared with one directly or handed
// to read_animation.
std::string written(const Animation& animation) {
    a3d_test::Memory memory;
    memory.out->write_header();
    animation.write(*memory.out);
    return memory.contents();
}

// A change to the generator or to a fixture's definition fails here until the files on disk are
// made again, which keeps the other tests reading the data the generator describes.
TEST(A3dFixturesTest, TheWriterRemakesTheCommittedFiles) {
    for (const a3d_fixtures::Fixture& fixture : a3d_fixtures::a3d_fixtures()) {
        SCOPED_TRACE(fixture.name);
        EXPECT_EQ(a3d_fixture(fixture.name), fixture.bytes);
    }
}

// Each case pairs a file with a check of what was read from it. An ASSERT_ inside a check returns
// from that lambda only, so a failure ends the checks of one file and the loop goes on to the
// next.
TEST(AnimationTest, VersionsOfTheFixtures) {
    using zorva::lumo::a3d::MaterialAlphaController;
    using zorva::lumo::a3d::TextureAnimationController;
    using zorva::lumo::a3d::TextureTransformationController;
    const Lumo::Color white(255, 255, 255, 255);
    struct Case {
        const char* file;
        std::function<void(const Animation&)> check;
    };
    const Case cases[] = {
        {"anim_v0.a3d",
         [&](const Animation& a) {
             ASSERT_EQ(a.meshes().size(), 1u);
             EXPECT_TRUE(a.nodes().empty());
             EXPECT_TRUE(a.cameras().empty());
             const Animation::Mesh& mesh = a.meshes()[0];
             EXPECT_EQ(mesh.geometry.centre, Vector3<float>(2, 3, -1));
             EXPECT_EQ(mesh.geometry.indices, (std::vector<std::int32_t>{0, 1, 2}));
             EXPECT_FALSE(mesh.use_discrete);
             EXPECT_FALSE(mesh.visibility);
             EXPECT_EQ(mesh.sort_offset, 0);
             EXPECT_EQ(mesh.pivot_name, "");
             EXPECT_EQ(mesh.material.diffuse_map().texture_name(), "quad.png");
             EXPECT_EQ(mesh.material.diffuse_color(), white);
         }},
        {"anim_v1.a3d",
         [](const Animation& a) {
             EXPECT_EQ(a.nodes().count("pivot"), 1u);
             ASSERT_EQ(a.meshes().size(), 1u);
             const Animation::Mesh& mesh = a.meshes()[0];
             EXPECT_TRUE(mesh.use_discrete);
             // The geometry's centre and the morph's centres are held apart: (7, 8, 9) must not be
             // replaced by the first morph centre, (2, 3, -1).
             EXPECT_EQ(mesh.geometry.centre, Vector3<float>(7, 8, 9));
             EXPECT_EQ(mesh.morph.centres(), (std::vector<Vector3<float>>{{2, 3, -1}, {0, 0, 0}}));
             EXPECT_EQ(mesh.material.draw_mode(), 0);
             EXPECT_EQ(mesh.material.alpha(), 0.5f);
         }},
        {"anim_v2.a3d",
         [](const Animation& a) {
             ASSERT_EQ(a.cameras().size(), 1u);
             ASSERT_EQ(a.cameras().count("camera_1"), 1u);
             EXPECT_EQ(a.cameras().at("camera_1")->fov(), 1.5f);
             ASSERT_TRUE(a.camera_track());
             ASSERT_EQ(a.camera_track()->key_count(), 1u);
             EXPECT_EQ(a.camera_track()->key_at(0).value, "camera_1");
             EXPECT_EQ(a.camera_track()->key_at(0).time, 0.0f);
             ASSERT_EQ(a.meshes().size(), 1u);
             EXPECT_TRUE(a.meshes()[0].visibility);
             EXPECT_EQ(a.meshes()[0].material.draw_mode(), 7);
         }},
        {"anim_v2_no_camera.a3d",
         [](const Animation& a) {
             EXPECT_TRUE(a.cameras().empty());
             // Without cameras the track handle is null, not a track without keys, so users of
             // camera_track() have to test it first.
             EXPECT_FALSE(a.camera_track());
         }},
        {"anim_v3.a3d",
         [&](const Animation& a) {
             ASSERT_EQ(a.meshes().size(), 2u);
             EXPECT_EQ(a.cameras().size(), 2u);
             ASSERT_TRUE(a.camera_track());
             EXPECT_EQ(a.camera_track()->key_count(), 2u);
             ASSERT_TRUE(a.meshes()[0].visibility);
             // Compared by pointer: one controller shared by two meshes has to come back as one
             // object, not as two equal copies.
             EXPECT_EQ(a.meshes()[0].visibility.get(), a.meshes()[1].visibility.get());
             EXPECT_EQ(a.meshes()[0].sort_offset, 5);
             EXPECT_EQ(a.meshes()[0].pivot_name, "pivot");
             EXPECT_EQ(a.meshes()[0].material.diffuse_color(), Lumo::Color(10, 20, 30, 255));
             const auto& second = a.meshes()[1].material;
             EXPECT_FALSE(second.two_sided());
             // The vectors are compared element by element, so a missing, extra or swapped
             // controller fails, not just one of the wrong kind.
             EXPECT_EQ(a3d_test::controller_kinds(second),
                       std::vector<const std::type_info*>{&typeid(MaterialAlphaController)});
             EXPECT_EQ(a3d_test::controller_kinds(second.diffuse_map()),
                       (std::vector<const std::type_info*>{&typeid(TextureTransformationController),
                                                           &typeid(TextureAnimationController)}));
         }},
        {"anim_v4.a3d",
         [&](const Animation& a) {
             EXPECT_TRUE(a.untransformed());
             ASSERT_EQ(a.meshes().size(), 1u);
             const auto& material = a.meshes()[0].material;
             // Here the texture transformation hangs on the material itself, while in the version
             // 3 file it hangs on the diffuse map.
             EXPECT_EQ(
                 a3d_test::controller_kinds(material),
                 std::vector<const std::type_info*>{&typeid(TextureTransformationController)});
             EXPECT_EQ(material.diffuse_map().texture_name(), "quad.png");
             EXPECT_EQ(material.second_map().texture_name(), "b.png");
             EXPECT_EQ(a.meshes()[0].morph.centres(),
                       (std::vector<Vector3<float>>{{2, 3, -1}, {1, 1, 1}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Animation animation;
        EXPECT_EQ(read_animation(animation, a3d_fixture(c.file)), 0u);
        // Reading leaves both times at -1, a value that no animation time from 0 up can equal.
        EXPECT_EQ(animation.chunk_time(), -1.0f);
        EXPECT_EQ(animation.applied_time(), -1.0f);
        c.check(animation);
    }
}

// Writing what was read must give back the identical file, which also covers fields that no getter
// is checked for. The size is asserted first because the version byte is patched by index below.
TEST(AnimationTest, NewestVersionRoundTripsAndHigherVersionsReadAsIt) {
    const std::string v4 = a3d_fixture("anim_v4.a3d");
    ASSERT_GT(v4.size(), k_header_length + 4);
    Animation animation;
    ASSERT_EQ(read_animation(animation, v4), 0u);
    EXPECT_EQ(written(animation), v4);

    std::string v5 = v4;
    // Only the version number changes; the content stays that of version 4. The reader must accept
    // the unknown number, and the writer must put out 4 again instead of echoing the 5, so the
    // result equals v4 and not v5.
    v5[k_header_length] = 5;
    Animation higher;
    EXPECT_EQ(read_animation(higher, v5), 0u);
    EXPECT_TRUE(higher.untransformed());
    EXPECT_EQ(written(higher), v4);

    // A file that ends too early has to show up as the failure bit; other bits may be set beside
    // it, hence the mask.
    Animation cut;
    EXPECT_NE(read_animation(cut, a3d_fixture("anim_v4_cut.a3d")) & zorva::io::Stream::k_failure,
              0u);
}

TEST(AnimationTest, NodesMapHasNoEscapeCount) {
    // These bytes start at the animation record, so no header is read. The -2 stands where a count
    // is due, with a 1 after it: it must fail the stream, not announce that the real count
    // follows.
    a3d_test::Memory memory(a3d_test::Bytes().i32(1).i32(0).i32(-2).i32(1));
    memory.in->exceptions(0);
    Animation animation;
    animation.read(*memory.in);
    EXPECT_TRUE(memory.in->fail());
    EXPECT_TRUE(animation.nodes().empty());
}

// A hand-made version-0 geometry record of one triangle.
a3d_test::Bytes geometry_v0(std::initializer_list<std::int32_t> indices) {
    a3d_test::Bytes bytes;
    // This counts indices, not triangles, so a caller can pass a number that is no multiple of
    // three and leave the last triangle unfinished.
    bytes.i32(0).i32(static_cast<std::int32_t>(indices.size()));
    for (std::int32_t index : indices)
        bytes.i32(index);
    bytes.i32(3);
    // Each vertex is a leading 0, then x, y, z, u and v as floats, then the colour.
    bytes.i32(0).floats({0, 0, 0, 0, 0}).u32(0xFFFFFFFF);
    bytes.i32(0).floats({4, 2, -2, 1, 0}).u32(0xFF00FF00);
    bytes.i32(0).floats({2, 6, 0, 0, 1}).u32(0);
    return bytes;
}

TEST(AnimationTest, HandMadeGeometryRecord) {
    a3d_test::Memory memory(geometry_v0({0, 1, 2}));
    Animation::MeshGeometry geometry;
    geometry.read(*memory.in);
    EXPECT_TRUE(memory.in->good());
    EXPECT_EQ(geometry.vertices, a3d_fixtures::triangle());
    // The centre is the middle of the box around the vertices, not their average: x 0..4, y 0..6
    // and z -2..0 give (2, 3, -1), while the average of y would be 8 / 3.
    EXPECT_EQ(geometry.centre, Vector3<float>(2, 3, -1));
    EXPECT_EQ(memory.in->bytes_left(), 0);

    // Without vertices there is nothing to read a centre from: it is the origin.
    a3d_test::Memory empty(a3d_test::Bytes().i32(0).i32(0).i32(0));
    // The same geometry object is read into again, so the centre (2, 3, -1) from the first record
    // has to be overwritten, not left standing.
    geometry.read(*empty.in);
    EXPECT_TRUE(empty.in->good());
    EXPECT_EQ(geometry.centre, Vector3<float>(0, 0, 0));
}

TEST(AnimationTest, TrianglesOutsideTheVerticesAreDropped) {
    a3d_test::Memory memory;
    *memory.out << std::int32_t{0};
    // Seven indices over three vertices: 0, 1, 2 is a valid triangle, 0, 1, 9 names a vertex that
    // does not exist, and the final 2 is a triangle's lone first corner.
    std::string mesh = memory.contents() + geometry_v0({0, 1, 2, 0, 1, 9, 2}).str();
    a3d_test::Memory rest;
    *rest.out << std::int32_t{0};
    a3d_fixtures::write_old_material(*rest.out, {});
    zorva::g::TransformationController().write(*rest.out);
    a3d_test::Memory in(mesh + rest.contents());
    // The capture has to exist before the read, since the message is logged during it.
    zorva::testing::LogCapture log;
    Animation::Mesh read;
    read.read(*in.in);
    EXPECT_TRUE(in.in->good());
    EXPECT_EQ(read.geometry.indices, (std::vector<std::int32_t>{0, 1, 2}));
    const std::string text = log.text();
    // Exactly one message is wanted for the whole record: the first search must find it and the
    // second, starting one character later, must not.
    std::size_t first = text.find("EXPECT: ");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("EXPECT: ", first + 1), std::string::npos);
}

// Meshes are built in place: a copied material would hold its controllers reversed.
TEST(AnimationTest, ManyMeshesKeepTheirControllerOrder) {
    using zorva::lumo::a3d::DiffuseColorController;
    using zorva::lumo::a3d::MaterialAlphaController;
    Animation animation;
    for (int i = 0; i < 40; ++i) {
        // The mesh is filled through the reference to the element already in the container, so no
        // finished material is copied in. The reference is used only before the next emplace_back,
        // which may move the elements.
        Animation::Mesh& mesh = animation.meshes().emplace_back();
        mesh.material.add_controller(RefHandle<zorva::g::Controller>(new DiffuseColorController));
        mesh.material.add_controller(RefHandle<zorva::g::Controller>(new MaterialAlphaController));
    }
    Animation read;
    ASSERT_EQ(read_animation(read, written(animation)), 0u);
    ASSERT_EQ(read.meshes().size(), 40u);
    for (const Animation::Mesh& mesh : read.meshes()) {
        ASSERT_EQ(mesh.material.controllers().size(), 2u);
        // The controller added last is expected at the front. A material copied once on the way
        // would show the two swapped.
        EXPECT_EQ(typeid(*mesh.material.controllers().front().get()),
                  typeid(MaterialAlphaController));
        EXPECT_EQ(typeid(*mesh.material.controllers().back().get()),
                  typeid(DiffuseColorController));
    }
}

TEST(AnimationTest, DestructionReleasesEverySoundId) {
    std::vector<std::int32_t> released;
    // The hook keeps a reference to released, so it must be taken out again before that vector
    // goes away.
    auto previous =
        zorva::lumo::a3d::set_sound_release([&](std::int32_t id) { released.push_back(id); });
    {
        // The inner block ends the animation's life while the hook is still in place. The locals
        // first and second go before the animation does, which leaves it to drop the last
        // references; the ids must then arrive once each, in the order of the sounds.
        Animation animation;
        auto first = std::make_shared<Animation::SoundInfo>();
        first->sound_ids = {3, 4};
        auto second = std::make_shared<Animation::SoundInfo>();
        second->sound_ids = {7};
        animation.sounds() = {first, second};
    }
    zorva::lumo::a3d::set_sound_release(previous);
    EXPECT_EQ(released, (std::vector<std::int32_t>{3, 4, 7}));
}

} // namespace
