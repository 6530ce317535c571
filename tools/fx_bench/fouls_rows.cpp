// The ghost penalty's and the person's drawing per frame: the translucent 160 by 200 ghost, the
// 200 by 16 life bar's frame and its fill cut at two thirds, then a person's darkening of the
// whole 1024 by 768 desktop at alpha 150 with the 120 by 240 picture on top; beside SDL2's
// software renderer drawing the same pictures with SDL_RenderCopy (blended) and the darkening
// with a blended SDL_RenderFillRect onto a surface of that size. Ours and the peer's frames
// alternated, 200 each by default, median and worst milliseconds.
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_bench/bench_common.h"
#include "lib/drawing/image_helpers.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int k_fouls_width = 1024;
constexpr int k_fouls_height = 768;
constexpr int k_dark_alpha = 150;

struct FoulsPicture {
    int x;
    int y;
    int width;
    int height;
    std::uint32_t colour; // ARGB; a translucent one for the ghost
    int part_width;       // drawn of it from the left
};
// The ghost, the bar's frame, its fill, then, after the darkening, the person.
constexpr FoulsPicture k_ghost_pictures[] = {
    {432, 200, 160, 200, 0xA0ECF0FFu, 160},
    {412, 720, 200, 16, 0xC81E1428u, 200},
    {412, 720, 200, 16, 0xFFD83032u, 133},
};
constexpr FoulsPicture k_person_picture = {0, 528, 120, 240, 0xFF3C5A96u, 120};

// Within the rounding of a blit, channel by channel.
bool fouls_near(std::uint32_t a, std::uint32_t b) {
    for (const int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(a >> shift & 0xFFu) - static_cast<int>(b >> shift & 0xFFu)) >
            2)
            return false;
    return true;
}

void fill_picture(Lumo::MemoryImage& image, const FoulsPicture& p) {
    image.Create(p.width, p.height);
    std::uint32_t* bits = image.GetBits();
    for (int i = 0; i < p.width * p.height; ++i)
        bits[i] = p.colour;
    image.bits_changed();
}

void draw_ours(Lumo::Graphics& g, Lumo::MemoryImage* ghost, Lumo::MemoryImage& person) {
    for (int i = 0; i < 3; ++i) {
        const FoulsPicture& p = k_ghost_pictures[i];
        g.draw_image_part(&ghost[i], p.x, p.y, Lumo::Rect(0, 0, p.part_width, p.height));
    }
    zorva::game::lib::darken_box(g, {0, 0, k_fouls_width, k_fouls_height}, k_dark_alpha);
    g.draw_image(&person, k_person_picture.x, k_person_picture.y);
}

class FoulsPeer {
public:
    FoulsPeer(Lumo::MemoryImage* ghost, Lumo::MemoryImage& person) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, k_fouls_width, k_fouls_height, 32,
                                                   SDL_PIXELFORMAT_ARGB8888);
        if (!m_surface)
            return;
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        if (!m_renderer)
            return;
        for (int i = 0; i < 3; ++i)
            m_textures[i] = texture_(ghost[i], k_ghost_pictures[i]);
        m_textures[3] = texture_(person, k_person_picture);
    }
    ~FoulsPeer() {
        for (SDL_Texture* texture : m_textures)
            if (texture)
                SDL_DestroyTexture(texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface)
            SDL_FreeSurface(m_surface);
    }
    FoulsPeer(const FoulsPeer&) = delete;
    FoulsPeer& operator=(const FoulsPeer&) = delete;

    bool ready() const {
        for (SDL_Texture* texture : m_textures)
            if (!texture)
                return false;
        return m_renderer != nullptr;
    }
    void draw() {
        for (int i = 0; i < 3; ++i)
            copy_(m_textures[i], k_ghost_pictures[i]);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, k_dark_alpha);
        const SDL_Rect all{0, 0, k_fouls_width, k_fouls_height};
        SDL_RenderFillRect(m_renderer, &all);
        copy_(m_textures[3], k_person_picture);
        SDL_RenderFlush(m_renderer);
    }
    std::uint32_t pixel(int x, int y) const {
        return static_cast<const std::uint32_t*>(m_surface->pixels)[y * k_fouls_width + x];
    }

private:
    SDL_Texture* texture_(Lumo::MemoryImage& image, const FoulsPicture& p) {
        SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, p.width, p.height);
        if (!texture)
            return nullptr;
        SDL_UpdateTexture(texture, nullptr, image.GetBits(), p.width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }
    void copy_(SDL_Texture* texture, const FoulsPicture& p) {
        const SDL_Rect source{0, 0, p.part_width, p.height};
        const SDL_Rect target{p.x, p.y, p.part_width, p.height};
        SDL_RenderCopy(m_renderer, texture, &source, &target);
    }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_textures[4] = {};
};

} // namespace

void fouls_rows(int frames) {
    Lumo::MemoryImage ghost[3];
    for (int i = 0; i < 3; ++i)
        fill_picture(ghost[i], k_ghost_pictures[i]);
    Lumo::MemoryImage person;
    fill_picture(person, k_person_picture);
    FoulsPeer peer(ghost, person);
    if (!peer.ready())
        fx_bench::fail(std::string("SDL could not make its renderer: ") + SDL_GetError());

    Lumo::MemoryImage target;
    target.Create(k_fouls_width, k_fouls_height);
    std::vector<double> ours, theirs;
    lumo_tools::Stopwatch watch;
    for (int frame = 0; frame < frames; ++frame) {
        Lumo::Graphics g(&target);
        watch.lap_ms();
        draw_ours(g, ghost, person);
        ours.push_back(watch.lap_ms());
        peer.draw();
        theirs.push_back(watch.lap_ms());
    }
    // The person's picture on top, the darkened ghost below it: both drew.
    const std::uint32_t* bits = target.GetBits();
    if (!fouls_near(bits[700 * k_fouls_width + 60], k_person_picture.colour) ||
        !fouls_near(peer.pixel(60, 700), k_person_picture.colour) ||
        (bits[300 * k_fouls_width + 500] & 0xFFFFFFu) == 0 ||
        (peer.pixel(500, 300) & 0xFFFFFFu) == 0)
        fx_bench::fail("a ghost frame drew nothing");

    const lumo_tools::Spread our = lumo_tools::spread(ours);
    const lumo_tools::Spread their = lumo_tools::spread(theirs);
    std::printf("ghost and person: the ghost, its life bar, the desktop darkened at %d and the "
                "person, %d frames of %d x %d (ms)\n",
                k_dark_alpha, frames, k_fouls_width, k_fouls_height);
    fx_bench::print_row("ours", our);
    fx_bench::print_row("SDL2 SDL_RenderCopy and blended SDL_RenderFillRect (peer)", their);
    fx_bench::print_ratio("peer", our, their, "at most 1.5");
}
