// The crossfade of one full-screen picture into another on the software Direct3D device, as the
// tutor overlay draws it: 1024 x 768, both pictures opaque, in one draw through two texture
// stages (stage 1 weighing its texels by the texture factor's alpha t) and, as before, in two
// draws (the first picture, then the second modulated by white at alpha t and blended over);
// beside SDL2 doing the same work with its software renderer (the two textures drawn, the second
// with its alpha modulated) and SDL_BlitSurface of one 1024 x 768 picture, the bar the overlay
// is held to. Milliseconds per frame, each the best of several repetitions, the bodies
// alternated. A developer tool; the tests never run it.
// Usage: crossfade_bench [seconds per case, default 0.5] [repetitions, default 5] [kernel level:
// scalar, sse2, avx2 or best; default best] [t: 0 to 255, default 128]
//        crossfade_bench callgrind one|two [frames, default 10] [kernel level]: that many frames
// of one way, untimed, for instruction counts (the draws are DrawPrimitiveUP's).
#include "common/timed_runs.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/device.h"
#include "platform/simd/vector_level.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace win;

constexpr int k_width = 1024;
constexpr int k_height = 768;

// The renderer's vertex: position, diffuse and specular colours, two coordinate pairs.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v, tu2, tv2;
};
constexpr DWORD k_format = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

// Opaque pictures with some detail: gradients under a pattern, unlike from one to the other.
std::vector<std::uint32_t> picture(std::uint32_t seed) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(k_width) * k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / k_width);
            const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / k_height);
            const std::uint32_t b = (seed >> 24) & 0x3F;
            pixels[static_cast<std::size_t>(y) * k_width + x] =
                0xFF000000u | r << 16 | g << 8 | (b + ((x ^ y) & 0xC0));
        }
    return pixels;
}

// The software device's side: its back buffer and the two pictures as textures.
struct Device {
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* textures[2] = {nullptr, nullptr};

    Device(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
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
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        const std::vector<std::uint32_t>* pictures[2] = {&a, &b};
        for (int i = 0; i < 2; ++i) {
            if (device->CreateTexture(k_width, k_height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                      &textures[i]) < 0)
                return;
            D3DLOCKED_RECT locked;
            textures[i]->LockRect(0, &locked, nullptr, 0);
            for (int y = 0; y < k_height; ++y)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch,
                            pictures[i]->data() + static_cast<std::size_t>(y) * k_width,
                            k_width * 4);
            textures[i]->UnlockRect(0);
        }
    }
    ~Device() {
        for (IDirect3DTexture8* t : textures)
            if (t)
                t->Release();
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
    bool ready() const { return device && textures[0] && textures[1]; }

    // The whole screen, one texel a pixel, as the renderer places a quad.
    void quad(D3DCOLOR diffuse) {
        const float x1 = k_width - 0.5f, y1 = k_height - 0.5f;
        const Vertex v[4] = {{-0.5f, -0.5f, 0, 1, diffuse, 0, 0, 0, 0, 0},
                             {x1, -0.5f, 0, 1, diffuse, 0, 1, 0, 1, 0},
                             {-0.5f, y1, 0, 1, diffuse, 0, 0, 1, 0, 1},
                             {x1, y1, 0, 1, diffuse, 0, 1, 1, 1, 1}};
        device->SetVertexShader(k_format);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    }

    void stage_states(DWORD stage) {
        device->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_POINT);
        device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    }

    void stage0_textured() {
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        stage_states(0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    // One draw: stage 1 fades stage 0's picture into its own by the factor's alpha.
    void one_draw(std::uint32_t t) {
        device->BeginScene();
        stage0_textured();
        device->SetTexture(0, textures[0]);
        device->SetTexture(1, textures[1]);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
        device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_BLENDFACTORALPHA);
        stage_states(1);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, t << 24 | 0x00FFFFFFu);
        quad(0xFFFFFFFFu);
        device->SetTexture(1, nullptr);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->EndScene();
    }

    // Two draws: the first picture, then the second at alpha t over it.
    void two_draws(std::uint32_t t) {
        device->BeginScene();
        stage0_textured();
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetTexture(0, textures[0]);
        quad(0xFFFFFFFFu);
        device->SetTexture(0, textures[1]);
        quad(t << 24 | 0x00FFFFFFu);
        device->EndScene();
    }

    std::vector<std::uint32_t> pixels() const {
        const std::uint32_t* p = static_cast<d3d8_detail::Device*>(device)->back_buffer_pixels();
        return std::vector<std::uint32_t>(p, p + static_cast<std::size_t>(k_width) * k_height);
    }
};

// SDL2's side: the same pictures as surfaces and as textures of its software renderer.
struct Sdl {
    SDL_Surface* pictures[2] = {nullptr, nullptr};
    SDL_Surface* screen = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* textures[2] = {nullptr, nullptr};

    Sdl(std::vector<std::uint32_t>& a, std::vector<std::uint32_t>& b) {
        std::vector<std::uint32_t>* source[2] = {&a, &b};
        for (int i = 0; i < 2; ++i) {
            pictures[i] = SDL_CreateRGBSurfaceWithFormatFrom(
                source[i]->data(), k_width, k_height, 32, k_width * 4, SDL_PIXELFORMAT_ARGB8888);
            if (pictures[i])
                SDL_SetSurfaceBlendMode(pictures[i], SDL_BLENDMODE_NONE);
        }
        screen = SDL_CreateRGBSurfaceWithFormat(0, k_width, k_height, 32, SDL_PIXELFORMAT_ARGB8888);
        target = SDL_CreateRGBSurfaceWithFormat(0, k_width, k_height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        for (int i = 0; i < 2 && renderer; ++i) {
            textures[i] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STATIC, k_width, k_height);
            if (textures[i])
                SDL_UpdateTexture(textures[i], nullptr, source[i]->data(), k_width * 4);
        }
        if (textures[0])
            SDL_SetTextureBlendMode(textures[0], SDL_BLENDMODE_NONE);
        if (textures[1])
            SDL_SetTextureBlendMode(textures[1], SDL_BLENDMODE_BLEND);
    }
    ~Sdl() {
        for (SDL_Texture* t : textures)
            if (t)
                SDL_DestroyTexture(t);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        for (SDL_Surface* s : {pictures[0], pictures[1], screen, target})
            if (s)
                SDL_FreeSurface(s);
    }
    bool ready() const {
        return pictures[0] && pictures[1] && screen && renderer && textures[0] && textures[1];
    }

    void blit() { SDL_BlitSurface(pictures[0], nullptr, screen, nullptr); }
    void crossfade(std::uint32_t t) {
        SDL_SetTextureAlphaMod(textures[1], static_cast<Uint8>(t));
        SDL_RenderCopy(renderer, textures[0], nullptr, nullptr);
        SDL_RenderCopy(renderer, textures[1], nullptr, nullptr);
        SDL_RenderFlush(renderer);
    }
};

double best_ms(double seconds, int repetitions, const std::function<void()>& body) {
    double best = 0;
    for (int r = 0; r < repetitions; ++r) {
        const double ms = lumo_tools::time_runs(seconds, body).ms_per_run();
        best = r == 0 ? ms : std::min(best, ms);
    }
    return best;
}

int usage() {
    std::fprintf(stderr, "usage: crossfade_bench [seconds] [repetitions] [scalar|sse2|avx2|best] "
                         "[t]\n       crossfade_bench callgrind one|two [frames] "
                         "[scalar|sse2|avx2|best]\n");
    return 2;
}

// The kernels of the level named, or the best the processor has; false where it has not that one.
bool use_level(const std::string& name) {
    if (name == "best")
        return true;
    using simd::VectorLevel;
    const VectorLevel level = name == "scalar" ? VectorLevel::k_scalar
                              : name == "sse2" ? VectorLevel::k_sse2
                                               : VectorLevel::k_avx2;
    if (simd::set_vector_level(level))
        return true;
    std::fprintf(stderr, "crossfade_bench: no %s kernels here\n", name.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    setenv("LUMO_PLATFORM", "headless", 0);
    std::vector<std::uint32_t> a = picture(1);
    std::vector<std::uint32_t> b = picture(2);
    for (std::uint32_t& p : b) // the grey picture's colours, roughly
        p = 0xFF000000u | ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 * 0x010101u;
    Device device(a, b);
    if (!device.ready()) {
        std::fprintf(stderr, "crossfade_bench: no software Direct3D device\n");
        return 1;
    }
    if (argc > 1 && std::string(argv[1]) == "callgrind") {
        if (argc < 3 || argc > 5)
            return usage();
        if (argc > 4 && !use_level(argv[4]))
            return 1;
        const bool one = std::string(argv[2]) == "one";
        const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
        for (int i = 0; i < frames; ++i)
            one ? device.one_draw(128) : device.two_draws(128);
        std::printf("%d frames of the crossfade in %s\n", frames, one ? "one draw" : "two draws");
        return 0;
    }
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (argc > 3 && !use_level(argv[3]))
        return 1;
    const auto t =
        static_cast<std::uint32_t>(argc > 4 ? std::clamp(std::atoi(argv[4]), 0, 255) : 128);
    if (argc > 5)
        return usage();
    Sdl sdl(a, b);
    if (!sdl.ready()) {
        std::fprintf(stderr, "crossfade_bench: SDL could not make its surfaces: %s\n",
                     SDL_GetError());
        return 1;
    }
    // The one draw stands for the two: the same colours on the screen.
    device.two_draws(t);
    std::vector<std::uint32_t> apart = device.pixels();
    device.one_draw(t);
    std::vector<std::uint32_t> together = device.pixels();
    for (std::size_t i = 0; i < apart.size(); ++i)
        if (((apart[i] ^ together[i]) & 0xFFFFFFu) != 0) {
            std::fprintf(stderr,
                         "crossfade_bench: pixel %zu is %08X in one draw, %08X in two draws\n", i,
                         together[i], apart[i]);
            return 1;
        }

    const double ms[4] = {
        best_ms(seconds / repetitions, repetitions, [&] { device.one_draw(t); }),
        best_ms(seconds / repetitions, repetitions, [&] { device.two_draws(t); }),
        best_ms(seconds / repetitions, repetitions, [&] { sdl.crossfade(t); }),
        best_ms(seconds / repetitions, repetitions, [&] { sdl.blit(); }),
    };
    std::printf("crossfade of two opaque %d x %d pictures at t = %u, %s kernels, best of %d x "
                "%.2f s\n",
                k_width, k_height, t, simd::vector_level_name(simd::vector_level()), repetitions,
                seconds / repetitions);
    const char* names[4] = {"D3D device, one draw, two stages", "D3D device, two draws",
                            "SDL2 renderer, two textures", "SDL_BlitSurface, one picture"};
    for (int i = 0; i < 4; ++i)
        std::printf("%-34s %8.3f ms  %5.2f x the blit\n", names[i], ms[i], ms[i] / ms[3]);
    return 0;
}
