// Software triangle rasterizer speeds on 1024 x 768 scenes of textured triangles, beside SDL2's
// software renderer drawing the same triangles with SDL_RenderGeometry. The first scene is a grid
// of 128 x 128 quads, each turned by 0.3 rad so that no rectangle shortcut applies, overlapping to
// about 2.5 x overdraw; the second 2000 quads of 16 x 16, for the cost per triangle. Every quad
// goes through rasterize_triangle_strip, so the front end, the clip and the alpha analysis are
// timed too. Megapixels per second are the covered pixels, counted once through the walk, times
// frames per second; the same count divides SDL's time. Each figure is the best of several
// repetitions, ours and the peer's alternated. The D3D device's column shows "-" on 16-bit
// destinations: its render target is 32-bit only. A developer tool; the tests never run it.
// Usage: LUMO_PLATFORM=headless raster_bench [seconds per case, default 0.5] [repetitions, default
// 5]
#include "common/timed_runs.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/rasterizer/triangle_walk.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t k_width = 1024;
constexpr std::int32_t k_height = 768;
constexpr int k_texture_size = 256;
constexpr float k_turn = 0.3f;

// One quad as a strip of four corners: (0, 1, 2) and (1, 3, 2).
using Quad = std::array<Lumo::RasterVertex, 4>;

Quad make_quad(float cx, float cy, float size, std::uint32_t seed) {
    const float c = std::cos(k_turn), s = std::sin(k_turn);
    const float h = size / 2;
    const float corners[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
    // Colours that vary by corner, with alphas on every side of the thresholds.
    const std::uint32_t colors[4] = {0xFFFFC080u, 0xC080FFC0u, 0x80FFFFFFu, 0xE0C0C0FFu};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        q[i].x = cx + x * c - y * s;
        q[i].y = cy + x * s + y * c;
        q[i].u = static_cast<float>(i & 1);
        q[i].v = static_cast<float>(i >> 1);
        q[i].color = static_cast<std::int32_t>(colors[(i + seed) % 4]);
    }
    return q;
}

// The big quads on a grid 81 pixels apart, which overlaps them about 2.5 times.
std::vector<Quad> grid_scene() {
    std::vector<Quad> quads;
    std::uint32_t n = 0;
    for (float y = -20; y < k_height + 40; y += 81)
        for (float x = -20; x < k_width + 40; x += 81)
            quads.push_back(make_quad(x, y, 128, n++));
    return quads;
}

std::vector<Quad> small_scene() {
    std::mt19937 random(58);
    std::vector<Quad> quads;
    for (std::uint32_t n = 0; n < 2000; ++n)
        quads.push_back(make_quad(static_cast<float>(12 + random() % (k_width - 24)),
                                  static_cast<float>(12 + random() % (k_height - 24)), 16, n));
    return quads;
}

std::vector<std::uint32_t> opaque_texels() {
    std::vector<std::uint32_t> t(k_texture_size * k_texture_size);
    for (int y = 0; y < k_texture_size; ++y)
        for (int x = 0; x < k_texture_size; ++x)
            t[y * k_texture_size + x] =
                0xFF000000u | static_cast<std::uint32_t>(x * 0x010000 + y * 0x000100 + (x ^ y));
    return t;
}

// Radial alpha: the third of the texels nearest the centre at 255 down to 240, the farthest
// third at 8 or less, the rest between.
std::vector<std::uint32_t> radial_texels() {
    std::vector<std::uint32_t> t = opaque_texels();
    std::vector<int> order(t.size());
    std::iota(order.begin(), order.end(), 0);
    auto distance = [](int i) {
        const double dx = i % k_texture_size + 0.5 - k_texture_size / 2.0;
        const double dy = i / k_texture_size + 0.5 - k_texture_size / 2.0;
        return dx * dx + dy * dy;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return distance(a) < distance(b); });
    const std::size_t third = t.size() / 3;
    for (std::size_t rank = 0; rank < t.size(); ++rank) {
        std::uint32_t alpha;
        if (rank < third)
            alpha = 255 - static_cast<std::uint32_t>(15 * rank / third);
        else if (rank < 2 * third)
            alpha = 239 - static_cast<std::uint32_t>(230 * (rank - third) / third);
        else
            alpha = static_cast<std::uint32_t>(8 - 8 * (rank - 2 * third) / (t.size() - 2 * third));
        std::uint32_t& texel = t[static_cast<std::size_t>(order[rank])];
        texel = alpha << 24 | (texel & 0xFFFFFF);
    }
    return t;
}

// The pixels the walk covers, counted by a drawer swapped into every entry for one drawing.
std::int64_t g_covered = 0;

void count_covered(const Lumo::RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                   const Lumo::RasterTexture*, const Lumo::RasterColor*) {
    Lumo::walk_triangle<std::uint16_t, Lumo::NoAttributes>(
        triangle, dest, pitch,
        [](std::uint16_t*, std::int32_t count, const Lumo::RasterSpan<0>&) { g_covered += count; });
}

std::int64_t covered_pixels(const std::function<void()>& draw) {
    std::array<Lumo::TriangleDrawer, Lumo::k_triangle_drawer_count> saved{};
    for (int i = 0; i < Lumo::k_triangle_drawer_count; ++i)
        saved[i] = Lumo::triangle_drawers[i].exchange(count_covered);
    g_covered = 0;
    draw();
    for (int i = 0; i < Lumo::k_triangle_drawer_count; ++i)
        Lumo::triangle_drawers[i].store(saved[i]);
    return g_covered;
}

struct Case {
    const char* name;
    bool textured;
    bool alpha_texture; // the radial texture, else the opaque one
    bool linear;
    bool vertex_colors;
    bool global_color;
};

const Case k_cases[] = {
    {"nearest opaque", true, false, false, false, false},
    {"bilinear, opaque texture", true, false, true, false, false},
    {"nearest alpha-blended", true, true, false, false, false},
    {"bilinear alpha-blended", true, true, true, false, false},
    {"nearest, vertex colours, alpha", true, true, false, true, false},
    {"bilinear, vertex and global colour", true, true, true, true, true},
    {"untextured vertex colour", false, false, false, true, false},
};

struct Destination {
    const char* name;
    std::int32_t format;
    Uint32 sdl_format;
};

const Destination k_destinations[] = {
    {"565", Lumo::k_format_565, SDL_PIXELFORMAT_RGB565},
    {"555", Lumo::k_format_555, SDL_PIXELFORMAT_RGB555},
};

const Lumo::Color k_global(200, 160, 255, 220);
const Lumo::Color k_white(255, 255, 255, 255);

// SDL's software renderer over a surface of the destination's format, with its own copies of
// the two textures.
class SdlPeer {
public:
    SdlPeer(Uint32 format, const std::vector<std::uint32_t>& opaque,
            const std::vector<std::uint32_t>& radial)
        : m_surface(SDL_CreateRGBSurfaceWithFormat(0, k_width, k_height, 16, format)),
          m_renderer(m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr),
          m_opaque(texture_(opaque)), m_radial(texture_(radial)) {}
    ~SdlPeer() {
        if (m_opaque)
            SDL_DestroyTexture(m_opaque);
        if (m_radial)
            SDL_DestroyTexture(m_radial);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface)
            SDL_FreeSurface(m_surface);
    }
    SdlPeer(const SdlPeer&) = delete;
    SdlPeer& operator=(const SdlPeer&) = delete;

    bool ready() const { return m_opaque && m_radial; }

    // The case's state, and the scene as one index list.
    void prepare(const Case& c, const std::vector<Quad>& quads) {
        m_texture = !c.textured ? nullptr : c.alpha_texture ? m_radial : m_opaque;
        const SDL_BlendMode blend =
            c.textured && !c.alpha_texture && !c.linear ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        SDL_SetRenderDrawBlendMode(m_renderer, blend);
        if (m_texture) {
            SDL_SetTextureBlendMode(m_texture, blend);
            SDL_SetTextureScaleMode(m_texture,
                                    c.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            const Lumo::Color& g = c.global_color ? k_global : k_white;
            SDL_SetTextureColorMod(m_texture, static_cast<Uint8>(g.m_red),
                                   static_cast<Uint8>(g.m_green), static_cast<Uint8>(g.m_blue));
            SDL_SetTextureAlphaMod(m_texture, static_cast<Uint8>(g.m_alpha));
        }
        m_vertices.clear();
        m_indices.clear();
        for (const Quad& q : quads) {
            const int first = static_cast<int>(m_vertices.size());
            for (const Lumo::RasterVertex& v : q) {
                const auto color = static_cast<std::uint32_t>(v.color);
                const SDL_Color sc =
                    c.vertex_colors
                        ? SDL_Color{static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                                    static_cast<Uint8>(color), static_cast<Uint8>(color >> 24)}
                        : SDL_Color{255, 255, 255, 255};
                m_vertices.push_back({{v.x, v.y}, sc, {v.u, v.v}});
            }
            for (int i : {0, 1, 2, 1, 3, 2})
                m_indices.push_back(first + i);
        }
    }
    void draw() {
        SDL_RenderGeometry(m_renderer, m_texture, m_vertices.data(),
                           static_cast<int>(m_vertices.size()), m_indices.data(),
                           static_cast<int>(m_indices.size()));
        SDL_RenderFlush(m_renderer);
    }

private:
    SDL_Texture* texture_(const std::vector<std::uint32_t>& texels) {
        if (!m_renderer)
            return nullptr;
        SDL_Texture* t =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                              k_texture_size, k_texture_size);
        if (t)
            SDL_UpdateTexture(t, nullptr, texels.data(), k_texture_size * 4);
        return t;
    }

    SDL_Surface* m_surface;   // the destination
    SDL_Renderer* m_renderer; // SDL's software renderer over it
    SDL_Texture* m_opaque;
    SDL_Texture* m_radial;
    SDL_Texture* m_texture = nullptr; // the case's, null for the untextured one
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
};

} // namespace

int main(int argc, char** argv) {
    Lumo::init_triangle_drawers();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (argc > 3) {
        using Lumo::pixel_kernels::KernelLevel;
        const std::string name = argv[3];
        const KernelLevel level = name == "scalar" ? KernelLevel::k_scalar
                                  : name == "sse2" ? KernelLevel::k_sse2
                                                   : KernelLevel::k_avx2;
        if (!Lumo::pixel_kernels::set_kernel_level(level)) {
            std::fprintf(stderr, "raster_bench: no %s kernels here\n", argv[3]);
            return 1;
        }
    }
    const std::vector<std::uint32_t> opaque_bits = opaque_texels();
    const std::vector<std::uint32_t> radial_bits = radial_texels();
    Lumo::MemoryImage opaque;
    Lumo::MemoryImage radial;
    opaque.set_bits(opaque_bits.data(), k_texture_size, k_texture_size, true);
    radial.set_bits(radial_bits.data(), k_texture_size, k_texture_size, true);
    const std::vector<Quad> grid = grid_scene();
    const std::vector<Quad> small = small_scene();
    const Lumo::Rect clip(0, 0, k_width, k_height);
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(k_width) * k_height, 0x4208);
    auto* bits = reinterpret_cast<std::uint32_t*>(pixels.data());

    auto ours = [&](const Case& c, const Destination& d, const std::vector<Quad>& quads) {
        Lumo::MemoryImage* texture = !c.textured ? nullptr : c.alpha_texture ? &radial : &opaque;
        const Lumo::Color& color = c.global_color ? k_global : k_white;
        return [&, texture, color, format = d.format, c] {
            for (const Quad& q : quads)
                Lumo::rasterize_triangle_strip(q.data(), 4, texture, color, 0, clip, bits,
                                               k_width * 2, format, c.linear, c.vertex_colors);
        };
    };
    auto best = [&](const std::function<void()>& body, const std::function<void()>& peer,
                    double& ours_fps, double& peer_fps) {
        ours_fps = peer_fps = 0;
        for (int r = 0; r < repetitions; ++r) {
            ours_fps = std::max(
                ours_fps, lumo_tools::time_runs(seconds / repetitions, body).runs_per_second());
            peer_fps = std::max(
                peer_fps, lumo_tools::time_runs(seconds / repetitions, peer).runs_per_second());
        }
    };

    std::printf("%d x %d, %zu quads of 128 x 128 turned by %.1f rad, best of %d x %.2f s per case, "
                "%s kernels\n",
                k_width, k_height, grid.size(), k_turn, repetitions, seconds,
                Lumo::pixel_kernels::level_name(Lumo::pixel_kernels::kernel_level()));
    std::printf("%-36s %-4s %5s %10s %10s %7s %10s %7s\n", "case", "dest", "entry", "ours Mpx/s",
                "SDL Mpx/s", "vs SDL", "D3D Mpx/s", "vs D3D");
    int failures = 0;
    for (const Destination& d : k_destinations) {
        SdlPeer sdl(d.sdl_format, opaque_bits, radial_bits);
        if (!sdl.ready()) {
            std::fprintf(stderr, "raster_bench: SDL could not make its %s renderer: %s\n", d.name,
                         SDL_GetError());
            return 1;
        }
        for (const Case& c : k_cases) {
            const auto body = ours(c, d, grid);
            const std::int64_t covered = covered_pixels(body);
            if (covered == 0) {
                std::fprintf(stderr, "raster_bench: %s on %s covers nothing\n", c.name, d.name);
                ++failures;
                continue;
            }
            const bool alpha =
                c.textured && (c.alpha_texture || c.linear); // as the front end decides
            const int entry = Lumo::triangle_drawer_index(c.textured, alpha, c.vertex_colors,
                                                          c.global_color, d.format, c.linear);
            sdl.prepare(c, grid);
            double ours_fps = 0, sdl_fps = 0;
            best(
                body, [&] { sdl.draw(); }, ours_fps, sdl_fps);
            const double ours_mpx = ours_fps * static_cast<double>(covered) / 1e6;
            const double sdl_mpx = sdl_fps * static_cast<double>(covered) / 1e6;
            std::printf("%-36s %-4s %5d %10.1f %10.1f %7.2f %10s %7s\n", c.name, d.name, entry,
                        ours_mpx, sdl_mpx, ours_mpx / sdl_mpx, "-", "-");
        }
    }
    // The cost per triangle: the small quads, nearest alpha-blended.
    for (const Destination& d : k_destinations) {
        SdlPeer sdl(d.sdl_format, opaque_bits, radial_bits);
        const Case& c = k_cases[2];
        sdl.prepare(c, small);
        double ours_fps = 0, sdl_fps = 0;
        best(
            ours(c, d, small), [&] { sdl.draw(); }, ours_fps, sdl_fps);
        const double triangles = 2.0 * static_cast<double>(small.size());
        std::printf("%zu quads of 16 x 16, %s on %s: ours %.2f M triangles/s, SDL %.2f M "
                    "triangles/s, %.2f x\n",
                    small.size(), c.name, d.name, ours_fps * triangles / 1e6,
                    sdl_fps * triangles / 1e6, ours_fps / sdl_fps);
    }
    return failures == 0 ? 0 : 1;
}
