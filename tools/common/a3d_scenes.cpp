/*
 * Opens a display and builds two animated 3D scenes in memory for it, with no model files. A texel
 * function becomes an image, a new mesh gets that image, faces or grids fill its geometry, and
 * keyed controllers then move or morph it. The two make functions at the end run these steps mesh
 * by mesh. Their textures are created on a display, so an A3dDisplay has to exist, and have come
 * up without an error, before either is called.
 */
#include "common/a3d_scenes.h"

#include "framework/display/directdraw/DDImage.h"
#include "lumo/a3d/linear_controllers.h"
#include "platform/ddraw/desktop.h"
#include "platform/registry/registry.h"

#include <cmath>
#include <vector>

namespace lumo_tools {

namespace {

using zorva::lumo::a3d::Animation;
using zorva::lumo::a3d::Vertex;
using zorva::math::Quaternion;
using zorva::math::Vector3;

using Texel = std::uint32_t (*)(int x, int y, int size);

std::shared_ptr<Lumo::DDImage> make_texture(Lumo::DDInterface& display, int size, Texel texel) {
    // One side is widened before the multiplication, here and in the index below, so the product
    // is worked out in size_t and not in int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[static_cast<std::size_t>(y) * size + x] = texel(x, y, size);
    auto image = std::make_shared<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), size, size, true);
    return image;
}

std::uint32_t checker(int x, int y, int size) {
    // The integer division gives cell numbers 0 to 3 each way, and an odd sum is a dark cell. At
    // size 64 a cell is 16 texels, so (20, 0) gives 1 + 0 and is dark. The two-texel rim overrides
    // both colours.
    const bool dark = ((x * 4 / size) + (y * 4 / size)) % 2 != 0;
    const bool rim = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
    return rim ? 0xFF202020u : dark ? 0xFF3060C0u : 0xFFF0E0C0u;
}

std::uint32_t stripes(int x, int, int size) {
    // Eight vertical bands: at size 64, x = 8 gives band 1, an odd one, and so the first colour.
    return (x * 8 / size) % 2 ? 0xFFE04040u : 0xFFF0F040u;
}

std::uint32_t white(int, int, int) {
    return 0xFFFFFFFFu;
}

// Opaque, fading to black from the centre: brightens what it is added to.
std::uint32_t glow(int x, int y, int size) {
    const double r = size / 2.0;
    // The distance from the middle, measured at texel centres, where 1 is the middle of an edge.
    // The corners lie beyond 1 and are cut to black below; without that the square would make them
    // brighten again.
    const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
    // Falls off with the square: at d = 0.5 the level is 255 * 0.25, cut to 63, which gives red
    // 63, green 47 and blue 21.
    const auto level = static_cast<std::uint32_t>(d >= 1 ? 0 : 255 * (1 - d) * (1 - d));
    return 0xFF000000u | level << 16 | (level * 3 / 4) << 8 | level / 3;
}

// The reference points into the animation's own list of meshes. The callers here finish with it
// before they add the next mesh, and a new caller should keep to that.
Animation::Mesh& add_mesh(Animation& animation, const std::shared_ptr<Lumo::DDImage>& texture) {
    Animation::Mesh& mesh = animation.meshes().emplace_back();
    mesh.material.set_diffuse_color({1, 1, 1, 1});
    // The diffuse map refers to its texture by name, so this name and the one in the next call
    // must be the same.
    mesh.material.diffuse_map().set_texture_name("t");
    mesh.material.set_texture("t", texture);
    return mesh;
}

// One face: the corners centre -a -b, +a -b, +a +b, -a +b as two triangles.
void add_face(Animation::MeshGeometry& g, Vector3<float> centre, Vector3<float> a,
              Vector3<float> b) {
    // Several faces share one geometry, so the indices start from the vertices already there: a
    // second face has base 4 and adds 4, 5, 6, 4, 6, 7.
    auto base = static_cast<std::int32_t>(g.vertices.size());
    g.vertices.push_back({centre - a - b, 0, 1, 0});
    g.vertices.push_back({centre + a - b, 1, 1, 0});
    g.vertices.push_back({centre + a + b, 1, 0, 0});
    g.vertices.push_back({centre - a + b, 0, 0, 0});
    for (std::int32_t i : {0, 1, 2, 0, 2, 3})
        g.indices.push_back(base + i);
}

// A cube of the half size about the origin, its faces wound alike seen from outside.
void add_box(Animation::MeshGeometry& g, float h) {
    // In each call below the cross product of the second and third arguments points the same way
    // as the first, out of the box: x cross y is z, y cross x is -z. Swapping a pair would turn
    // that face inside out, which shows on one-sided materials. The edges are twice h long.
    const Vector3<float> x{h, 0, 0}, y{0, h, 0}, z{0, 0, h};
    add_face(g, z, x, y);
    add_face(g, z * -1, y, x);
    add_face(g, x, y, z);
    add_face(g, x * -1, z, y);
    add_face(g, y, z, x);
    add_face(g, y * -1, x, z);
}

Quaternion<float> about(Vector3<float> axis, float angle) {
    // Dividing by the length lets callers pass an axis that is not normalised, such as {0.3, 0.2,
    // 1}. The axis must not be zero, as that would divide by zero.
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const float s = std::sin(angle / 2) / length;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

// Turning from the first angle to the second over two seconds about the axis.
void turn(zorva::g::TransformationController& controller, Vector3<float> position,
          Vector3<float> axis, float from, float to) {
    auto* rotation = new zorva::g::LinearQuaternionInterpolator;
    // A key is the value first and then its time, here and in the other tracks of these scenes.
    rotation->add_key({about(axis, from), 0});
    rotation->add_key({about(axis, to), 2});
    controller.set_tracks({}, zorva::RefHandle<zorva::g::LinearQuaternionInterpolator>(rotation),
                          {});
    // Only the rotation has a track. The position and the unit scale come from these defaults.
    controller.set_defaults(position, {0, 0, 0, 1}, {1, 1, 1});
    // Comes after the tracks are set and their keys added, because the range is taken from those
    // keys.
    controller.fit_key_range();
}

// The morph time follows the animation time up to the end.
void drive_morph(zorva::lumo::a3d::MeshMorph& morph, float end) {
    auto* track = new zorva::lumo::a3d::MorphTimeController::Track;
    // Value and time are equal at both keys, so the morph time is on the same scale as the times
    // in the morph's own keys. The end passed in should therefore be the time of the last of those
    // keys, as it is in both scenes.
    track->add_key({0, 0});
    track->add_key({end, end});
    auto* controller = new zorva::lumo::a3d::MorphTimeController;
    controller->set_interpolator(
        zorva::RefHandle<zorva::lumo::a3d::MorphTimeController::Track>(track));
    morph.add_controller(zorva::RefHandle<zorva::g::Controller>(controller));
}

} // namespace

A3dDisplay::A3dDisplay(bool want_3d, win::DWORD bit_count) {
    win::set_registry_file("");
    // The desktop format is chosen before the window and the display exist, so that init already
    // finds it.
    win::set_desktop_format(bit_count);
    m_window = win::create_plain_window(0, 0, 1024, 768);
    m_app = std::make_unique<Lumo::LumoAppBase>();
    m_app->m_width = 1024;
    m_app->m_height = 768;
    m_app->m_want_3d = want_3d;
    // The app and the display point at each other, but this object owns both. The size and the 3D
    // wish are filled in before init runs.
    m_display = std::make_unique<Lumo::DDInterface>(m_app.get());
    m_app->m_display = m_display.get();
    const std::int32_t result = m_display->init(m_window, true);
    // A failed start does not throw; it leaves a text in m_error that the caller must look at. A
    // start that succeeds without 3D counts as an error only if 3D was asked for.
    if (result != Lumo::DDInterface::RESULT_OK)
        m_error = "init gave " + Lumo::DDInterface::result_name(result) + " (" +
                  m_display->m_error_text + ")";
    else if (want_3d && !m_display->m_is_3d)
        m_error = "the display started without 3D: " + m_display->m_error_text;
}

A3dDisplay::~A3dDisplay() {
    // The app's pointer is cleared first so that it never dangles. The display then goes before
    // the app it was built on, and the window it was started with goes last.
    m_app->m_display = nullptr;
    m_display.reset();
    m_app.reset();
    win::destroy_plain_window(m_window);
}

std::shared_ptr<Animation> make_showcase(Lumo::DDInterface& display, bool untransformed) {
    auto animation = std::make_shared<Animation>();
    animation->set_untransformed(untransformed);
    auto* camera = new zorva::lumo::a3d::Camera;
    animation->cameras()["cam"] = zorva::RefHandle<zorva::lumo::a3d::Camera>(camera);
    camera->set_viewport({0, 0, 1024, 768});
    // Far and narrow, nearly without perspective: the model-space copy is moved in the world,
    // so its depths shift it hardly apart.
    camera->set_distances(100, 10000);
    camera->set_fov(k_showcase_fov);
    camera->placement().set_defaults({0, k_showcase_distance, 60}, {0, 0, 0, 1}, {1, 1, 1});
    auto* track = new Animation::CameraTrack;
    // The track names the camera by its key in cameras(), so the two strings must agree. A single
    // key at time 0 means there is no change of camera.
    track->add_key({"cam", 0});
    animation->set_camera_track(zorva::RefHandle<Animation::CameraTrack>(track));

    auto boxes = make_texture(display, 64, checker);
    auto bands = make_texture(display, 64, stripes);
    const struct {
        Vector3<float> at;
        float size;
        std::shared_ptr<Lumo::DDImage> texture;
    } placed[] = {{{-80, 0, 40}, 38, bands}, {{0, 100, 10}, 32, boxes}, {{70, 180, 40}, 24, bands}};
    for (const auto& p : placed) {
        Animation::Mesh& mesh = add_mesh(*animation, p.texture);
        add_box(mesh.geometry, p.size);
        turn(mesh.transformation, p.at, {0.3f, 0.2f, 1}, 0, 2.4f);
    }

    // The morph: a quad from red (frame 0) to green (frame 1) keyed over two seconds.
    Animation::Mesh& quad = add_mesh(*animation, make_texture(display, 4, white));
    // Needed here: the corners run along x and then z, so by the winding the boxes use, this quad
    // faces -y, away from the camera.
    quad.material.set_two_sided(true);
    auto& morph = quad.morph;
    for (std::uint32_t color : {0xFFFF0000u, 0xFF00FF00u}) {
        // The second frame is also 30 higher, so the morph moves the quad as well as colouring it.
        const float lift = color == 0xFFFF0000u ? 0 : 30;
        morph.frames().push_back({{{-150, 60, -90 + lift}, 0, 1, color},
                                  {{-90, 60, -90 + lift}, 1, 1, color},
                                  {{-90, 60, -30 + lift}, 1, 0, color},
                                  {{-150, 60, -30 + lift}, 0, 0, color}});
        // One centre for each frame, the middle of its corners: x is halfway from -150 to -90, and
        // z halfway from -90 to -30, plus the lift.
        morph.centres().push_back({-120, 60, -60 + lift});
    }
    // One index list serves both frames, so they must hold the same corners in the same order.
    morph.indices() = {0, 1, 2, 0, 2, 3};
    morph.keys().add_key({0, 0});
    morph.keys().add_key({1, 2});
    drive_morph(morph, 2);

    // The glow, additive, in front of the nearest box.
    Animation::Mesh& light = add_mesh(*animation, make_texture(display, 64, glow));
    light.material.set_draw_mode(1);
    light.material.set_two_sided(true);
    add_face(light.geometry, {80, 200, 60}, {0, 0, 45}, {45, 0, 0});
    // Set to the middle of the face by hand, since its vertices are placed directly in the scene
    // and not about the origin as the boxes are.
    light.geometry.centre = {80, 200, 60};
    light.sort_offset = -1000; // drawn last on the model-space path as well
    return animation;
}

std::shared_ptr<Animation> make_bench_animation(Lumo::DDInterface& display, bool untransformed) {
    auto animation = std::make_shared<Animation>();
    animation->set_untransformed(untransformed);
    std::shared_ptr<Lumo::DDImage> textures[] = {make_texture(display, 256, checker),
                                                 make_texture(display, 256, stripes)};
    for (int m = 0; m < 10; ++m) {
        // The textures alternate, so each mesh differs in texture from the one before it.
        Animation::Mesh& mesh = add_mesh(*animation, textures[m % 2]);
        // A 10 x 5 grid of quads, 100 triangles, in one frame or two.
        auto grid = [](float lift) {
            // Six rows of eleven points, shared between neighbouring quads. The lift lowers each
            // column more than the last: with 4, the column at the right edge sits 40 lower.
            std::vector<Vertex> vertices;
            for (int row = 0; row <= 5; ++row)
                for (int column = 0; column <= 10; ++column)
                    vertices.push_back({{column * 16.0f, -row * 16.0f - lift * column, 0},
                                        column / 10.0f,
                                        row / 5.0f,
                                        0});
            return vertices;
        };
        std::vector<std::int32_t> indices;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 10; ++column) {
                // A row holds 11 points, so i + 11 is the point in the next row. Row 1, column 2
                // starts at 13 and gives 13, 14, 25, 13, 25, 24.
                const int i = row * 11 + column;
                for (int k : {i, i + 1, i + 12, i, i + 12, i + 11})
                    indices.push_back(k);
            }
        if (m == 9) {
            mesh.morph.frames() = {grid(0), grid(4)};
            mesh.morph.indices() = indices;
            // The flat grid spans 160 by 80, so its middle is (80, -40). In the second frame the
            // middle column is 20 lower, which gives -60.
            mesh.morph.centres() = {{80, -40, 0}, {80, -60, 0}};
            mesh.morph.keys().add_key({0, 0});
            mesh.morph.keys().add_key({1, 5});
            drive_morph(mesh.morph, 5);
        } else {
            mesh.geometry.vertices = grid(0);
            mesh.geometry.indices = indices;
            mesh.geometry.centre = {80, -40, 0};
        }
        auto* position = new zorva::g::LinearVectorInterpolator;
        // Two rows of five: mesh 7 starts at x = 440, y = -400 and in ten seconds moves to 480,
        // -460. Its number is also its z, so no two meshes share a depth.
        const float x = 100.0f + (m % 5) * 170.0f;
        const float y = -200.0f - (m / 5) * 200.0f;
        position->add_key({{x, y, static_cast<float>(m)}, 0});
        position->add_key({{x + 40, y - 60, static_cast<float>(m)}, 10});
        mesh.transformation.set_tracks(
            zorva::RefHandle<zorva::g::LinearVectorInterpolator>(position), {}, {});
        mesh.transformation.fit_key_range();
    }
    return animation;
}

} // namespace lumo_tools
