// Animations built in memory for the drawing tests: textured meshes with white materials,
// squares and triangles, and cameras.
#pragma once

#include "framework/display/directdraw/DDImage.h"
#include "lumo/a3d/Animation.h"

#include <cmath>
#include <memory>
#include <string>

namespace a3d_test {

using zorva::lumo::a3d::Animation;

// A texture of the size, every texel the colour.
inline std::shared_ptr<Lumo::DDImage> make_texture(std::int32_t width, std::int32_t height,
                                                   std::uint32_t texel = 0xFFFFFFFF) {
    auto texture = std::make_shared<Lumo::DDImage>(nullptr);
    texture->Create(width, height);
    std::fill(texture->GetBits(), texture->GetBits() + width * height, texel);
    return texture;
}

// A new mesh with an opaque white material on the texture.
inline Animation::Mesh& add_mesh(Animation& animation,
                                 const std::shared_ptr<Lumo::DDImage>& texture) {
    Animation::Mesh& mesh = animation.meshes().emplace_back();
    mesh.material.set_diffuse_color({1, 1, 1, 1});
    mesh.material.diffuse_map().set_texture_name("t");
    mesh.material.set_texture("t", texture);
    return mesh;
}

inline zorva::lumo::a3d::Vertex vertex(float x, float y, float z, float u = 0, float v = 0,
                                       std::uint32_t color = 0) {
    return {{x, y, z}, u, v, color};
}

// Two triangles over the square (x0, y0) to (x1, y1) at depth z, texture corners to corners.
inline void add_square(Animation::Mesh& mesh, float x0, float y0, float x1, float y1, float z = 0) {
    auto& g = mesh.geometry;
    auto base = static_cast<std::int32_t>(g.vertices.size());
    g.vertices.push_back(vertex(x0, y0, z, 0, 0));
    g.vertices.push_back(vertex(x1, y0, z, 1, 0));
    g.vertices.push_back(vertex(x1, y1, z, 1, 1));
    g.vertices.push_back(vertex(x0, y1, z, 0, 1));
    for (std::int32_t i : {0, 1, 2, 0, 2, 3})
        g.indices.push_back(base + i);
}

// n copies of one small triangle.
inline void add_triangles(Animation::Mesh& mesh, std::int32_t n, float x = 10, float y = -10) {
    auto& g = mesh.geometry;
    for (std::int32_t i = 0; i < n; ++i) {
        auto base = static_cast<std::int32_t>(g.vertices.size());
        g.vertices.push_back(vertex(x, y, 0));
        g.vertices.push_back(vertex(x + 1, y, 0));
        g.vertices.push_back(vertex(x, y - 1, 0));
        for (std::int32_t k = 0; k < 3; ++k)
            g.indices.push_back(base + k);
    }
}

inline void place(zorva::g::TransformationController& controller, float x, float y, float z) {
    controller.set_defaults({x, y, z}, {0, 0, 0, 1}, {1, 1, 1});
}

// A camera named "cam" at the position, looking along -y over a 1024 x 768 viewport, selected
// by the track from time 0.
inline zorva::lumo::a3d::Camera& add_camera(Animation& animation, float x, float y, float z) {
    auto* camera = new zorva::lumo::a3d::Camera;
    animation.cameras()["cam"] = zorva::RefHandle<zorva::lumo::a3d::Camera>(camera);
    camera->set_viewport({0, 0, 1024, 768});
    camera->set_distances(1, 1000);
    camera->set_fov(static_cast<float>(M_PI / 2));
    place(camera->placement(), x, y, z);
    auto* track = new Animation::CameraTrack;
    track->add_key({"cam", 0});
    animation.set_camera_track(zorva::RefHandle<Animation::CameraTrack>(track));
    return *camera;
}

// The square x 0..10, y 0..-10 on a texture of the colour, whose transformation runs from 0 to
// the length: an animation of that duration.
inline std::shared_ptr<Animation> animation_of_length(float length,
                                                      std::uint32_t texel = 0xFFFFFFFF) {
    auto animation = std::make_shared<Animation>();
    Animation::Mesh& mesh = add_mesh(*animation, make_texture(2, 1, texel));
    add_square(mesh, 0, 0, 10, -10);
    mesh.transformation.set_start(0);
    mesh.transformation.set_end(length);
    return animation;
}

} // namespace a3d_test
