// Software triangle speeds: 1024 by 768 scenes of turned, textured quads drawn through the strip
// hand-over (front end, clip and alpha analysis included) into a 0x8888 memory image, a 0x888
// buffer and 565 and 555 buffers, in megapixels per second of covered pixels, beside SDL2's
// software renderer (SDL_RenderGeometry) on a surface of the same format and the project's
// software Direct3D device drawing the same triangles; then the cost per triangle on a scene of
// small quads, and the time of one flat translucent quad over the whole frame beside a copy of a
// frame. The D3D columns show "-" on 16-bit destinations: the device's back buffer is 32-bit
// only. Each figure is the best of several repetitions, ours and the peers' alternated.
// The kernel level, which the bilinear rows, the 0x8888 blends and the device's spans follow, can
// be chosen. A developer tool; the tests never run it.
// Usage: LUMO_PLATFORM=headless raster_bench [seconds per case, default 0.5] [repetitions,
// default 5] [kernel level: scalar, sse2, avx2 or best; default best, the best the processor
// has] [no-sdl: SDL2's columns left out, a quick pass over every drawer: SDL2's renderer takes
// most of a short run]
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/rasterizer/triangle_walk.h"
#include "platform/d3d8/d3d8.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace win;

constexpr std::int32_t k_width = 1024;
constexpr std::int32_t k_height = 768;
constexpr float k_turn = 0.3f;
constexpr DWORD k_fvf_tex1 = 0x100; // one coordinate pair

// One quad as its four corners in strip order, each with its texture point and colour.
struct Quad {
    Lumo::RasterVertex corner[4];
};

Quad turned_quad(float cx, float cy, float size, std::uint32_t top, std::uint32_t bottom) {
    const float c = std::cos(k_turn) * size / 2, s = std::sin(k_turn) * size / 2;
    const float dx[4] = {-1, 1, -1, 1}, dy[4] = {-1, -1, 1, 1};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.corner[i].x = cx + c * dx[i] - s * dy[i];
        q.corner[i].y = cy + s * dx[i] + c * dy[i];
        q.corner[i].u = dx[i] < 0 ? 0.0f : 1.0f;
        q.corner[i].v = dy[i] < 0 ? 0.0f : 1.0f;
        q.corner[i].color = static_cast<std::int32_t>(i < 2 ? top : bottom);
    }
    return q;
}

// 128 x 128 quads on a grid about 81 pixels apart: about 2.5 times overdraw.
std::vector<Quad> big_scene() {
    std::vector<Quad> quads;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 13; ++column)
            quads.push_back(turned_quad(20.0f + 81 * column, 20.0f + 81 * row, 128,
                                        0xF0FFE0C0u - row * 0x08000000u, 0x60C0FFE0u));
    return quads;
}

// 2000 quads of 16 x 16, spread over the frame.
std::vector<Quad> small_scene() {
    std::vector<Quad> quads;
    std::uint32_t seed = 58;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float x = 10.0f + static_cast<float>(seed % 1000);
        seed = seed * 1664525u + 1013904223u;
        const float y = 10.0f + static_cast<float>(seed % 745);
        quads.push_back(turned_quad(x, y, 16, 0xF0FFE0C0u, 0x80C0FFE0u));
    }
    return quads;
}

void fill_texture(Lumo::MemoryImage& image, bool radial_alpha) {
    image.Create(256, 256);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const std::uint32_t colour = (x * 0x010000u) | (y * 0x000100u) | ((x ^ y) & 0xFF);
            std::uint32_t alpha = 255;
            if (radial_alpha) {
                // A third of the texels at 8 or less, a third at 240 or more, a third between.
                const double r = std::hypot(x - 127.5, y - 127.5) / 181.0;
                alpha = r < 0.44   ? 255
                        : r > 0.71 ? 0
                                   : static_cast<std::uint32_t>((0.71 - r) / 0.27 * 240);
            }
            bits[y * 256 + x] = alpha << 24 | colour;
        }
    image.bits_changed();
}

struct Case {
    const char* name;
    int texture; // 0 none, 1 opaque, 2 radial alpha
    bool linear;
    bool vertex_colors;
    Lumo::Color color;
};

const Case k_cases[] = {
    {"nearest opaque", 1, false, false, Lumo::Color(255, 255, 255, 255)},
    {"bilinear opaque", 1, true, false, Lumo::Color(255, 255, 255, 255)},
    {"nearest alpha", 2, false, false, Lumo::Color(255, 255, 255, 255)},
    {"bilinear alpha", 2, true, false, Lumo::Color(255, 255, 255, 255)},
    {"nearest vertex alpha", 2, false, true, Lumo::Color(255, 255, 255, 255)},
    {"bilinear vertex glob", 2, true, true, Lumo::Color(255, 200, 160, 220)},
    {"untextured vertex", 0, false, true, Lumo::Color(255, 255, 255, 255)},
};

// A destination format with its SDL twin; the D3D device draws only beside the 32-bit ones.
struct Destination {
    const char* name;
    std::int32_t format;
    Uint32 sdl_format;
    bool wide; // four bytes a pixel, else two
};

const Destination k_destinations[] = {
    {"8888", Lumo::k_format_8888, SDL_PIXELFORMAT_ARGB8888, true},
    {"888", Lumo::k_format_888, SDL_PIXELFORMAT_RGB888, true},
    {"565", Lumo::k_format_565, SDL_PIXELFORMAT_RGB565, false},
    {"555", Lumo::k_format_555, SDL_PIXELFORMAT_RGB555, false},
};

// Draws every quad of the scene through the strip hand-over.
void draw_ours(const std::vector<Quad>& quads, const Case& c, Lumo::MemoryImage* texture,
               std::uint32_t* bits, const Destination& d) {
    const Lumo::Rect clip(0, 0, k_width, k_height);
    for (const Quad& q : quads)
        Lumo::rasterize_triangle_strip(q.corner, 4, texture, c.color, 0, clip, bits,
                                       k_width * (d.wide ? 4 : 2), d.format, c.linear,
                                       c.vertex_colors);
}

// The pixels the walk covers for the scene, counted by a drawer in every entry of the table.
long long s_covered = 0;
void count_pixels(const Lumo::RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                  const Lumo::RasterTexture*, const Lumo::RasterColor*) {
    struct Count {
        void operator()(std::uint32_t*, std::int32_t count, const Lumo::RasterSpan<0>&) const {
            s_covered += count;
        }
    };
    Lumo::walk_triangle<std::uint32_t, Lumo::NoAttributes>(triangle, dest, pitch, Count{});
}

long long covered_pixels(const std::vector<Quad>& quads, std::uint32_t* bits) {
    Lumo::TriangleDrawer saved[Lumo::k_triangle_drawer_count];
    for (int i = 0; i < Lumo::k_triangle_drawer_count; ++i)
        saved[i] = Lumo::triangle_drawers[i].exchange(count_pixels);
    s_covered = 0;
    draw_ours(quads, k_cases[0], nullptr, bits, k_destinations[0]);
    for (int i = 0; i < Lumo::k_triangle_drawer_count; ++i)
        Lumo::triangle_drawers[i].store(saved[i]);
    return s_covered;
}

// The colour a corner shows, with the draw colour folded in for the peers that have no such
// colour of their own.
std::uint32_t corner_colour(const Case& c, std::int32_t corner) {
    const auto v = c.vertex_colors ? static_cast<std::uint32_t>(corner) : 0xFFFFFFFFu;
    const std::uint32_t k[4] = {
        static_cast<std::uint32_t>(c.color.m_alpha), static_cast<std::uint32_t>(c.color.m_red),
        static_cast<std::uint32_t>(c.color.m_green), static_cast<std::uint32_t>(c.color.m_blue)};
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = 24 - 8 * i;
        out |= (((v >> shift) & 0xFF) * k[i] / 255) << shift;
    }
    return out;
}

// SDL's software renderer over a surface of its own, with the same triangles.
struct SdlPeer {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* textures[3] = {nullptr, nullptr, nullptr};

    SdlPeer(std::uint32_t format, Lumo::MemoryImage* opaque, Lumo::MemoryImage* alpha) {
        surface = SDL_CreateRGBSurfaceWithFormat(
            0, k_width, k_height, static_cast<int>(SDL_BITSPERPIXEL(format)), format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer) // the untextured case blends by its vertex alpha
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        Lumo::MemoryImage* images[3] = {nullptr, opaque, alpha};
        for (int i = 1; i < 3 && renderer; ++i) {
            textures[i] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STATIC, 256, 256);
            if (textures[i])
                SDL_UpdateTexture(textures[i], nullptr, images[i]->GetBits(), 256 * 4);
        }
    }
    ~SdlPeer() {
        for (SDL_Texture* t : textures)
            if (t)
                SDL_DestroyTexture(t);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
    bool ready() const { return renderer && textures[1] && textures[2]; }

    // One untextured quad of one colour over the whole surface, blended, as triangles and as
    // the renderer's own filled rectangle.
    std::function<void()> flat_geometry(std::uint32_t argb) {
        const SDL_Color colour{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                               static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)};
        const float w = k_width, h = k_height;
        const std::array<SDL_Vertex, 4> corners = {{{{0, 0}, colour, {0, 0}},
                                                    {{w, 0}, colour, {0, 0}},
                                                    {{0, h}, colour, {0, 0}},
                                                    {{w, h}, colour, {0, 0}}}};
        SDL_Renderer* r = renderer;
        return [r, corners] {
            static const int indices[6] = {0, 1, 2, 1, 3, 2};
            SDL_RenderGeometry(r, nullptr, corners.data(), 4, indices, 6);
            SDL_RenderFlush(r);
        };
    }
    std::function<void()> flat_fill(std::uint32_t argb) {
        SDL_Renderer* r = renderer;
        return [r, argb] {
            SDL_SetRenderDrawColor(r, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                                   static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24));
            const SDL_Rect all{0, 0, k_width, k_height};
            SDL_RenderFillRect(r, &all);
            SDL_RenderFlush(r);
        };
    }

    std::function<void()> body(const std::vector<Quad>& quads, const Case& c) {
        SDL_Texture* texture = textures[c.texture];
        if (texture) {
            SDL_SetTextureBlendMode(texture, c.texture == 1 && !c.linear ? SDL_BLENDMODE_NONE
                                                                         : SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, c.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        auto vertices = std::make_shared<std::vector<SDL_Vertex>>();
        auto indices = std::make_shared<std::vector<int>>();
        for (const Quad& q : quads) {
            const int first = static_cast<int>(vertices->size());
            for (const Lumo::RasterVertex& v : q.corner) {
                const std::uint32_t argb = corner_colour(c, v.color);
                vertices->push_back({{v.x + 0.5f, v.y + 0.5f},
                                     {static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                                      static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)},
                                     {v.u, v.v}});
            }
            for (int i : {0, 1, 2, 1, 3, 2})
                indices->push_back(first + i);
        }
        SDL_Renderer* r = renderer;
        return [r, texture, vertices, indices] {
            SDL_RenderGeometry(r, texture, vertices->data(), static_cast<int>(vertices->size()),
                               indices->data(), static_cast<int>(indices->size()));
            SDL_RenderFlush(r);
        };
    }
};

// The software Direct3D device on the headless backend: its back buffer keeps no alpha.
struct D3dPeer {
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR diffuse;
        float u, v;
    };

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* textures[3] = {nullptr, nullptr, nullptr};

    D3dPeer(Lumo::MemoryImage* opaque, Lumo::MemoryImage* alpha) {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = k_width;
        params.BackBufferHeight = k_height;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.SwapEffect = D3DSWAPEFFECT_COPY;
        params.Windowed = TRUE;
        if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device) < 0)
            return;
        device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | k_fvf_tex1);
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        Lumo::MemoryImage* images[3] = {nullptr, opaque, alpha};
        for (int i = 1; i < 3; ++i) {
            if (device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                      &textures[i]) < 0)
                continue;
            D3DLOCKED_RECT locked;
            textures[i]->LockRect(0, &locked, nullptr, 0);
            for (int y = 0; y < 256; ++y)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch,
                            images[i]->GetBits() + y * 256, 256 * 4);
            textures[i]->UnlockRect(0);
        }
    }
    ~D3dPeer() {
        for (IDirect3DTexture8* t : textures)
            if (t)
                t->Release();
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
    bool ready() const { return device && textures[1] && textures[2]; }

    // One untextured quad of one colour over the whole back buffer, blended over, in the states
    // the renderer fills a rectangle with: the diffuse colour through stage 0, stage 1 off.
    std::function<void()> flat_body(D3DCOLOR colour) {
        const float w = k_width, h = k_height;
        const std::array<Vertex, 4> quad = {{{-0.5f, -0.5f, 0, 1, colour, 0, 0},
                                             {w - 0.5f, -0.5f, 0, 1, colour, 0, 0},
                                             {-0.5f, h - 0.5f, 0, 1, colour, 0, 0},
                                             {w - 0.5f, h - 0.5f, 0, 1, colour, 0, 0}}};
        IDirect3DDevice8* d = device;
        return [d, quad] {
            d->SetTexture(0, nullptr);
            d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            d->BeginScene();
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(Vertex));
            d->EndScene();
        };
    }

    std::function<void()> body(const std::vector<Quad>& quads, const Case& c) {
        auto vertices = std::make_shared<std::vector<Vertex>>();
        for (const Quad& q : quads)
            for (int i : {0, 1, 2, 1, 3, 2}) {
                const Lumo::RasterVertex& v = q.corner[i];
                vertices->push_back({v.x, v.y, 0, 1, corner_colour(c, v.color), v.u, v.v});
            }
        IDirect3DDevice8* d = device;
        IDirect3DTexture8* texture = textures[c.texture];
        const bool blended = !(c.texture == 1 && !c.linear);
        const DWORD filter = c.linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        return [d, texture, blended, filter, vertices] {
            d->SetTexture(0, texture);
            d->SetTextureStageState(0, D3DTSS_COLOROP,
                                    texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
            d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            d->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                    texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
            d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            d->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
            d->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, blended ? 1 : 0);
            d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            d->BeginScene();
            d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices->size() / 3),
                               vertices->data(), sizeof(Vertex));
            d->EndScene();
        };
    }
};

// The best frames per second over the repetitions, the bodies alternated.
std::vector<double> best_rates(double seconds, int repetitions,
                               const std::vector<std::function<void()>>& bodies) {
    std::vector<double> best(bodies.size(), 0);
    for (int r = 0; r < repetitions; ++r)
        for (std::size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i])
                best[i] = std::max(
                    best[i],
                    lumo_tools::time_runs(seconds / repetitions, bodies[i]).runs_per_second());
    return best;
}

int entry_of(const Case& c, std::int32_t format) {
    // As the front end chooses: a bilinear textured triangle always blends.
    const bool textured = c.texture != 0;
    const bool white = c.color.m_alpha == 255 && c.color.m_red == 255 && c.color.m_green == 255 &&
                       c.color.m_blue == 255;
    return Lumo::triangle_drawer_index(textured, textured && (c.texture == 2 || c.linear),
                                       c.vertex_colors, !white, format, c.linear);
}

} // namespace

int main(int argc, char** argv) {
    Lumo::init_triangle_drawers();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (argc > 3 && std::string(argv[3]) != "best") {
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
    const bool with_sdl = argc <= 4;
    if (argc > 5 || (!with_sdl && std::string(argv[4]) != "no-sdl")) {
        std::fprintf(stderr, "usage: raster_bench [seconds] [repetitions] [scalar|sse2|avx2|best] "
                             "[no-sdl]\n");
        return 2;
    }
    Lumo::MemoryImage opaque, alpha, target;
    fill_texture(opaque, false);
    fill_texture(alpha, true);
    target.Create(k_width, k_height);
    std::vector<std::uint32_t> buffer_888(static_cast<std::size_t>(k_width) * k_height);
    std::vector<std::uint16_t> buffer_16(static_cast<std::size_t>(k_width) * k_height, 0x4208);
    Lumo::MemoryImage* textures[3] = {nullptr, &opaque, &alpha};

    const std::vector<Quad> big = big_scene();
    const std::vector<Quad> small = small_scene();
    const long long big_pixels = covered_pixels(big, buffer_888.data());
    const long long small_pixels = covered_pixels(small, buffer_888.data());

    // One SDL renderer and one of our buffers for each destination, in k_destinations' order.
    std::vector<std::unique_ptr<SdlPeer>> sdl;
    std::vector<std::uint32_t*> bits;
    for (const Destination& d : k_destinations) {
        sdl.push_back(std::make_unique<SdlPeer>(d.sdl_format, &opaque, &alpha));
        if (!sdl.back()->ready()) {
            std::fprintf(stderr, "raster_bench: SDL could not make its %s renderer: %s\n", d.name,
                         SDL_GetError());
            return 1;
        }
        bits.push_back(d.format == Lumo::k_format_8888 ? target.GetBits()
                       : d.wide                        ? buffer_888.data()
                                : reinterpret_cast<std::uint32_t*>(buffer_16.data()));
    }
    D3dPeer d3d(&opaque, &alpha);
    if (!d3d.ready()) {
        std::fprintf(stderr,
                     "raster_bench: no software Direct3D device (LUMO_PLATFORM=headless?)\n");
        return 1;
    }

    std::printf("%d x %d, %zu quads of 128 x 128 turned by %.1f rad, %lld covered pixels "
                "(%.2f x overdraw); best of %d x %.2f s per case, %s kernels\n",
                k_width, k_height, big.size(), k_turn, big_pixels,
                static_cast<double>(big_pixels) / (k_width * k_height), repetitions, seconds,
                Lumo::pixel_kernels::level_name(Lumo::pixel_kernels::kernel_level()));
    std::printf("%-21s %-5s %5s %10s %10s %7s %10s %7s\n", "case", "dest", "entry", "ours", "SDL2",
                "ratio", "D3D dev", "ratio");
    const double mega = static_cast<double>(big_pixels) / 1e6;
    for (const Case& c : k_cases)
        for (std::size_t i = 0; i < std::size(k_destinations); ++i) {
            const Destination& d = k_destinations[i];
            Lumo::MemoryImage* texture = textures[c.texture];
            std::uint32_t* dest = bits[i];
            const std::vector<double> fps = best_rates(
                seconds, repetitions,
                {[&] { draw_ours(big, c, texture, dest, d); },
                 with_sdl ? sdl[i]->body(big, c) : nullptr, d.wide ? d3d.body(big, c) : nullptr});
            std::printf("%-21s %-5s %5d %10.1f", c.name, d.name, entry_of(c, d.format),
                        fps[0] * mega);
            if (with_sdl)
                std::printf(" %10.1f %7.2f", fps[1] * mega, fps[0] / fps[1]);
            else
                std::printf(" %10s %7s", "-", "-");
            if (d.wide)
                std::printf(" %10.1f %7.2f\n", fps[2] * mega, fps[0] / fps[2]);
            else
                std::printf(" %10s %7s\n", "-", "-");
        }

    // The cost per triangle: the small quads, nearest alpha-blended into the 0x888, 565 and 555
    // buffers.
    const Case& per_triangle = k_cases[2];
    const double triangles = 2.0 * static_cast<double>(small.size());
    for (std::size_t i = 1; i < std::size(k_destinations); ++i) {
        const Destination& d = k_destinations[i];
        std::uint32_t* dest = bits[i];
        const std::vector<double> fps =
            best_rates(seconds, repetitions,
                       {[&] { draw_ours(small, per_triangle, &alpha, dest, d); },
                        with_sdl ? sdl[i]->body(small, per_triangle) : nullptr,
                        d.wide ? d3d.body(small, per_triangle) : nullptr});
        std::printf("%zu quads of 16 x 16 (%lld pixels), nearest alpha into %s: ours %.2f M "
                    "triangles/s (%.1f Mpixel/s)",
                    small.size(), small_pixels, d.name, fps[0] * triangles / 1e6,
                    fps[0] * static_cast<double>(small_pixels) / 1e6);
        if (with_sdl)
            std::printf(", SDL2 %.2f M (%.2f x)", fps[1] * triangles / 1e6, fps[0] / fps[1]);
        else
            std::printf(", SDL2 -");
        if (d.wide)
            std::printf(", D3D device %.2f M (%.2f x)\n", fps[2] * triangles / 1e6,
                        fps[0] / fps[2]);
        else
            std::printf(", D3D device -\n");
    }

    // The screen shaded by one flat translucent rectangle (a tutor's fader): black at alpha 150
    // over the whole 0x8888 frame, beside a plain copy of a frame of the same size.
    constexpr std::uint32_t k_shade = 0x96000000u;
    const Case shade_case = {"flat", 0, false, true, Lumo::Color(255, 255, 255, 255)};
    Quad whole;
    for (int i = 0; i < 4; ++i) {
        Lumo::RasterVertex& v = whole.corner[i];
        v.x = i & 1 ? static_cast<float>(k_width) : 0.0f;
        v.y = i & 2 ? static_cast<float>(k_height) : 0.0f;
        v.u = v.v = 0;
        v.color = static_cast<std::int32_t>(k_shade);
    }
    const std::vector<Quad> shade = {whole};
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, k_width, k_height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame) {
        std::fprintf(stderr, "raster_bench: SDL could not make a frame to copy: %s\n",
                     SDL_GetError());
        return 1;
    }
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_Surface* copy_target = sdl[0]->surface;
    const std::vector<double> shade_fps =
        best_rates(seconds, repetitions,
                   {[&] { draw_ours(shade, shade_case, nullptr, bits[0], k_destinations[0]); },
                    with_sdl ? sdl[0]->flat_geometry(k_shade) : nullptr,
                    with_sdl ? sdl[0]->flat_fill(k_shade) : nullptr, d3d.flat_body(k_shade),
                    [&] { SDL_BlitSurface(frame, nullptr, copy_target, nullptr); }});
    auto ms = [&](std::size_t i) { return 1000.0 / shade_fps[i]; };
    std::printf("one flat quad of %d x %d, black at alpha 150 over 8888: ours %.3f ms", k_width,
                k_height, ms(0));
    if (with_sdl)
        std::printf(", SDL2 geometry %.3f ms, SDL2 fill rect %.3f ms", ms(1), ms(2));
    else
        std::printf(", SDL2 -");
    std::printf(", D3D device %.3f ms; a copy of the frame (SDL_BlitSurface) %.3f ms, the device "
                "%.2f x it\n",
                ms(3), ms(4), ms(3) / ms(4));
    SDL_FreeSurface(frame);
    return 0;
}
