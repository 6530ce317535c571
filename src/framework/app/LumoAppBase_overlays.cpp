// The debug overlays (frame rate and drawing statistics, mouse position, the demo's time left),
// the idle watch that lets the system's screen saver start, and the product version of files.
#include "framework/app/LumoAppBase.h"
#include "framework/app/bound_libraries.h"
#include "framework/app/loop_state.h"
#include "framework/app/overlay_state.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/services/sound/SoundManager.h"
#include "framework/services/text/format.h"
#include "framework/services/text/strings.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/system_font.h"
#include "platform/core/version_info.h"
#include "platform/sys/clock.h"
#include "platform/win32/user32_module.h"
#include "platform/win32/window_geometry.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Lumo {

namespace {

// An opaque, volatile surface image of the display, held as a surface only (in 3D, as the
// renderer's texture); null without a display or when its surface cannot be made.
DDImage* create_overlay_image_(DDInterface* display, bool is_3d, int width, int height) {
    if (!display)
        return nullptr;
    auto* image = new DDImage(display);
    image->set_image_mode(false, false);
    image->set_volatile(true);
    image->Create(width, height);
    if (!is_3d && !image->generate_surface()) {
        delete image;
        return nullptr;
    }
    image->purge_bits();
    return image;
}

// The overlay's own font and the image it draws into, made when missing: the image is `width`
// wide and `rows` × (font height + 4) high. False when either cannot be made; `created` tells
// that the image is new, so that it is drawn at once rather than shown with nothing in it.
bool prepare_overlay_(Font*& font, DDImage*& image, DDInterface* display, bool is_3d, int width,
                      int rows, bool* created = nullptr) {
    if (!font)
        font = create_system_font(L"Tahoma", 8, ANSI_CHARSET, false, false, false);
    if (!font)
        return false;
    if (!image) {
        image = create_overlay_image_(display, is_3d, width, rows * (font->get_height() + 4));
        if (created)
            *created = image != nullptr;
    }
    return image != nullptr;
}

// Clears the image to the background and draws the lines, each at x 2 on its baseline.
void draw_overlay_lines_(DDImage* image, Font* font,
                         const std::vector<std::pair<int, std::string>>& lines) {
    const OverlayColours& colours = overlay_colours();
    Graphics graphics(image);
    graphics.set_color(colours.background);
    graphics.fill_rect(0, 0, image->get_width(), image->get_height());
    graphics.set_font(font);
    graphics.set_color(colours.text);
    for (const auto& [y, text] : lines)
        graphics.draw_string(string_to_wstring(text), 2, y);
    // Drawn into the surface, the surface holds the only copy: telling the image its bits
    // changed would drop it. Drawn into the bits (the 3D path), the texture is made again.
    if (!image->m_surface)
        image->bits_changed();
}

} // namespace

OverlayColours& overlay_colours() {
    static OverlayColours colours;
    return colours;
}

PrecisionTimer& overlay_timer() {
    static PrecisionTimer timer;
    return timer;
}

OverlayState& overlay_state() {
    static OverlayState state;
    return state;
}

void LumoAppBase::draw_fps_overlay() {
    OverlayState& state = overlay_state();
    ++state.frame_count;
    bool created = false;
    if (!prepare_overlay_(state.fps_font, m_fps_overlay_image, m_display, is_3d_accelerated(), 150,
                          6, &created))
        return;
    if (created)
        state.restart = true;
    Font* font = state.fps_font;
    const int height = font->get_height();
    PrecisionTimer& timer = overlay_timer();
    if (!state.restart && timer.elapsed_ms() < 1000)
        return;
    timer.stop();
    int frame_rate = 0;
    if (state.restart) {
        state.restart = false;
    } else {
        double elapsed = timer.get_duration();
        if (elapsed > 0)
            frame_rate = static_cast<int>(state.frame_count * 1000 / elapsed + 0.5);
    }
    timer.start();
    state.frame_count = 0;

    int all = 0;
    int free = 0;
    int playing = 0;
    int loaded = 0;
    if (m_sound_manager) {
        m_sound_manager->get_channel_stats(all, free, playing);
        loaded = m_sound_manager->get_num_sounds();
    }
    const int ascent = font->get_ascent();
    auto line_y = [&](int k) { return ascent + k * height + 4; };
    draw_overlay_lines_(
        m_fps_overlay_image, font,
        {
            {ascent, format_string("FPS: %d", frame_rate)},
            {line_y(1), format_string("n_triangles: %d", m_peak_triangles)},
            {line_y(2), format_string("n_texles: %d", static_cast<int>(m_peak_texels))},
            {line_y(3), format_string("n_pixels: %d", static_cast<int>(m_peak_pixels))},
            {line_y(4), format_string("n_dp: %d", m_peak_draw_calls)},
            {line_y(5), format_string("c(a, p, f): %d, %d, %d", all, playing, free)},
            {line_y(6), format_string("snds: %d/ %d", loaded, 256)},
        });
}

void LumoAppBase::draw_mouse_overlay(int x, int y) {
    Font*& font = overlay_state().mouse_font;
    if (!prepare_overlay_(font, m_fps_overlay_image, m_display, is_3d_accelerated(), 50, 1))
        return;
    draw_overlay_lines_(m_fps_overlay_image, font,
                        {{font->get_ascent(), format_string("%d,%d", x, y)}});
}

void LumoAppBase::draw_demo_overlay() {
    OverlayState& state = overlay_state();
    bool created = false;
    if (!prepare_overlay_(state.demo_font, m_demo_overlay_image, m_display, is_3d_accelerated(), 50,
                          1, &created))
        return;
    Font* font = state.demo_font;
    std::uint32_t now = win::GetTickCount();
    if (!created && (m_update_multiplier <= 0 || static_cast<double>(now - state.last_demo_redraw) <
                                                     1000 / m_update_multiplier))
        return;
    state.last_demo_redraw = now;
    // 64 bits: a long demo at a long frame time must not overflow the product.
    long long seconds =
        (static_cast<long long>(m_demo_length) - m_update_count) * m_frame_time / 1000;
    draw_overlay_lines_(m_demo_overlay_image, font,
                        {{font->get_ascent(), format_string("%02lld:%02lld:%02lld", seconds / 3600,
                                                            seconds / 60 % 60, seconds % 60)}});
}

void LumoAppBase::restart_fps_overlay() {
    overlay_state().restart = true;
}

void LumoAppBase::release_overlays_() {
    delete m_fps_overlay_image;
    m_fps_overlay_image = nullptr;
    delete m_demo_overlay_image;
    m_demo_overlay_image = nullptr;
    // Their glyph images belong to this application's image set: they go with it.
    OverlayState& state = overlay_state();
    for (Font** font : {&state.fps_font, &state.mouse_font, &state.demo_font}) {
        delete *font;
        *font = nullptr;
    }
}

void LumoAppBase::idle_watch(std::uint32_t now) {
    if (m_screensaver_mode || !m_running_windowed)
        return;
    LoopState& loop = loop_state();
    IdleWatchState& watch = loop.idle_watch;
    if (static_cast<std::int32_t>(now - watch.last_query) > 10000) {
        watch.last_query = now;
        int timeout = 0;
        win::SystemParametersInfoA(win::SPI_GETSCREENSAVETIMEOUT, 0, &timeout, 0);
        win::BOOL active = win::FALSE;
        win::SystemParametersInfoA(win::SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
        watch.saver_active = active != win::FALSE;
        int seconds = timeout - 2 < 1 ? 1 : timeout - 2;
        watch.idle_limit = static_cast<std::uint32_t>(seconds) * 1000;
        if (!watch.saver_active)
            loop.idle_suspended = false;
    }
    if (g_get_last_input_info) {
        win::LASTINPUTINFO info;
        if (win::module_function<win::GetLastInputInfo_t>(g_get_last_input_info)(&info)) {
            m_last_input_time = info.dwTime;
            if (static_cast<std::int32_t>(m_last_input_time - now) > 0)
                m_last_input_time = now;
        }
    }
    if (!watch.saver_active)
        return;
    std::uint32_t idle = now - m_last_input_time;
    if (loop.idle_suspended) {
        win::BOOL running = win::FALSE;
        win::SystemParametersInfoA(win::SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
        if (!running && idle < watch.idle_limit) {
            loop.idle_suspended = false;
            if (m_widget_manager)
                m_widget_manager->mark_all_dirty();
        }
    } else if (idle > watch.idle_limit) {
        loop.idle_suspended = true;
    }
}

bool LumoAppBase::is_idle_suspended() const {
    return loop_state().idle_suspended;
}

std::string LumoAppBase::get_product_version(const std::string& file_path) {
    if (!g_version_module)
        return {};
    auto size_of = win::module_function<win::GetFileVersionInfoSizeA_t>(
        win::GetProcAddress(g_version_module, "GetFileVersionInfoSizeA"));
    auto read = win::module_function<win::GetFileVersionInfoA_t>(
        win::GetProcAddress(g_version_module, "GetFileVersionInfoA"));
    auto query = win::module_function<win::VerQueryValueA_t>(
        win::GetProcAddress(g_version_module, "VerQueryValueA"));
    if (!size_of || !read || !query)
        return {};
    win::DWORD handle = 0;
    win::DWORD size = size_of(file_path.c_str(), &handle);
    if (size == 0)
        return {};
    std::vector<char> block(size);
    if (!read(file_path.c_str(), handle, size, block.data()))
        return {};
    for (const char* path : {"\\StringFileInfo\\040904B0\\ProductVersion",
                             "\\StringFileInfo\\040904E4\\ProductVersion"}) {
        void* text = nullptr;
        win::UINT length = 0;
        if (!query(block.data(), path, &text, &length) || !text)
            continue;
        // Only what lies inside the block is read.
        const char* begin = static_cast<const char*>(text);
        const char* end = block.data() + block.size();
        if (begin >= block.data() && begin < end) {
            std::size_t limit = static_cast<std::size_t>(end - begin);
            return std::string(begin, ::strnlen(begin, length < limit ? length : limit));
        }
    }
    return {};
}

} // namespace Lumo
