// The item panels' demo data: the item graphics folder "fx/items" with the thirteen state
// animations and the appearing and disappearing ones (a square carrying the item's picture on
// "CONTENT", its "position" node out from the panel's centre and scaled per state, so that a
// person can tell the states apart), the effect the panel plays while its items are hidden, and
// a clock to assemble: a face in three parts (hands, pendulum, weight) whose loose parts lie
// elsewhere in the scene, each setting its part into the clock when clicked.
#include "framework/graphics/imagefiles/Image.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/g/Controller.h"
#include "lumo/a3d/g/Interpolator.h"
#include "make_fx_demo/fx_demo.h"
#include "zorva/io/files/FStream.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace fx_demo {

namespace {

namespace a3d = zorva::lumo::a3d;
using Vector3 = zorva::math::Vector3<float>;

constexpr const char* k_items_folder = "fx/items/";
constexpr float k_item_half = 14.0f;   // half the square's side
constexpr float k_item_radius = 60.0f; // of the panel's ring
constexpr float k_plate_depth = 1.0f;  // behind the picture

// One item animation: its file, its length, where its node goes, how large it is drawn and
// the plate behind its picture (by the look it belongs to).
struct ItemLook {
    const char* name;
    float length;
    float radius_from, radius_to; // of the "position" node, out from the centre
    float scale_from, scale_to;   // of the whole item
    const char* plate;
};
// The plates of the looks: active blue, inactive grey, complete green; the visibility
// animations' pale.
struct ItemPlate {
    const char* name;
    int r, g, b;
};
const ItemPlate k_item_plates[] = {
    {"plate_active", 80, 140, 255},
    {"plate_inactive", 110, 110, 110},
    {"plate_complete", 60, 200, 90},
    {"plate_visibility", 220, 220, 200},
};

// Steady looks sit on the ring; the appearing ones come out from the centre, the disappearing
// ones go back into it; selection swells, completion pulses.
const ItemLook k_item_looks[] = {
    {"appearing", 0.4f, 0, k_item_radius, 1, 1, "plate_visibility"},
    {"disappearing", 0.4f, k_item_radius, 0, 1, 1, "plate_visibility"},
    {"active", 0.5f, k_item_radius, k_item_radius, 1, 1, "plate_active"},
    {"active_appearing", 0.4f, 0, k_item_radius, 0.3f, 1, "plate_active"},
    {"active_disappearing", 0.4f, k_item_radius, 0, 1, 0.3f, "plate_active"},
    {"active_selected", 0.5f, k_item_radius, k_item_radius, 1.3f, 1.3f, "plate_active"},
    {"active_selection", 0.25f, k_item_radius, k_item_radius, 1, 1.3f, "plate_active"},
    {"active_deselection", 0.25f, k_item_radius, k_item_radius, 1.3f, 1, "plate_active"},
    {"inactive", 0.5f, k_item_radius, k_item_radius, 0.7f, 0.7f, "plate_inactive"},
    {"inactive_appearing", 0.4f, 0, k_item_radius, 0.3f, 0.7f, "plate_inactive"},
    {"inactive_disappearing", 0.4f, k_item_radius, 0, 0.7f, 0.3f, "plate_inactive"},
    {"completion", 0.5f, k_item_radius, k_item_radius, 1.6f, 1.1f, "plate_complete"},
    {"complete", 0.5f, k_item_radius, k_item_radius, 1.1f, 1.1f, "plate_complete"},
    {"complete_appearing", 0.4f, 0, k_item_radius, 0.3f, 1.1f, "plate_complete"},
    {"complete_disappearing", 0.4f, k_item_radius, 0, 1.1f, 0.3f, "plate_complete"},
};

zorva::RefHandle<zorva::g::LinearVectorInterpolator> track(const Vector3& from, const Vector3& to,
                                                           float length) {
    auto* keys = new zorva::g::LinearVectorInterpolator;
    keys->add_key({from, 0});
    keys->add_key({to, length});
    return zorva::RefHandle<zorva::g::LinearVectorInterpolator>(keys);
}

// A square of the half side around the origin, its texture corner to corner.
void add_square(a3d::Animation::Mesh& mesh, float half, float depth = 0) {
    auto& g = mesh.geometry;
    g.vertices = {{{-half, half, depth}, 0, 0, 0},
                  {{half, half, depth}, 1, 0, 0},
                  {{half, -half, depth}, 1, 1, 0},
                  {{-half, -half, depth}, 0, 1, 0}};
    g.indices = {0, 1, 2, 0, 2, 3};
}

// Through the animation's own writer, as the game's loader reads a3d files.
void write_animation(FxDemo& demo, const std::string& path, const a3d::Animation& animation) {
    zorva::io::OFStream out;
    bool ok = out.open(demo.full_path(path).string().c_str(), 0x12, 13);
    if (ok) {
        animation.write(out);
        ok = out.close();
    }
    demo.written(path, ok);
}

void write_item_look(FxDemo& demo, const ItemLook& look) {
    a3d::Animation animation;
    a3d::Animation::Mesh& plate = animation.meshes().emplace_back();
    add_square(plate, k_item_half + 4, k_plate_depth);
    plate.material.set_diffuse_color({1, 1, 1, 1});
    plate.material.diffuse_map().set_texture_name(std::string(look.plate) + ".png");
    plate.transformation.set_tracks(track({0, 0, 0}, {0, 0, 0}, look.length), {}, {});
    a3d::Animation::Mesh& mesh = animation.meshes().emplace_back();
    add_square(mesh, k_item_half);
    mesh.material.set_diffuse_color({1, 1, 1, 1});
    mesh.material.diffuse_map().set_texture_name("CONTENT.png");
    // The mesh's own track gives the animation its length.
    mesh.transformation.set_tracks(track({0, 0, 0}, {0, 0, 0}, look.length), {}, {});
    zorva::g::TransformationController& position = animation.nodes()["position"];
    position.set_tracks(track({look.radius_from, 0, 0}, {look.radius_to, 0, 0}, look.length), {},
                        track({look.scale_from, look.scale_from, look.scale_from},
                              {look.scale_to, look.scale_to, look.scale_to}, look.length));
    position.fit_key_range();
    position.set_mode(zorva::g::Controller::k_clamp);
    write_animation(demo, std::string(k_items_folder) + look.name + ".a3d", animation);
}

// A soft ring of light turning around the panel's centre while its items are hidden.
void write_invisible_effect(FxDemo& demo) {
    a3d::Animation animation;
    a3d::Animation::Mesh& mesh = animation.meshes().emplace_back();
    add_square(mesh, k_item_radius + k_item_half);
    mesh.material.set_diffuse_color({1, 1, 1, 1});
    mesh.material.diffuse_map().set_texture_name("invisible_effect.png");
    mesh.transformation.set_tracks(track({0, 0, 0}, {0, 0, 0}, 2.0f), {},
                                   track({0.6f, 0.6f, 1}, {1.0f, 1.0f, 1}, 2.0f));
    write_animation(demo, std::string(k_items_folder) + "invisible_effect.a3d", animation);
    constexpr int k_size = 64;
    auto glow = blank_picture(k_size, k_size);
    for (int y = 0; y < k_size; ++y)
        for (int x = 0; x < k_size; ++x) {
            const double r = std::hypot(x - 31.5, y - 31.5) / 32.0;
            const double ring = std::max(0.0, 1.0 - std::fabs(r - 0.8) * 8.0);
            glow->m_bits[static_cast<std::size_t>(y * k_size + x)] =
                argb(static_cast<int>(ring * 160), 255, 230, 140);
        }
    demo.write_picture(std::string(k_items_folder) + "invisible_effect.png", *glow);
}

// Round plates with a light rim, one colour per look.
void write_plates(FxDemo& demo) {
    constexpr int k_size = 32;
    for (const ItemPlate& plate : k_item_plates) {
        auto picture = blank_picture(k_size, k_size);
        for (int y = 0; y < k_size; ++y)
            for (int x = 0; x < k_size; ++x) {
                const double r = std::hypot(x - 15.5, y - 15.5);
                if (r < 15.5)
                    picture->m_bits[static_cast<std::size_t>(y * k_size + x)] =
                        r > 13 ? argb(255, 255, 255, 255) : argb(200, plate.r, plate.g, plate.b);
            }
        demo.write_picture(std::string(k_items_folder) + plate.name + ".png", *picture);
    }
}

// The texture the files name, replaced at run time by the item's picture.
void write_content_placeholder(FxDemo& demo) {
    auto white = blank_picture(2, 2);
    for (std::size_t i = 0; i < 4; ++i)
        white->m_bits[i] = argb(255, 255, 255, 255);
    demo.write_picture(std::string(k_items_folder) + "CONTENT.png", *white);
}

// --- The clock.

constexpr const char* k_clock_pictures = "Gui/Objects/fx_clock/";

struct ClockPart {
    const char* name;
    int width, height;
    int shift_x, shift_y; // of the part in the face
    std::uint32_t colour;
    float x, y; // where the loose part lies
};
const ClockPart k_clock_parts[] = {
    {"hands", 36, 36, 30, 30, argb(255, 170, 40, 40), 160, 600},
    {"pendulum", 14, 44, 41, 92, argb(255, 200, 170, 40), 420, 640},
    {"weight", 18, 18, 64, 110, argb(255, 150, 150, 160), 700, 620},
};
constexpr int k_face = 96;

void write_clock_pictures(FxDemo& demo) {
    auto face = blank_picture(k_face, k_face + 40);
    for (int y = 0; y < k_face; ++y)
        for (int x = 0; x < k_face; ++x) {
            const double r = std::hypot(x - 47.5, y - 47.5);
            if (r < 47)
                face->m_bits[static_cast<std::size_t>(y * k_face + x)] =
                    r > 42 ? argb(255, 110, 70, 30) : argb(255, 245, 235, 210);
        }
    for (int y = k_face; y < k_face + 40; ++y) // the case below the face
        for (int x = 34; x < 62; ++x)
            face->m_bits[static_cast<std::size_t>(y * k_face + x)] = argb(255, 110, 70, 30);
    demo.write_picture(std::string(k_clock_pictures) + "clock.png", *face);
    for (const ClockPart& part : k_clock_parts) {
        auto picture = blank_picture(part.width, part.height);
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) {
                bool inside = true;
                if (std::string(part.name) == "hands") // two hands from the middle
                    inside = (std::abs(x - part.width / 2) < 2 && y <= part.height / 2) ||
                             (std::abs(y - part.height / 2) < 2 && x >= part.width / 2);
                if (std::string(part.name) == "pendulum") // a rod and a bob
                    inside = std::abs(x - part.width / 2) < 2 ||
                             std::hypot(x - part.width / 2.0, y - (part.height - 7.0)) < 7;
                if (inside)
                    picture->m_bits[static_cast<std::size_t>(y * part.width + x)] = part.colour;
            }
        demo.write_picture(std::string(k_clock_pictures) + part.name + ".png", *picture);
    }
}

void add_clock_objects(FxDemo& demo) {
    std::string parts;
    for (std::size_t i = 0; i < std::size(k_clock_parts); ++i)
        parts +=
            xml_element("part_" + std::to_string(i),
                        {{"file_name", std::string("fx_clock/") + k_clock_parts[i].name + ".png"},
                         {"shift", pair_text(k_clock_parts[i].shift_x, k_clock_parts[i].shift_y)}});
    demo.add_object({"fx_clock",
                     "    " +
                         xml_element("presentation",
                                     {{"id", "fx_clock"},
                                      {"file_name", "fx_clock/clock.png"},
                                      {"out_type", "compound"}},
                                     xml_element("compound_out_data",
                                                 {{"install_parts_in_order", "true"}}, parts)) +
                         "\n",
                     460, 260});
    int index = 0;
    for (const ClockPart& part : k_clock_parts) {
        const std::string name = std::string("fx_clock_") + part.name;
        const std::string action =
            xml_element("action", {{"type", "compound_set_part"},
                                   {"compound_obj_name", "fx_clock"},
                                   {"part_index", std::to_string(index++)},
                                   {"need_appear_compound_part_and_disappear_obj", "true"}});
        demo.add_object(
            {name,
             "    " +
                 xml_element("state_0", {},
                             xml_element("presentation", {{"id", name},
                                                          {"file_name", std::string("fx_clock/") +
                                                                            part.name + ".png"}}) +
                                 xml_element("reactions", {},
                                             xml_element("reaction_0", {},
                                                         xml_element("event", {{"type", "click"}}) +
                                                             action))) +
                 "\n",
             part.x, part.y});
    }
}

} // namespace

// The group panel's node shares the effects' one "task" node (group_data.cpp).
std::string group_elements_task_node();

void write_items_data(FxDemo& demo) {
    for (const ItemLook& look : k_item_looks)
        write_item_look(demo, look);
    write_invisible_effect(demo);
    write_plates(demo);
    write_content_placeholder(demo);
    write_clock_pictures(demo);
    add_clock_objects(demo);
    demo.add_skin_nodes(
        "    " +
        xml_element(
            "task", {},
            xml_element("TaskElementCompoundComplete",
                        {{"items_invisible_effect_file_path",
                          std::string("data/") + k_items_folder + "invisible_effect.a3d"}},
                        xml_element("item_draw_params", {{"item_graphics_dir", "data/fx/items"},
                                                         {"size_fit", "24; 24"}})) +
                group_elements_task_node()) +
        "\n");
}

} // namespace fx_demo
