// The SDL presenter: one real window showing the presented frame, scaled to fit and letterboxed.
#include "platform/core/types.h"
#include "platform/ddraw/presenter.h"

#include <SDL2/SDL.h>

namespace win {

namespace {

// Window and renderer are made by the first present with a usable size, not by open(), since the
// frame size is not known before. Later presents reuse both, and only the texture follows a change
// of frame size.
class SdlPresenter : public Presenter {
public:
    // The texture belongs to the renderer and the renderer to the window, so they go in the
    // reverse order of their making.
    ~SdlPresenter() override {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    bool open() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

    void present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height) override {
        if (width <= 0 || height <= 0)
            return;
        if (!m_window) {
            m_window = SDL_CreateWindow("Lumo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_RESIZABLE);
            if (!m_window)
                return;
            m_renderer = SDL_CreateRenderer(m_window, -1, 0);
            // When the default renderer cannot be had, drawing in software still shows the frame.
            if (!m_renderer)
                m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
            if (!m_renderer)
                return;
        }
        if (!m_renderer)
            return;
        // Also true after a failed creation, so the next present tries the texture again.
        if (!m_texture || width != m_width || height != m_height) {
            if (m_texture)
                SDL_DestroyTexture(m_texture);
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, width, height);
            m_width = width;
            m_height = height;
            // The logical size keeps the aspect: the real window shows it letterboxed.
            SDL_RenderSetLogicalSize(m_renderer, width, height);
        }
        if (!m_texture)
            return;
        // The pitch is in bytes, 4 to a pixel: a row 640 wide takes 2560. The rows must be packed
        // without gaps.
        SDL_UpdateTexture(m_texture, nullptr, pixels, width * 4);
        // Clearing to opaque black each time paints the bars around the letterboxed frame.
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
        // Gathers the system's events so the window stays responsive; they remain in SDL's queue.
        SDL_PumpEvents();
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::int32_t m_width = 0; // size of the texture
    std::int32_t m_height = 0;
};

} // namespace

Presenter* sdl_presenter() {
    // The initialiser runs once, on the first call. A failure is remembered as well, so later
    // calls return null without trying SDL's video again.
    static SdlPresenter* presenter = [] {
        auto* made = new SdlPresenter();
        if (!made->open()) {
            delete made;
            return static_cast<SdlPresenter*>(nullptr);
        }
        return made;
    }();
    return presenter;
}

// Reads the mode of display 0; width and height are written only on success.
bool sdl_desktop_size(DWORD& width, DWORD& height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = static_cast<DWORD>(mode.w);
    height = static_cast<DWORD>(mode.h);
    return true;
}

} // namespace win
