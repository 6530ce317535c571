// The a3d files of an item panel, written for the tests: per state a flat square whose texture
// is "CONTENT", a node "position" that moves (or scales) over the animation, and a length of
// its own so that the state in play can be told from its render.
#pragma once

#include "lumo/a3d/animation_scenes.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/drawers/a3d/ObjItemDrawer.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/g/Interpolator.h"
#include "zorva/io/files/FStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace gui_test {

// The "position" node of an item animation: from one point to another over the length, with
// a fixed scale.
struct ItemNode {
    zorva::math::Vector3<float> from{0, 0, 0};
    zorva::math::Vector3<float> to{0, 0, 0};
    zorva::math::Vector3<float> scale{1, 1, 1};
};

inline void put_item_animation(const std::filesystem::path& folder, const std::string& name,
                               float length, const ItemNode& node = {}) {
    std::filesystem::create_directories(folder);
    auto animation = a3d_test::animation_of_length(length);
    zorva::lumo::a3d::Animation::Mesh& mesh = animation->meshes().front();
    auto* mesh_track = new zorva::g::LinearVectorInterpolator;
    mesh_track->add_key({{0, 0, 0}, 0});
    mesh_track->add_key({{0, 0, 0}, length});
    mesh.transformation.set_tracks(zorva::RefHandle<zorva::g::LinearVectorInterpolator>(mesh_track),
                                   {}, {});
    mesh.material.diffuse_map().set_texture_name("CONTENT.png");
    zorva::g::TransformationController& position = animation->nodes()["position"];
    auto* track = new zorva::g::LinearVectorInterpolator;
    track->add_key({node.from, 0});
    track->add_key({node.to, length});
    position.set_tracks(zorva::RefHandle<zorva::g::LinearVectorInterpolator>(track), {}, {});
    position.set_defaults(node.from, {0, 0, 0, 1}, node.scale);
    position.fit_key_range();
    position.set_mode(zorva::g::Controller::k_clamp);
    auto texture = ImageLib::Image::create(2, 1);
    texture->m_bits[0] = texture->m_bits[1] = 0xFFFFFFFFu;
    ASSERT_TRUE(ImageLib::write_png((folder / "CONTENT.png").string(), *texture));
    zorva::io::OFStream out;
    ASSERT_TRUE(out.open((folder / (name + ".a3d")).string().c_str(), 0x12, 13));
    animation->write(out);
}

// The length of the file of an item state, and of the two visibility animations.
inline float item_state_length(int state) {
    return 0.4f + 0.01f * static_cast<float>(state);
}
inline constexpr float k_item_appearing_length = 0.3f;
inline constexpr float k_item_disappearing_length = 0.35f;

// Every file of an item folder but the missing ones (by base name).
inline void put_item_folder(const std::filesystem::path& folder,
                            const std::set<std::string>& missing = {}, const ItemNode& node = {}) {
    if (!missing.count("appearing"))
        put_item_animation(folder, "appearing", k_item_appearing_length, node);
    if (!missing.count("disappearing"))
        put_item_animation(folder, "disappearing", k_item_disappearing_length, node);
    for (const zorva::game::gui::ObjItemState& state : zorva::game::gui::k_obj_item_states)
        if (!missing.count(state.name))
            put_item_animation(folder, state.name, item_state_length(state.index), node);
}

} // namespace gui_test
