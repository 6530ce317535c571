// The game library's mesh and image-part speeds beside plain loops doing the same writes: a
// 33 x 25 regular-triangle mesh recoloured at every point and its triangle list taken, beside a
// loop that writes the colours straight into an array of vertices; and a 1024 x 768 picture
// copied into 8 x 6 parts and committed, beside std::copy of the pixels into one memory image.
// Each figure is the best of several repetitions, ours and the peer's alternated; the ratio is
// ours over the peer's time. A developer tool; the tests never run it.
// Usage: mesh_bench [seconds per case, default 0.5] [repetitions, default 5]
#include "common/timed_runs.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/mesh/ImageParts.h"
#include "lib/mesh/ImageRegularTriangles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr std::uint32_t k_points_x = 33;
constexpr std::uint32_t k_points_y = 25;
constexpr int k_mesh_rounds = 1000; // recolourings per timed run
constexpr int k_width = 1024;
constexpr int k_height = 768;

struct Case {
    const char* name;
    std::function<void()> ours;
    std::function<void()> peer;
};

// Milliseconds of the best run over the repetitions.
double best_ms(double seconds, int repetitions, const std::function<void()>& body, double best) {
    const double ms = lumo_tools::time_runs(seconds / repetitions, body).ms_per_run();
    return best == 0 || ms < best ? ms : best;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    zorva::game::lib::ImageRegularTriangles mesh;
    mesh.create({1024, 768}, k_points_x, k_points_y);
    if (mesh.triangles_num() != 2 * (k_points_x - 1) * (k_points_y - 1)) {
        std::fprintf(stderr, "mesh_bench: the mesh was not made\n");
        return 1;
    }
    const std::size_t vertex_count = 3 * std::size_t(mesh.triangles_num());
    std::vector<Lumo::TexVertex> plain(mesh.triangles(), mesh.triangles() + vertex_count);
    // The x + y of the point each vertex stands for: the per-point colours' offsets.
    std::vector<std::uint32_t> vertex_offset(vertex_count);
    for (std::size_t i = 0; i < vertex_count; ++i)
        vertex_offset[i] = static_cast<std::uint32_t>(plain[i].u * (k_points_x - 1) + 0.5f) +
                           static_cast<std::uint32_t>(plain[i].v * (k_points_y - 1) + 0.5f);
    std::uint32_t round_color = 0;
    // Every round gives each point a new colour, so every point is listed and written.
    auto next_color = [&round_color] { return 0xFF000000u | (++round_color & 0xFFFFFF); };
    std::uint64_t sink = 0;

    Lumo::MemoryImage picture;
    picture.Create(k_width, k_height);
    {
        std::uint32_t* bits = picture.GetBits();
        for (int i = 0; i < k_width * k_height; ++i)
            bits[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
        picture.bits_changed();
    }
    zorva::game::lib::ImageParts parts;
    parts.create({k_width, k_height}, 8, 6);
    Lumo::MemoryImage whole;
    whole.Create(k_width, k_height);
    (void)whole.GetBits();

    const std::vector<Case> cases{
        {"mesh set_color + triangles()",
         [&] {
             for (int round = 0; round < k_mesh_rounds; ++round) {
                 mesh.set_color(next_color());
                 sink += mesh.triangles()[0].color;
             }
         },
         [&] {
             for (int round = 0; round < k_mesh_rounds; ++round) {
                 const std::uint32_t color = next_color();
                 for (Lumo::TexVertex& v : plain)
                     v.color = color;
                 sink += plain[0].color;
             }
         }},
        {"mesh set_point_color each + triangles()",
         [&] {
             for (int round = 0; round < k_mesh_rounds; ++round) {
                 const std::uint32_t color = next_color();
                 for (std::uint32_t x = 0; x < k_points_x; ++x)
                     for (std::uint32_t y = 0; y < k_points_y; ++y)
                         mesh.set_point_color(x, y, color + x + y);
                 sink += mesh.triangles()[0].color;
             }
         },
         [&] {
             for (int round = 0; round < k_mesh_rounds; ++round) {
                 const std::uint32_t color = next_color();
                 for (std::size_t i = 0; i < vertex_count; ++i)
                     plain[i].color = color + vertex_offset[i];
                 sink += plain[0].color;
             }
         }},
        {"parts copy_from + commit, 1024 x 768 in 8 x 6",
         [&] {
             parts.copy_from(picture);
             parts.commit();
             sink += *parts.pixel(k_width - 1, k_height - 1);
         },
         [&] {
             const std::uint32_t* from = picture.GetBits();
             std::copy(from, from + k_width * k_height, whole.GetBits());
             whole.bits_changed();
             sink += whole.GetBits()[k_width * k_height - 1];
         }},
    };

    std::printf("best of %d x %.2f s per case; mesh %u x %u points (%u triangles), %d rounds per "
                "run\n",
                repetitions, seconds, k_points_x, k_points_y, mesh.triangles_num(), k_mesh_rounds);
    std::printf("%-48s %12s %12s %8s\n", "case", "ours ms", "plain ms", "ratio");
    bool within = true;
    for (const Case& c : cases) {
        double ours = 0;
        double peer = 0;
        for (int r = 0; r < repetitions; ++r) {
            ours = best_ms(seconds, repetitions, c.ours, ours);
            peer = best_ms(seconds, repetitions, c.peer, peer);
        }
        const double ratio = ours / peer;
        within = within && ratio <= 3;
        std::printf("%-48s %12.4f %12.4f %7.2fx\n", c.name, ours, peer, ratio);
    }
    std::printf("%s (checksum %llu)\n",
                within ? "all within 3x of the plain loops" : "SLOWER than 3x the plain loops",
                static_cast<unsigned long long>(sink));
    return within ? 0 : 2;
}
