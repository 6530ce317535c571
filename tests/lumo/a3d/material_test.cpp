/*
 * Feeds material and mesh morph records through in-memory streams and checks what read_material
 * and read_morph make of the different versions. A written record comes back as a string of bytes,
 * so a test can compare whole records, cut a piece out or swap the version number. Material
 * records of old versions come from the fixture writer, because write_material produces version 6.
 * One more test covers how an image finds its map by texture name.
 */
#include "lumo/a3d/a3d_streams.h"

#include "framework/display/directdraw/DDImage.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/linear_controllers.h"
#include "lumo/a3d/textures/TextureAnimationController.h"
#include "lumo/a3d/textures/TextureTransformationController.h"
#include "make_a3d_fixtures/a3d_fixture_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

namespace {

using a3d_fixtures::OldMaterial;
using zorva::RefHandle;
using zorva::lumo::a3d::Material;
using zorva::lumo::a3d::MeshMorph;

// These three names go into the record of the version 5 case, which expects them back as the
// matching controller types, the last one as MaterialAlphaController. They are data in the record,
// so renaming a C++ class is no reason to change them.
const char* const k_texture_animation = "class zorva::lumo::a3d::TextureAnimationController";
const char* const k_texture_transformation =
    "class zorva::lumo::a3d::TextureTransformationController";
const char* const k_alpha =
    "class zorva::g::MethodLinearController<class zorva::lumo::a3d::Material,float,{public: void "
    "__thiscall zorva::lumo::a3d::Material::set_alpha(float),0}>";

using a3d_test::controller_kinds;

std::string old_material_bytes(const OldMaterial& material) {
    a3d_test::Memory memory;
    a3d_fixtures::write_old_material(*memory.out, material);
    return memory.contents();
}

TEST(MaterialTest, RecordVersions) {
    using zorva::lumo::a3d::MaterialAlphaController;
    using zorva::lumo::a3d::TextureAnimationController;
    using zorva::lumo::a3d::TextureTransformationController;
    struct Case {
        const char* what;
        OldMaterial record;
        std::function<void(const Material&)> check;
    };
    // The version is set before adjust runs, and a field the lambda leaves alone keeps
    // OldMaterial's default. That is how the v0 case can expect quad.png without setting it.
    auto make = [](std::int32_t version, auto&& adjust) {
        OldMaterial record;
        record.version = version;
        adjust(record);
        return record;
    };
    const Lumo::Color white(255, 255, 255, 255);
    const Case cases[] = {
        {"v0", make(0, [](OldMaterial&) {}),
         [&](const Material& m) {
             EXPECT_EQ(m.diffuse_map().texture_name(), "quad.png");
             EXPECT_EQ(m.draw_mode(), 0);
             EXPECT_EQ(m.diffuse_color(), white);
             EXPECT_TRUE(m.two_sided());
         }},
        {"v2 mode 7",
         make(2,
              [](OldMaterial& r) {
                  // The record holds mode 7, yet the material must end in mode 0. The next case
                  // puts the same 7 into version 3 and expects it kept, so the two together mark
                  // where the stored mode starts to count.
                  r.draw_mode = 7;
                  r.frames = {"a.png", "b.png"};
              }),
         [](const Material& m) {
             EXPECT_EQ(m.draw_mode(), 0);
             EXPECT_EQ(m.diffuse_map().frame_names(), (std::vector<std::string>{"a.png", "b.png"}));
         }},
        {"v3 mode 7", make(3, [](OldMaterial& r) { r.draw_mode = 7; }),
         [&](const Material& m) {
             EXPECT_EQ(m.draw_mode(), 7);
             EXPECT_EQ(m.diffuse_color(), white);
             EXPECT_TRUE(m.two_sided());
         }},
        {"v4 colour",
         make(4,
              [](OldMaterial& r) {
                  r.red = 10;
                  r.green = 20;
                  r.blue = 30;
              }),
         [](const Material& m) { EXPECT_EQ(m.diffuse_color(), Lumo::Color(10, 20, 30, 255)); }},
        {"v5 controllers",
         make(5,
              [](OldMaterial& r) {
                  r.two_sided = false;
                  // Both texture controllers must end up on the diffuse map, with only the alpha
                  // controller left on the material. Their order turns round on the way: the
                  // record has animation before transformation, the map has transformation first.
                  r.controllers = {k_texture_animation, k_alpha, k_texture_transformation};
              }),
         [](const Material& m) {
             EXPECT_FALSE(m.two_sided());
             EXPECT_EQ(controller_kinds(m),
                       std::vector<const std::type_info*>{&typeid(MaterialAlphaController)});
             EXPECT_EQ(controller_kinds(m.diffuse_map()),
                       (std::vector<const std::type_info*>{&typeid(TextureTransformationController),
                                                           &typeid(TextureAnimationController)}));
             // Moving a controller to the map's list is not enough; its target must be the map
             // too, or it would act on the wrong object.
             EXPECT_EQ(m.diffuse_map().controllers().front()->target(), &m.diffuse_map());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material material;
        material.diffuse_map().add_frame("old.png"); // replaced by a record with frames only
        a3d_test::Memory memory(old_material_bytes(c.record));
        material.read_material(*memory.in);
        EXPECT_TRUE(memory.in->good());
        if (c.record.version < 2) {
            // Below version 2 the frame added before the read must survive, neither replaced nor
            // joined by another.
            EXPECT_EQ(material.diffuse_map().frame_names().size(), 1u);
        }
        c.check(material);
    }
}

std::string material_record(const Material& material) {
    a3d_test::Memory memory;
    material.write_material(*memory.out);
    return memory.contents();
}

// Reading settles the controllers' key ranges: a record read once is written again unchanged.
TEST(MaterialTest, NewestRecordRoundTrips) {
    Material written;
    written.set_alpha(0.25f);
    written.set_draw_mode(1);
    written.set_two_sided(true);
    written.set_diffuse_color({0.5f, 1.0f, 0.0f, 0.3f});
    written.diffuse_map().set_texture_name("quad.png");
    written.second_map().add_frame("b.png");
    written.add_controller(
        RefHandle<zorva::g::Controller>(new zorva::lumo::a3d::TextureTransformationController));
    std::string bytes = material_record(written);
    // The explicit length 4 is needed, since a plain literal would end at its first zero byte. The
    // version is stored as four bytes, lowest first.
    ASSERT_EQ(bytes.substr(0, 4), std::string("\x06\0\0\0", 4));

    a3d_test::Memory first_memory(bytes);
    Material first;
    first.read_material(*first_memory.in);
    ASSERT_TRUE(first_memory.in->good());
    EXPECT_EQ(first.controllers().size(), 1u); // a texture controller stays from version 6 on
    EXPECT_EQ(first.diffuse_map().texture_name(), "quad.png");
    EXPECT_EQ(first.second_map().frame_names(), std::vector<std::string>{"b.png"});
    // 0.5 comes back as 128, half of 255 rounded up, and the alpha of 0.3 is not kept: the colour
    // reads as opaque.
    EXPECT_EQ(first.diffuse_color(), Lumo::Color(128, 255, 0, 255));
    // The second read is compared with this string and not with the first bytes, which may still
    // hold unsettled key ranges.
    const std::string settled = material_record(first);
    a3d_test::Memory second_memory(settled);
    Material second;
    second.read_material(*second_memory.in);
    EXPECT_EQ(material_record(second), settled);
}

// While only a second map carries the name, both calls must return false. Once the second mesh has
// it on its diffuse map, the animation must search past the first mesh and hand over the very same
// image.
TEST(MaterialTest, SetTextureLooksAtTheDiffuseMapOnly) {
    auto image = std::make_shared<Lumo::DDImage>(nullptr);
    zorva::lumo::a3d::Animation animation;
    animation.meshes().emplace_back().material.second_map().set_texture_name("x.png");
    EXPECT_FALSE(animation.meshes()[0].material.set_texture("x.png", image));
    EXPECT_FALSE(animation.set_texture("x.png", image));
    animation.meshes().emplace_back().material.diffuse_map().set_texture_name("x.png");
    EXPECT_TRUE(animation.set_texture("x.png", image));
    EXPECT_EQ(animation.meshes()[1].material.diffuse_map().current_texture(), image);
}

TEST(MeshMorphTest, RecordVersions) {
    using zorva::math::Vector3;
    {
        // A version 0 record is its version number alone: four bytes, all consumed, giving no
        // frames.
        a3d_test::Memory memory(a3d_test::Bytes().i32(0));
        MeshMorph morph;
        morph.read_morph(*memory.in);
        EXPECT_TRUE(memory.in->good());
        EXPECT_TRUE(morph.frames().empty());
        EXPECT_EQ(memory.in->bytes_left(), 0);
    }
    MeshMorph written;
    written.frames() = {a3d_fixtures::triangle(), {}};
    written.indices() = {0, 1, 2};
    // These are not the real centres: the triangle's is (2, 3, -1), as the end of the test shows.
    // A reader that computed centres instead of taking the stored ones would therefore be noticed.
    written.centres() = {{9, 9, 9}, {8, 8, 8}};
    written.keys().add_key({1, 0.5f});
    a3d_test::Memory memory;
    written.write_morph(*memory.out);
    std::string v2 = memory.contents();
    {
        a3d_test::Memory in(v2);
        MeshMorph read;
        read.read_morph(*in.in);
        EXPECT_TRUE(in.in->good());
        EXPECT_EQ(read.centres(), written.centres());
        EXPECT_EQ(read.frames(), written.frames());
        EXPECT_EQ(read.keys().keys(), written.keys().keys());
    }
    // The same record as version 1, without its centres: they are computed per frame.
    std::string v1 = a3d_test::Bytes().i32(1).str() + v2.substr(4);
    // Counted from the end: the last 4 bytes stay, and before them lies the centres block, a
    // 4-byte count plus two vectors of 12 bytes, 28 in all. The offset found in v2 also fits v1,
    // because one 4-byte version replaced another.
    std::size_t centres_at = v2.size() - 4 - (4 + 2 * 12);
    v1.erase(centres_at, 4 + 2 * 12);
    a3d_test::Memory in(v1);
    MeshMorph read;
    read.read_morph(*in.in);
    EXPECT_TRUE(in.in->good());
    // The second frame has no vertices, and its centre must come out as zero.
    EXPECT_EQ(read.centres(), (std::vector<Vector3<float>>{{2, 3, -1}, {0, 0, 0}}));
}

} // namespace
