/*
 * Builds each test file in memory as a string of bytes and then saves the whole set to a folder.
 * bytes_of runs a writer function over a memory stream; a3d_fixtures collects the results under
 * their file names, and write_a3d_fixtures puts them on disk and draws the texture beside them.
 * The writers for old versions send out one field after another, so the order and the width of
 * their << calls are the file format itself. An OldMesh carries its geometry and morph writers as
 * values, which lets each animation version choose the versions of the records nested in it.
 */
#include "make_a3d_fixtures/a3d_fixture_writer.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"

#include "lumo/a3d/Animation.h"
#include "lumo/a3d/g/Interpolator.h"
#include "lumo/a3d/g/value_streams.h"
#include "lumo/a3d/textures/TextureTransformationController.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

namespace a3d_fixtures {

namespace {

using zorva::RefHandle;
using zorva::io::OStream;
using zorva::lumo::a3d::Animation;
using zorva::lumo::a3d::Camera;
using zorva::lumo::a3d::Vertex;

using Writer = std::function<void(OStream&)>;

// The header is left out in two cases: for the no_header fixture, and for the inner pass of
// write_anim_v4, whose bytes go straight to Animation::read.
std::string bytes_of(const Writer& write, bool header = true) {
    zorva::io::MemBuf buffer;
    OStream stream(&buffer);
    if (header)
        stream.write_header();
    write(stream);
    // The string is built from pointer and length, so zero bytes inside the data are kept.
    return std::string(buffer.block(), buffer.data_size());
}

// Writes the count and then each object under its stream name; an empty list comes out as the
// count 0 alone. Every name must be one that find_factory knows, because its result is used at
// once.
void write_controllers(OStream& stream, const std::vector<std::string>& names) {
    stream << static_cast<std::int32_t>(names.size());
    for (const std::string& name : names) {
        zorva::AbstractFactory* factory = zorva::find_factory(name);
        // The stream holds the object while it lives, so no later object takes its address.
        RefHandle<zorva::io::Object> object(factory->to_object(factory->create_obj()));
        stream.hold_handle(object.get(), object.counts());
        stream.write_object(object.get(), name);
    }
}

// Version 0 puts the indices before the vertices and has no centre. Version 1 goes through
// MeshGeometry::write instead.
void write_geometry_v0(OStream& stream) {
    stream << std::int32_t{0};
    zorva::lumo::a3d::write_indices(stream, {0, 1, 2});
    zorva::lumo::a3d::write_vertices(stream, triangle());
}

void write_geometry_v1(OStream& stream) {
    Animation::MeshGeometry geometry;
    geometry.vertices = triangle();
    geometry.indices = {0, 1, 2};
    // This differs from the triangle's own middle, (2, 3, -1), so a centre taken from the file can
    // be told from one computed from the vertices.
    geometry.centre = {7, 8, 9};
    geometry.write(stream);
}

void write_morph_v0(OStream& stream) {
    stream << std::int32_t{0};
}

// Frame 0 the triangle, frame 1 empty; no centres.
void write_morph_v1(OStream& stream) {
    // Version 1, then the number of frames, which must match the two vertex lists that follow.
    stream << std::int32_t{1} << std::int32_t{2};
    zorva::lumo::a3d::write_vertices(stream, triangle());
    zorva::lumo::a3d::write_vertices(stream, {});
    zorva::g::LinearIntInterpolator keys;
    keys.add_key({0, 0});
    keys.add_key({1, 1});
    keys.write(stream);
    zorva::lumo::a3d::write_indices(stream, {});
    // The count of centres: none.
    stream << std::int32_t{0};
}

// The defaults describe the version 0 mesh that write_anim_v0 writes. A field counts only from the
// version that introduced it: use_discrete from 1, visibility from 2, sort_offset and pivot from
// 3. Set on a lower version, it is silently left out of the file.
struct OldMesh {
    std::int32_t version = 0;
    Writer geometry = write_geometry_v0;
    Writer morph = write_morph_v0;
    OldMaterial material;
    bool use_discrete = false;
    RefHandle<zorva::g::VisibilityController> visibility;
    std::int32_t sort_offset = 0;
    std::string pivot;
};

void write_old_mesh(OStream& stream, const OldMesh& mesh) {
    stream << mesh.version;
    mesh.geometry(stream);
    mesh.morph(stream);
    write_old_material(stream, mesh.material);
    zorva::g::TransformationController().write(stream);
    // The version blocks add up: a version 3 mesh writes all three of them in this order, while a
    // version 0 mesh ends after the transformation.
    if (mesh.version >= 1) {
        zorva::g::DiscreteTransformationController().write(stream);
        stream << static_cast<std::uint8_t>(mesh.use_discrete);
    }
    if (mesh.version >= 2)
        stream << mesh.visibility;
    if (mesh.version >= 3) {
        stream << mesh.sort_offset;
        stream.write_string(mesh.pivot);
    }
}

// Only the field of view varies between the cameras, so it is what tells cam_a (1.0) from cam_b
// (2.0) in write_anim_v3.
Camera standard_camera(float fov) {
    Camera camera;
    camera.set_viewport({0, 0, 1024, 768});
    camera.set_fov(fov);
    camera.set_distances(1, 101);
    return camera;
}

void write_anim_v0(OStream& stream) {
    // The animation's version, then the mesh count.
    stream << std::int32_t{0} << std::int32_t{1};
    write_old_mesh(stream, OldMesh{});
}

void write_anim_v1(OStream& stream) {
    OldMesh mesh;
    mesh.version = 1;
    mesh.geometry = write_geometry_v1;
    mesh.morph = write_morph_v1;
    // Version 2 is the lowest for which write_old_material writes the frames; draw_mode needs only
    // version 1.
    mesh.material.version = 2;
    mesh.material.alpha = 0.5f;
    mesh.material.draw_mode = 7;
    mesh.material.frames = {"a.png", "b.png"};
    mesh.use_discrete = true;
    stream << std::int32_t{1} << std::int32_t{1};
    write_old_mesh(stream, mesh);
    // A list with one entry, a name and its transformation. write_anim_v2 and write_anim_v3 write
    // a 0 in this place.
    stream << std::int32_t{1};
    stream.write_string("pivot");
    zorva::g::TransformationController().write(stream);
}

// The flag decides on the mesh as well as the camera. Without it the file holds just the version
// 2, two zero counts and a zero byte after the header.
void write_anim_v2(OStream& stream, bool camera) {
    stream << std::int32_t{2};
    if (camera) {
        OldMesh mesh;
        mesh.version = 2;
        mesh.geometry = write_geometry_v1;
        // write_old_material writes the same fields for version 3 as for version 2; only the
        // number differs.
        mesh.material.version = 3;
        mesh.material.draw_mode = 7;
        mesh.visibility =
            RefHandle<zorva::g::VisibilityController>(new zorva::g::VisibilityController);
        stream << std::int32_t{1};
        write_old_mesh(stream, mesh);
    } else {
        stream << std::int32_t{0};
    }
    stream << std::int32_t{0} << static_cast<std::uint8_t>(camera);
    if (camera)
        standard_camera(1.5f).write(stream);
}

// The mesh count in its -2 form; the meshes share one visibility controller.
void write_anim_v3(OStream& stream) {
    RefHandle<zorva::g::VisibilityController> visibility(new zorva::g::VisibilityController);
    OldMesh first;
    first.version = 3;
    first.geometry = write_geometry_v1;
    first.material.version = 4;
    first.material.red = 10;
    first.material.green = 20;
    first.material.blue = 30;
    first.visibility = visibility;
    first.sort_offset = 5;
    first.pivot = "pivot";
    // The copy takes over the geometry, the sort offset, the pivot and the same visibility object.
    // Only the material is replaced below, which also puts the colour back to 0, 0, 0.
    OldMesh second = first;
    second.material = OldMaterial();
    second.material.version = 5;
    second.material.two_sided = false;
    // Three names, not five: the middle one is spread over three literals that the compiler joins.
    // write_controllers looks each up by its full text, so spacing and punctuation matter.
    second.material.controllers = {"class zorva::lumo::a3d::TextureAnimationController",
                                   "class zorva::g::MethodLinearController<class "
                                   "zorva::lumo::a3d::Material,float,{public: void __thiscall "
                                   "zorva::lumo::a3d::Material::set_alpha(float),0}>",
                                   "class zorva::lumo::a3d::TextureTransformationController"};
    // The version, then -2 where a plain count would stand, then the real count, which must match
    // the two meshes written next.
    stream << std::int32_t{3} << std::int32_t{-2} << std::int32_t{2};
    write_old_mesh(stream, first);
    write_old_mesh(stream, second);
    // No named transformations, then two cameras, each written as its name followed by its object.
    stream << std::int32_t{0} << std::int32_t{2};
    RefHandle<Camera> a(new Camera(standard_camera(1.0f)));
    RefHandle<Camera> b(new Camera(standard_camera(2.0f)));
    stream.write_string("cam_a");
    stream << a;
    stream.write_string("cam_b");
    stream << b;
    // The track's keys refer to the cameras by the names written just above, cam_a at 0 and cam_b
    // at 1, so the two sets of names have to agree.
    RefHandle<Animation::CameraTrack> track(new Animation::CameraTrack);
    track->add_key({"cam_a", 0});
    track->add_key({"cam_b", 1});
    stream << track;
}

// The newest form through the animation's own writer, read back and written once more, so that
// what reading settles (the controllers' key ranges) is settled in the file.
void write_anim_v4(OStream& stream) {
    Animation animation;
    Animation::Mesh& mesh = animation.meshes().emplace_back();
    mesh.morph.frames() = {triangle(), triangle()};
    mesh.morph.indices() = {0, 1, 2};
    // One centre for each frame. The first is the triangle's own middle and the second is not,
    // although both frames hold the same vertices.
    mesh.morph.centres() = {{2, 3, -1}, {1, 1, 1}};
    mesh.material.diffuse_map().set_texture_name("quad.png");
    mesh.material.second_map().set_texture_name("b.png");
    mesh.material.add_controller(
        RefHandle<zorva::g::Controller>(new zorva::lumo::a3d::TextureTransformationController));
    animation.set_untransformed(true);
    animation.cameras()["cam_a"] = RefHandle<Camera>(new Camera(standard_camera(1.0f)));
    std::string first = bytes_of([&](OStream& out) { animation.write(out); }, false);
    zorva::io::MemBuf buffer;
    buffer.sputn(first.data(), static_cast<std::streamsize>(first.size()));
    zorva::io::IStream in(&buffer);
    Animation settled;
    // Reading has to come before the final write, as it is the step that settles the key ranges.
    // The header comes from the outer bytes_of call, not from here.
    settled.read(in);
    settled.write(stream);
}

// A sound record of a version below 3, field by field.
void write_old_sound(OStream& stream, std::int32_t version, const Animation::SoundInfo& sound) {
    stream << version;
    stream.write_string(sound.name);
    if (version >= 2)
        stream << sound.start_time << static_cast<std::uint8_t>(sound.looped)
               << static_cast<std::uint8_t>(sound.fade_in);
}

// The fade-in flag follows the looped flag, so a looped sound made here also fades in.
Animation::SoundInfo sound(const std::string& name, float start, bool looped, float stop) {
    Animation::SoundInfo info;
    info.name = name;
    info.start_time = start;
    info.looped = looped;
    info.fade_in = looped;
    info.stop_time = stop;
    return info;
}

// The oldest list: version, count, then a number ahead of each bare name, 0.5 for "a" and 2 for
// "b", and one closing byte.
void write_sounds_v0(OStream& stream) {
    stream << std::int32_t{0} << std::int32_t{2} << 0.5f;
    stream.write_string("a");
    stream << 2.0f;
    stream.write_string("b");
    stream << std::uint8_t{1};
}

// The record's own start, flags and stop are dropped.
void write_sounds_v1(OStream& stream) {
    // The 1.0 ahead of the record is the list's own value. The record carries 9, true and 4, which
    // differ from it, so a reader that kept them would show.
    stream << std::int32_t{1} << std::int32_t{1} << 1.0f;
    sound("a", 9, true, 4).write(stream);
    stream << std::uint8_t{0};
}

void write_sounds_v2(OStream& stream) {
    // The count again in its -2 form, as in write_anim_v3, here with a single sound.
    stream << std::int32_t{2} << std::int32_t{-2} << std::int32_t{1};
    write_old_sound(stream, 2, sound("step", 1.5f, true, 0));
    stream << std::uint8_t{1};
}

void write_sounds_v3(OStream& stream) {
    Animation animation;
    // "Bird_LOOP" has its looped flag off in spite of its name, while "step" has it on.
    animation.sounds() = {std::make_shared<Animation::SoundInfo>(sound("step", 0.25f, true, 3)),
                          std::make_shared<Animation::SoundInfo>(sound("Bird_LOOP", 1, false, 0))};
    animation.set_cyclic(true);
    animation.write_sound_list(stream);
}

// The loader's list: sounds with numbered variants, a plain one, a looping one named so, two
// whose files cannot be decoded, and two names unfit for a path.
void write_door_sounds(OStream& stream) {
    Animation animation;
    for (const char* name : {"step", "gap", "plain", "Bird_LOOP", "bad", "", "bad2", "../../x"})
        animation.sounds().push_back(
            std::make_shared<Animation::SoundInfo>(sound(name, 0, false, 0)));
    animation.set_cyclic(true);
    animation.write_sound_list(stream);
}

} // namespace

// The box runs over x 0 to 4, y 0 to 6 and z -2 to 0, which gives the middle (2, 3, -1). Moving a
// vertex changes that middle and every fixture that uses the triangle.
std::vector<Vertex> triangle() {
    return {{{0, 0, 0}, 0, 0, 0xFFFFFFFF}, {{4, 2, -2}, 1, 0, 0xFF00FF00}, {{2, 6, 0}, 0, 1, 0}};
}

// The controllers are written for every version and stand between the frames and the colour, so
// the later fields cannot be gathered into one block. A version 0 record is the version, texture,
// alpha and controllers.
void write_old_material(OStream& stream, const OldMaterial& material) {
    stream << material.version;
    stream.write_string(material.texture);
    stream << material.alpha;
    if (material.version >= 1)
        stream << material.draw_mode;
    if (material.version >= 2)
        zorva::io::write_string_vector(stream, material.frames);
    write_controllers(stream, material.controllers);
    if (material.version >= 4)
        stream << std::int32_t{0} << material.red << material.green << material.blue;
    if (material.version >= 5)
        stream << static_cast<std::uint8_t>(material.two_sided);
}

std::string loupe_animation_bytes() {
    constexpr int k_segments = 24;
    constexpr float k_radius = 80.0f;
    constexpr float k_length = 0.5f;
    constexpr float k_two_pi = 6.28318530718f;
    Animation animation;
    Animation::Mesh& glass = animation.meshes().emplace_back();
    // The ring of triangles round the middle; the picture spans the glass edge to edge, the
    // screen's up being the texture's top.
    auto& geometry = glass.geometry;
    // Vertex 0 is the middle; the rim takes 1 to 24, which is why the indices below add 1.
    geometry.vertices.push_back({{0, 0, 0}, 0.5f, 0.5f, 0});
    for (int i = 0; i < k_segments; ++i) {
        const float angle = k_two_pi * static_cast<float>(i) / k_segments;
        const float x = std::cos(angle);
        const float y = std::sin(angle);
        // Subtracting y turns the picture upright: the rim point (0, 80) gets the texture point
        // (0.5, 0), and (80, 0) gets (1, 0.5).
        geometry.vertices.push_back(
            {{k_radius * x, k_radius * y, 0}, 0.5f + 0.5f * x, 0.5f - 0.5f * y, 0});
        // Clockwise on the screen, as the items' squares turn.
        geometry.indices.push_back(0);
        // The remainder closes the ring: for i = 23 it gives 1 + 24 % 24 = 1, the first rim
        // vertex.
        geometry.indices.push_back(1 + (i + 1) % k_segments);
        geometry.indices.push_back(1 + i);
    }
    glass.material.set_diffuse_color({1, 1, 1, 1});
    glass.material.diffuse_map().set_texture_name("PRINTSCREEN");
    // The glass grows into place; its track gives the animation its length.
    auto* scale = new zorva::g::LinearVectorInterpolator;
    scale->add_key({{0.8f, 0.8f, 1}, 0});
    scale->add_key({{1, 1, 1}, k_length});
    // A position track that stays at zero but spans the same half second as the scale.
    auto* still = new zorva::g::LinearVectorInterpolator;
    still->add_key({{0, 0, 0}, 0});
    still->add_key({{0, 0, 0}, k_length});
    // The raw pointers pass into handles here; the middle track is left empty.
    glass.transformation.set_tracks(RefHandle<zorva::g::LinearVectorInterpolator>(still), {},
                                    RefHandle<zorva::g::LinearVectorInterpolator>(scale));
    return bytes_of([&](OStream& out) { animation.write(out); });
}

std::vector<Fixture> a3d_fixtures() {
    std::vector<Fixture> files = {
        {"anim_v0.a3d", bytes_of(write_anim_v0)},
        {"anim_v1.a3d", bytes_of(write_anim_v1)},
        {"anim_v2.a3d", bytes_of([](OStream& s) { write_anim_v2(s, true); })},
        {"anim_v2_no_camera.a3d", bytes_of([](OStream& s) { write_anim_v2(s, false); })},
        {"anim_v3.a3d", bytes_of(write_anim_v3)},
        {"anim_v4.a3d", bytes_of(write_anim_v4)},
        {"no_header.a3d", bytes_of(write_anim_v0, false)},
    };
    // Index 5 is anim_v4.a3d, so an entry added ahead of it in the list above must move this
    // number too.
    std::string v4 = files[5].bytes;
    files.push_back({"anim_v4_cut.a3d", v4.substr(0, v4.size() / 2)});
    files.push_back({"sounds_v0.snd", bytes_of(write_sounds_v0)});
    files.push_back({"sounds_v1.snd", bytes_of(write_sounds_v1)});
    files.push_back({"sounds_v2.snd", bytes_of(write_sounds_v2)});
    files.push_back({"sounds_v3.snd", bytes_of(write_sounds_v3)});
    // This works only directly after sounds_v3.snd is added, while it is still the last entry.
    std::string v3 = files.back().bytes;
    // Dropping 8 bytes puts the cut near the list's end, unlike the animation, which is cut in the
    // middle.
    files.push_back({"sounds_v3_cut.snd", v3.substr(0, v3.size() - 8)});
    files.push_back({"door.snd", bytes_of(write_door_sounds)});
    files.push_back({"loupe.a3d", loupe_animation_bytes()});
    return files;
}

// Stops at the first file that fails: those before it stay on disk, and quad.png is not written.
bool write_a3d_fixtures(const std::string& folder) {
    for (const Fixture& file : a3d_fixtures()) {
        // Binary mode keeps Windows from turning a byte 0x0A into two. The test after the write
        // also catches a failed open, since the stream stays in its failed state.
        std::ofstream out(folder + "/" + file.name, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        if (!out)
            return false;
    }
    // The texture the animations name: 4 x 4, opaque red and white squares.
    std::unique_ptr<ImageLib::Image> quad = ImageLib::Image::create(4, 4);
    // Squares of 2 x 2 pixels: i = 2 gives (1 + 0) % 2 = 1, white, and i = 10 gives (1 + 1) % 2 =
    // 0, red.
    for (std::int32_t i = 0; i < 16; ++i)
        quad->m_bits[i] = ((i % 4) / 2 + (i / 4) / 2) % 2 ? 0xFFFFFFFFu : 0xFFFF0000u;
    return ImageLib::write_png(folder + "/quad.png", *quad);
}

} // namespace a3d_fixtures
