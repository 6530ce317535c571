// The benchmark's peer for the sprite batch's drawings: a destination that keeps the batch's
// triangle calls, and SDL2's software renderer drawing those very triangles with
// SDL_RenderGeometry onto a surface of the frame's size, one texture per picture and blend mode.
#pragma once

#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_bench/bench_common.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace fx_bench {

class CallKeeper : public Lumo::Image {
public:
    struct Call {
        Lumo::Image* texture;
        std::int32_t mode;
        std::vector<Lumo::TexVertex> vertices;
    };

    CallKeeper(std::int32_t width, std::int32_t height) {
        m_width = width;
        m_height = height;
    }
    void draw_triangles(Lumo::Image* texture, const Lumo::TexVertex* vertices,
                        std::int32_t triangle_count, const Lumo::Rect&, const Lumo::Color&,
                        std::int32_t mode, float, float, bool) override {
        calls.push_back(
            {texture, mode,
             std::vector<Lumo::TexVertex>(vertices, vertices + std::size_t(triangle_count) * 3)});
    }

    std::vector<Call> calls;
};

class SdlPeer {
public:
    // The pictures the calls draw; a call of another picture is a failure of take.
    SdlPeer(std::vector<Lumo::MemoryImage*> pictures, std::int32_t width, std::int32_t height,
            SDL_ScaleMode scale_mode)
        : m_pictures(std::move(pictures)), m_width(width), m_height(height) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        for (Lumo::MemoryImage* picture : m_pictures) {
            for (int additive = 0; additive < 2 && m_renderer; ++additive) {
                SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_STATIC, picture->get_width(),
                                                   picture->get_height());
                if (!t)
                    return;
                SDL_UpdateTexture(t, nullptr, picture->GetBits(), picture->get_width() * 4);
                SDL_SetTextureBlendMode(t, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t, scale_mode);
                m_textures.push_back(t);
            }
        }
    }
    ~SdlPeer() {
        for (SDL_Texture* t : m_textures)
            SDL_DestroyTexture(t);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface)
            SDL_FreeSurface(m_surface);
    }
    SdlPeer(const SdlPeer&) = delete;
    SdlPeer& operator=(const SdlPeer&) = delete;

    bool ready() const { return m_renderer && m_textures.size() == m_pictures.size() * 2; }

    // The kept calls as SDL's vertices, all of them or the normal ones only; a vertex without
    // colour is white and opaque. False for a call of a picture the peer does not know.
    bool take(const std::vector<CallKeeper::Call>& calls, bool with_additive) {
        m_geometry.clear();
        for (const CallKeeper::Call& call : calls) {
            std::size_t picture = 0;
            while (picture < m_pictures.size() && call.texture != m_pictures[picture])
                ++picture;
            if (picture == m_pictures.size())
                return false;
            if (call.mode == 1 && !with_additive)
                continue;
            Geometry geometry{m_textures[picture * 2 + (call.mode == 1 ? 1 : 0)], {}};
            for (const Lumo::TexVertex& v : call.vertices) {
                const std::uint32_t c = v.color ? v.color : 0xFFFFFFFFu;
                geometry.vertices.push_back(
                    {{v.x + 0.5f, v.y + 0.5f},
                     {Uint8(c >> 16), Uint8(c >> 8), Uint8(c), Uint8(c >> 24)},
                     {v.u, v.v}});
            }
            m_geometry.push_back(std::move(geometry));
        }
        return true;
    }
    void draw() {
        for (const Geometry& g : m_geometry)
            SDL_RenderGeometry(m_renderer, g.texture, g.vertices.data(),
                               static_cast<int>(g.vertices.size()), nullptr, 0);
        SDL_RenderFlush(m_renderer);
    }
    bool drew_something() const {
        return any_colour(static_cast<const std::uint32_t*>(m_surface->pixels),
                          std::size_t(m_width) * std::size_t(m_height));
    }

private:
    struct Geometry {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
    };

    std::vector<Lumo::MemoryImage*> m_pictures; // not owned
    std::int32_t m_width;
    std::int32_t m_height;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::vector<SDL_Texture*> m_textures; // per picture: normal, then additive
    std::vector<Geometry> m_geometry;
};

} // namespace fx_bench
