// The hint's star burst row: one burst of the tip stars out of a 128 by 128 disc (200 stars,
// each turned at random and scaled 0.75 to 1.45, drawn blended: a memory image draws nothing of
// the game's additive stars) drawn per frame by the burst's renderer on the path without 3-D
// acceleration, each spot on its own, into a 1024 by 768 memory image; beside SDL2's software
// renderer copying the same 200 turned, scaled sprites with SDL_RenderCopyEx (blended) onto a
// surface of that size. Ours and the peer's frames alternated, 200 each by default, median and
// worst milliseconds. The application runs over a copy of the repository's data in a sandbox. Fails
// (status 1) when the burst has no stars, SDL cannot draw or a frame drew nothing.
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_bench/bench_common.h"
#include "gui/app/game_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "gui/renderers/tips/TipStarsByContourRenderer.h"
#include "gui/screen_data/GameScreenData.h"
#include "zorva/text/BasicStrDup.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;

constexpr int k_tips_width = 1024;
constexpr int k_tips_height = 768;
constexpr int k_disc_side = 128;

std::shared_ptr<Lumo::MemoryImage> tips_disc() {
    auto disc = std::make_shared<Lumo::MemoryImage>();
    disc->Create(k_disc_side, k_disc_side);
    std::uint32_t* bits = disc->GetBits();
    for (int y = 0; y < k_disc_side; ++y)
        for (int x = 0; x < k_disc_side; ++x)
            bits[y * k_disc_side + x] = std::hypot(x - 63.5, y - 63.5) < 60.0 ? 0xFFC08040u : 0u;
    disc->bits_changed();
    return disc;
}

// The burst's spots as SDL draws them: the star's first cel, turned about its middle.
class TipsPeer {
public:
    TipsPeer(Lumo::Image& star, const gui::EffectParticleList& particles) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, k_tips_width, k_tips_height, 32,
                                                   SDL_PIXELFORMAT_ARGB8888);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        auto* memory = dynamic_cast<Lumo::MemoryImage*>(&star);
        if (!m_renderer || !memory)
            return;
        m_texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                              star.get_width(), star.get_height());
        if (!m_texture)
            return;
        SDL_UpdateTexture(m_texture, nullptr, memory->GetBits(), star.get_width() * 4);
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
        m_source = {0, 0, star.get_cel_width(), star.get_cel_height()};
        for (const gui::EffectParticle& particle : particles) {
            const zorva::lumo::AnimationSpot& spot = particle.renderer->spot();
            const float w = static_cast<float>(m_source.w) * spot.scale();
            const float h = static_cast<float>(m_source.h) * spot.scale();
            const zorva::math::Point2<float> at = particle.renderer->position();
            m_sprites.push_back(
                {{at.x - w / 2, at.y - h / 2, w, h}, spot.rotation() * 180.0 / 3.14159265358979});
        }
    }
    ~TipsPeer() {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface)
            SDL_FreeSurface(m_surface);
    }
    TipsPeer(const TipsPeer&) = delete;
    TipsPeer& operator=(const TipsPeer&) = delete;

    bool ready() const { return m_texture != nullptr; }
    void draw() {
        for (const Sprite& sprite : m_sprites)
            SDL_RenderCopyExF(m_renderer, m_texture, &m_source, &sprite.target, sprite.degrees,
                              nullptr, SDL_FLIP_NONE);
        SDL_RenderFlush(m_renderer);
    }
    bool drew_something() const {
        return fx_bench::any_colour(static_cast<const std::uint32_t*>(m_surface->pixels),
                                    std::size_t(k_tips_width) * k_tips_height);
    }

private:
    struct Sprite {
        SDL_FRect target;
        double degrees;
    };
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SDL_Rect m_source{};
    std::vector<Sprite> m_sprites;
};

} // namespace

void tips_rows(int frames) {
    fx_bench::SandboxedApp app;
    if (zorva::game::is_3d_accelerated())
        fx_bench::fail("the burst's row wants the path without 3-D acceleration");
    {
        gui::GameScreenData data(
            app.app().game_screen_system(),
            std::make_shared<gui::LevelPathInfo>(zorva::BasicStrDup(""), "demo_fx"));
        gui::GameDesktop desktop(nullptr, data);
        gui::EffectParticleList stars = gui::make_tip_stars(tips_disc(), 0.0f, {448.0f, 320.0f});
        if (stars.empty())
            fx_bench::fail("the tip stars have no star picture (run make_fx_demo data)");
        // Blended, each its own size; a little way into their flight.
        int n = 0;
        for (gui::EffectParticle& particle : stars) {
            particle.renderer->spot().set_additive(false);
            particle.renderer->set_scale(0.75f + 0.1f * static_cast<float>(n++ % 8));
        }
        gui::TipStarsByContourRenderer burst(desktop, stars, {},
                                             gui::TipStarsByContourRenderer::k_order);
        burst.particles().update(0.2f);
        const gui::EffectParticleList& flying = burst.particles().particles();
        if (flying.empty())
            fx_bench::fail("the burst had no stars left after 0.2 s");
        TipsPeer peer(*flying.front().renderer->spot().animation(), flying);
        if (!peer.ready())
            fx_bench::fail(std::string("SDL could not make its renderer: ") + SDL_GetError());

        Lumo::MemoryImage target;
        target.Create(k_tips_width, k_tips_height);
        std::vector<double> ours, theirs;
        lumo_tools::Stopwatch watch;
        for (int frame = 0; frame < frames; ++frame) {
            Lumo::Graphics g(&target);
            watch.lap_ms();
            burst.draw(g);
            ours.push_back(watch.lap_ms());
            peer.draw();
            theirs.push_back(watch.lap_ms());
        }
        if (!fx_bench::any_colour(target.GetBits(), std::size_t(k_tips_width) * k_tips_height) ||
            !peer.drew_something())
            fx_bench::fail("a frame of the burst drew nothing");
        const lumo_tools::Spread our = lumo_tools::spread(ours);
        const lumo_tools::Spread their = lumo_tools::spread(theirs);
        std::printf("tip star burst, no 3-D acceleration: %zu stars of %d x %d, each on its own, "
                    "%d frames of %d x %d (ms)\n",
                    flying.size(), flying.front().renderer->spot().animation()->get_cel_width(),
                    flying.front().renderer->spot().animation()->get_cel_height(), frames,
                    k_tips_width, k_tips_height);
        fx_bench::print_row("the burst's draw", our);
        fx_bench::print_row("SDL2 SDL_RenderCopyEx (peer)", their);
        fx_bench::print_ratio("peer", our, their, "at most 1.5");
    }
}
