// One vertex of an a3d mesh, and the lists of vertices, indices and centres that the mesh
// geometry and the morphing mesh read and write alike. The vertex stands at namespace scope
// because the morphing mesh, embedded in every mesh of the animation, holds its frames before
// the animation's class is complete.
#pragma once

#include "zorva/math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::lumo::a3d {

struct Vertex {
    math::Vector3<float> position;
    float u = 0; // texture coordinates
    float v = 0;
    std::uint32_t color = 0; // packed; handed to the textured-triangle drawing unchanged

    bool operator==(const Vertex&) const = default;
};

// The vertex record: a version (0, ignored when read), the position, u, v, the colour.
void write_vertex(io::OStream& stream, const Vertex& vertex);
bool read_vertex(io::IStream& stream, Vertex& vertex);

// Vectors with the -2 count form, replaced and read element by element, so that a damaged count
// claims no more memory than the data holds. Each answers whether the whole list arrived.
bool read_vertices(io::IStream& stream, std::vector<Vertex>& vertices);
void write_vertices(io::OStream& stream, const std::vector<Vertex>& vertices);
bool read_indices(io::IStream& stream, std::vector<std::int32_t>& indices);
void write_indices(io::OStream& stream, const std::vector<std::int32_t>& indices);
bool read_centres(io::IStream& stream, std::vector<math::Vector3<float>>& centres);
void write_centres(io::OStream& stream, const std::vector<math::Vector3<float>>& centres);

// The middle of the vertices' bounding box; (0, 0, 0) without vertices.
math::Vector3<float> bounding_centre(const std::vector<Vertex>& vertices);
// Drops every triangle with an index outside [0, vertex count), and a trailing incomplete one.
// True when anything was dropped.
bool drop_bad_triangles(std::vector<std::int32_t>& indices, std::size_t vertex_count);

} // namespace zorva::lumo::a3d
