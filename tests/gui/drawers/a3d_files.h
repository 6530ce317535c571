// a3d animation files written for the drawer tests: a white square of 10 by 10 whose position
// track gives it its length, its texture beside it, and for a looping animation a sound list
// that says so.
#pragma once

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/g/Interpolator.h"
#include "zorva/io/files/FStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gui_test {

// Into the folder as name + ".a3d" (and name + ".snd" when looping).
inline void put_a3d_animation(const std::filesystem::path& folder, const std::string& name,
                              float length, bool looping = false) {
    std::filesystem::create_directories(folder);
    // A file keeps a length only through keys, and a picture only through a texture file.
    auto animation = a3d_test::animation_of_length(length);
    auto* track = new zorva::g::LinearVectorInterpolator;
    track->add_key({{0, 0, 0}, 0});
    track->add_key({{0, 0, 0}, length});
    zorva::lumo::a3d::Animation::Mesh& mesh = animation->meshes().front();
    mesh.transformation.set_tracks(zorva::RefHandle<zorva::g::LinearVectorInterpolator>(track), {},
                                   {});
    mesh.material.diffuse_map().set_texture_name("a3d_white.png");
    auto texture = ImageLib::Image::create(2, 1);
    texture->m_bits[0] = texture->m_bits[1] = 0xFFFFFFFFu;
    ASSERT_TRUE(ImageLib::write_png((folder / "a3d_white.png").string(), *texture));
    zorva::io::OFStream out;
    ASSERT_TRUE(out.open((folder / (name + ".a3d")).string().c_str(), 0x12, 13));
    animation->write(out);
    if (!looping)
        return;
    zorva::lumo::a3d::Animation sounds;
    sounds.set_cyclic(true);
    zorva::io::OFStream list;
    ASSERT_TRUE(list.open((folder / (name + ".snd")).string().c_str(), 0x12, 13));
    sounds.write_sound_list(list);
}

} // namespace gui_test
