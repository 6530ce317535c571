/*
 * Moves vertices, indices and centres between vectors and a stream, and offers two geometry
 * helpers that need no stream. The public list functions pass a reader or writer for one element
 * to a shared template, which handles the count and the loop. Reading indices accepts any value,
 * so the range test is a separate step for a caller who knows the vertex count.
 */
#include "lumo/a3d/Vertex.h"

#include "lumo/a3d/g/value_streams.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>

namespace zorva::lumo::a3d {

namespace {

// Read takes the stream and an element and answers whether the element arrived.
template <class T, class Read>
bool read_list_(io::IStream& stream, std::vector<T>& list, Read read) {
    list.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        T element{};
        if (!read(stream, element))
            return false;
        // Appended after a successful read, so a list cut short by a failure still holds complete
        // elements.
        list.push_back(element);
    }
    return true;
}

template <class T, class Write>
void write_list_(io::OStream& stream, const std::vector<T>& list, Write write) {
    stream << static_cast<std::int32_t>(list.size());
    for (const T& element : list)
        write(stream, element);
}

} // namespace

void write_vertex(io::OStream& stream, const Vertex& vertex) {
    stream << std::int32_t{0};
    g::write_value(stream, vertex.position);
    stream << vertex.u << vertex.v << vertex.color;
}

bool read_vertex(io::IStream& stream, Vertex& vertex) {
    // Read to move past the word; its value selects nothing.
    std::int32_t version = 0;
    stream >> version;
    g::read_value(stream, vertex.position);
    stream >> vertex.u >> vertex.v >> vertex.color;
    return !stream.fail();
}

bool read_vertices(io::IStream& stream, std::vector<Vertex>& vertices) {
    return read_list_(stream, vertices, read_vertex);
}

void write_vertices(io::OStream& stream, const std::vector<Vertex>& vertices) {
    write_list_(stream, vertices, write_vertex);
}

bool read_indices(io::IStream& stream, std::vector<std::int32_t>& indices) {
    return read_list_(stream, indices, [](io::IStream& in, std::int32_t& index) {
        return g::read_value(in, index);
    });
}

void write_indices(io::OStream& stream, const std::vector<std::int32_t>& indices) {
    write_list_(stream, indices,
                [](io::OStream& out, std::int32_t index) { g::write_value(out, index); });
}

bool read_centres(io::IStream& stream, std::vector<math::Vector3<float>>& centres) {
    return read_list_(stream, centres, [](io::IStream& in, math::Vector3<float>& centre) {
        return g::read_value(in, centre);
    });
}

void write_centres(io::OStream& stream, const std::vector<math::Vector3<float>>& centres) {
    write_list_(stream, centres, [](io::OStream& out, const math::Vector3<float>& centre) {
        g::write_value(out, centre);
    });
}

math::Vector3<float> bounding_centre(const std::vector<Vertex>& vertices) {
    // front() below needs at least one vertex.
    if (vertices.empty())
        return {};
    // Both corners start at a real vertex. Starting at zero would pull the origin into the box: x
    // values 4 and 10 give 7 here, but would give 5.
    math::Vector3<float> low = vertices.front().position;
    math::Vector3<float> high = low;
    for (const Vertex& vertex : vertices) {
        low = {std::min(low.x, vertex.position.x), std::min(low.y, vertex.position.y),
               std::min(low.z, vertex.position.z)};
        high = {std::max(high.x, vertex.position.x), std::max(high.y, vertex.position.y),
                std::max(high.z, vertex.position.z)};
    }
    return {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
}

bool drop_bad_triangles(std::vector<std::int32_t>& indices, std::size_t vertex_count) {
    std::vector<std::int32_t> kept;
    kept.reserve(indices.size());
    auto fits = [vertex_count](std::int32_t index) {
        // The sign is tested before the cast, so the unsigned comparison sees no negative index.
        return index >= 0 && static_cast<std::size_t>(index) < vertex_count;
    };
    // Adding to i rather than subtracting from the size avoids unsigned wrap-around on short
    // lists. With 7 indices the loop visits 0 and 3, and the index at 6 is left out.
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3)
        if (fits(indices[i]) && fits(indices[i + 1]) && fits(indices[i + 2]))
            kept.insert(kept.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                        indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    // Compared before the move replaces the contents of indices.
    bool dropped = kept.size() != indices.size();
    indices = std::move(kept);
    return dropped;
}

} // namespace zorva::lumo::a3d
