/*
 * Runs an overlay screen that dims what lies below it and leaves the regions of its tooltips
 * visible. The constructor reads the mode from the skin and prepares either one black layer (mode
 * 0) or a colour and a grey copy of the screen below (mode 1), in buffers shared through the
 * screen system. add_tooltip then opens each region in those layers, and the draw method paints
 * them. on_calculate advances the fade, pops the overlay once its tooltips are closed and reports
 * that to the manager; the destructor returns the buffers.
 */
#include "gui/tutor/EmptyScreen.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/effects/light_cut.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "gui/tutor/OverlayLayerBuffers.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/controls/Control.h"
#include "lumo/graphics/screen_capture.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace zorva::game::gui {

namespace {

constexpr const char* k_overlay_path = "menu/empty_screen";
constexpr float k_close_all_after_seconds = 2.0f;

float app_seconds() {
    GameApp* game = app();
    return game ? game->time_seconds() : 0.0f;
}

// What an analysis of the layer's alpha would find, known without reading the layer again: each
// of its pixels was just written with alpha 255.
void known_opaque(Lumo::MemoryImage& layer) {
    layer.m_has_trans = false;
    layer.m_has_alpha = false;
    layer.m_needs_analysis = false;
}

} // namespace

// Mode 0 uses dark_layer, fader_alpha and dark_boxes; mode 1 uses the grey and colour layers with
// the fade values. The layers of the other mode stay empty, and drawing tests for that.
struct EmptyScreen::Impl_ {
    EmptyScreen* screen;
    TutorManager* manager;
    VitalityInformer::Token manager_token; // the owner may end while the overlay is up
    // Infinity until on_activated: the elapsed time is then minus infinity, so input before
    // activation cannot close the tooltips.
    float activation_time = std::numeric_limits<float>::infinity();
    std::vector<std::shared_ptr<TutorTooltip>> tooltips;
    bool close_all = false;
    int mode = 0;
    math::Point2<int> below_position;
    std::shared_ptr<Lumo::MemoryImage> dark_layer;
    int fader_alpha = 0;
    // The regions' boxes within the dark layer: outside them it is the fader's black throughout.
    std::vector<Lumo::Rect> dark_boxes;
    float fade_time = 1.0f;
    std::shared_ptr<Lumo::MemoryImage> grey_layer;
    std::shared_ptr<Lumo::MemoryImage> colour_layer;
    float fade_alpha = 0.0f;
    bool told = false; // the manager heard of the close
    // The screen system's, shared: the overlay may outlive it.
    std::shared_ptr<OverlayLayerBuffers> buffers;

    // Draws the screen below once more into the display's screen image, then copies that frame
    // into both layers. Without an application or display it leaves before taking buffers, and the
    // overlay then draws nothing in mode 1.
    void make_faded_layers(lumo::BasicScreen& below) {
        Lumo::LumoAppBase* application = Lumo::g_app;
        if (!application || !application->m_display)
            return;
        if (Lumo::Image* back = application->m_display->get_screen_image()) {
            Lumo::Graphics g(back);
            below.control().draw_into(g, 0, 0);
        }
        const int width = application->m_width;
        colour_layer = buffers->image(width, application->m_height);
        grey_layer = buffers->image(width, application->m_height);
        std::uint32_t* colour = colour_layer->GetBits();
        std::uint32_t* grey = grey_layer->GetBits();
        if (!colour || !grey)
            return;
        // One read of the frame just drawn makes both copies; every pixel is written. The
        // player saw it opaque.
        const Lumo::pixel_kernels::Kernels& k = Lumo::pixel_kernels::kernels();
        const bool read = lumo::read_drawn_frame([&](int y, const std::uint32_t* row) {
            // Rows lie one after another without padding: at width 800, row 2 starts at pixel
            // 1600.
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * width;
            k.colour_and_grey(colour + at, grey + at, row, width, 0xFF000000u);
        });
        if (!read) {
            // The capture draws over the layer: a kept buffer starts as clear as a new one.
            colour_layer->clear();
            lumo::capture_screen(*colour_layer);
            // The captured colour layer is both source and colour target here, and the whole layer
            // goes through as a single run of pixels, which works because both layers have the
            // same size.
            k.colour_and_grey(colour, grey, colour,
                              static_cast<std::int32_t>(grey_layer->pixel_count()), 0);
        }
        colour_layer->bits_changed();
        grey_layer->bits_changed();
        // The renderer would read the whole layer for this before its first upload.
        if (read)
            known_opaque(*colour_layer);
        known_opaque(*grey_layer);
    }

    // The dark layer as it is inside the regions' boxes and as rectangles of the fader's black,
    // the same pixels, elsewhere: those read nothing of the layer.
    void draw_dark_layer(Lumo::Graphics& g) const {
        Lumo::MemoryImage* layer = dark_layer.get();
        const int width = layer->get_width();
        const int height = layer->get_height();
        const Lumo::Color saved = g.get_color();
        // Puts the colour back after each rectangle, so the layer's parts drawn between fills and
        // the caller's later drawing use the colour set on entry.
        auto fill = [&](int x, int y, int w, int h) {
            g.set_color(Lumo::Color(0, 0, 0, fader_alpha));
            g.fill_rect(x, y, w, h);
            g.set_color(saved);
        };
        // Cuts the layer into horizontal bands at the top and bottom of each box. With height 600
        // and one box at y 200, 80 high, the edges are 0, 200, 280 and 600, and only the middle
        // band reads the layer.
        std::vector<int> edges{0, height};
        for (const Lumo::Rect& box : dark_boxes) {
            edges.push_back(box.m_y);
            edges.push_back(box.m_y + box.m_height);
        }
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        std::vector<std::pair<int, int>> covered;
        for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
            const int top = edges[e];
            const int band = edges[e + 1] - top;
            covered.clear();
            // Since each box edge is also a band edge, a box either spans the whole band or misses
            // it; none covers it partly.
            for (const Lumo::Rect& box : dark_boxes)
                if (box.m_y <= top && box.m_y + box.m_height >= top + band)
                    covered.emplace_back(box.m_x, box.m_x + box.m_width);
            std::sort(covered.begin(), covered.end());
            int x = 0;
            for (std::size_t i = 0; i < covered.size();) {
                const int left = covered[i].first;
                int right = covered[i].second;
                // Joins overlapping or touching spans, 100 to 200 and 150 to 260 into 100 to 260.
                // Drawn separately, the shared part of a translucent layer would be darkened
                // twice.
                for (++i; i < covered.size() && covered[i].first <= right; ++i)
                    right = std::max(right, covered[i].second);
                if (left > x)
                    fill(x, top, left - x, band);
                g.draw_image_part(layer, left, top, Lumo::Rect(left, top, right - left, band));
                x = right;
            }
            if (x < width)
                fill(x, top, width - x, band);
        }
    }

    // The region's colour shows through the grey layer: whole where the region is opaque, mixed
    // by its alpha elsewhere.
    void blend_region_in_colour(const TutorRegion& region) {
        // alpha_bits may point into scratch, so scratch has to live until the last row is blended.
        Lumo::MemoryImage scratch;
        const int width = region.image->get_width();
        const int height = region.image->get_height();
        const std::uint32_t* alpha_bits = region_in_memory(*region.image, scratch).GetBits();
        std::uint32_t* grey = grey_layer->GetBits();
        const std::uint32_t* colour = colour_layer->GetBits();
        if (!alpha_bits || !grey || !colour)
            return;
        const int layer_width = grey_layer->get_width();
        const int layer_height = grey_layer->get_height();
        // Clips the region to the layer: at x -20 and 100 wide it covers layer columns 0 to 79,
        // and reading starts at its own column 20.
        const int x0 = std::max(0, region.position.x);
        const int y0 = std::max(0, region.position.y);
        const int x1 = std::min(layer_width, region.position.x + width);
        const int y1 = std::min(layer_height, region.position.y + height);
        // Only the width needs this test, because count would otherwise be zero or negative; with
        // y0 >= y1 the loop below simply does not run.
        if (x0 >= x1)
            return;
        const auto count = static_cast<std::int32_t>(x1 - x0);
        const Lumo::pixel_kernels::Kernels& k = Lumo::pixel_kernels::kernels();
        for (int y = y0; y < y1; ++y) {
            const std::size_t from =
                static_cast<std::size_t>(y - region.position.y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x0 - region.position.x);
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(layer_width) +
                static_cast<std::size_t>(x0);
            // Three images of their own: the rows never overlap.
            k.colour_over_grey(grey + at, colour + at, alpha_bits + from, count);
        }
        grey_layer->bits_changed();
    }
};

// The mode is settled here for good, and the layers are made before a tooltip can be added, since
// add_tooltip changes them in place.
EmptyScreen::EmptyScreen(ScreenSystem& system, TutorManager& manager, int fader_alpha)
    : BasicScreen(system, k_overlay_path), m(std::make_unique<Impl_>()) {
    m->screen = this;
    m->manager = &manager;
    m->manager_token = manager.vitality_token();
    m->buffers = system.overlay_layer_buffers();
    lumo::Skin& common = lumo::skin_common();
    m->mode = common.string_value(k_overlay_path, "fading_screen_below_type", "") ==
                      "fading_to_black_and_white"
                  ? 1
                  : 0;
    m->fade_time = common.float_value_or_default(
        std::string(k_overlay_path) + "/fading_to_black_and_white", "time", 1.0f);
    set_background_opacity(0.0f);
    // The screen on top at this moment counts as the one below, so the overlay has to be built
    // before it is pushed. Without such a screen, mode 1 has no layers.
    auto* below = dynamic_cast<BasicScreen*>(system.top_screen());
    if (below)
        m->below_position = below->control().position();
    if (m->mode == 0) {
        const math::Dimensions2<int> size = control().dimensions();
        // Every pixel is written.
        m->dark_layer = m->buffers->image(size.width, size.height);
        // Keeps the value within the one byte it gets at the top of the pixel: 128 becomes
        // 0x80000000, while an unclamped 256 would be shifted out and leave a clear layer. The
        // rectangles of draw_dark_layer use the same number, so they match the layer.
        m->fader_alpha = std::clamp(fader_alpha, 0, 255);
        const std::uint32_t black = static_cast<std::uint32_t>(m->fader_alpha) << 24;
        std::uint32_t* bits = m->dark_layer->GetBits();
        const std::size_t count = m->dark_layer->pixel_count();
        for (std::size_t i = 0; bits && i < count; ++i)
            bits[i] = black;
        m->dark_layer->bits_changed();
    } else if (below) {
        m->make_faded_layers(*below);
    }
}

// The tooltips are shared and may live on elsewhere, so they are detached from this control before
// it goes. give_back also receives the empty pointers of the mode not in use.
EmptyScreen::~EmptyScreen() {
    for (const std::shared_ptr<TutorTooltip>& tooltip : m->tooltips)
        tooltip->remove_from_parent();
    m->buffers->give_back(m->dark_layer);
    m->buffers->give_back(m->grey_layer);
    m->buffers->give_back(m->colour_layer);
}

// The control gets only a raw pointer; the shared copy in m->tooltips keeps the tooltip alive. A
// tooltip whose region has no image is shown but opens nothing in the layers.
void EmptyScreen::add_tooltip(const std::shared_ptr<TutorTooltip>& tooltip) {
    if (!tooltip)
        return;
    control().add_control(tooltip.get());
    m->tooltips.push_back(tooltip);
    const TutorRegion& region = tooltip->region();
    if (!region.image)
        return;
    if (m->dark_layer) {
        cut_region_alpha(*m->dark_layer, region.position, *region.image);
        // draw_dark_layer relies on boxes that lie inside the layer and are not empty. A region at
        // x -30, 100 wide, is kept as 0 to 70, and one wholly outside is dropped.
        const Lumo::Rect box = Lumo::Rect(region.position.x, region.position.y,
                                          region.image->get_width(), region.image->get_height())
                                   .intersection(Lumo::Rect(0, 0, m->dark_layer->get_width(),
                                                            m->dark_layer->get_height()));
        if (box.m_width > 0 && box.m_height > 0)
            m->dark_boxes.push_back(box);
    }
    // The blend uses one pixel index for both layers, so their sizes must agree.
    if (m->grey_layer && m->colour_layer &&
        m->grey_layer->get_width() == m->colour_layer->get_width() &&
        m->grey_layer->get_height() == m->colour_layer->get_height())
        m->blend_region_in_colour(region);
}

const std::vector<std::shared_ptr<TutorTooltip>>& EmptyScreen::tooltips() const {
    return m->tooltips;
}

void EmptyScreen::close_all_tooltips() {
    // A tooltip's close may run a lesson's code; walk a copy.
    const std::vector<std::shared_ptr<TutorTooltip>> tooltips = m->tooltips;
    for (const std::shared_ptr<TutorTooltip>& tooltip : tooltips)
        tooltip->close();
    // Makes the next on_calculate on top pop the overlay even if a tooltip is still enabled after
    // its close.
    m->close_all = true;
}

int EmptyScreen::mode() const {
    return m->mode;
}

float EmptyScreen::fade_alpha() const {
    return m->fade_alpha;
}

// This and the two getters below lend a pointer that the overlay still owns; it is null for a
// layer that the current mode did not make.
Lumo::MemoryImage* EmptyScreen::dark_layer() const {
    return m->dark_layer.get();
}

Lumo::MemoryImage* EmptyScreen::grey_layer() const {
    return m->grey_layer.get();
}

Lumo::MemoryImage* EmptyScreen::colour_layer() const {
    return m->colour_layer.get();
}

void EmptyScreen::on_activated() {
    BasicScreen::on_activated();
    m->activation_time = app_seconds();
}

void EmptyScreen::on_calculate() {
    lumo::BasicScreen::on_calculate();
    ScreenSystem* system = screen_system();
    if (system) {
        const std::vector<screens::Screen*> ahead = system->screens_snapshot();
        // The overlay goes only while it is last in the snapshot; under another screen it waits,
        // even with its tooltips closed.
        if (!ahead.empty() && ahead.back() == this) {
            // Without tooltips this is false too, so an overlay that is on top before its first
            // add_tooltip is popped at once.
            const bool any_open =
                std::any_of(m->tooltips.begin(), m->tooltips.end(),
                            [](const std::shared_ptr<TutorTooltip>& t) { return t->enabled(); });
            if (!any_open || m->close_all) {
                pop_screen();
                // told limits the report to one, should on_calculate run again after the pop, and
                // the token guards the raw manager pointer against a manager that has already
                // ended.
                if (!m->told && m->manager_token.alive())
                    m->manager->on_lesson_closed();
                m->told = true;
            }
        }
    }
    if (m->mode == 1 && system) {
        // With a fade time of 1 second, a step of 10 ms adds 2.55, so 100 steps reach the cap of
        // 255. This runs whether or not the overlay is on top.
        const float step_seconds = static_cast<float>(system->step_ms()) / 1000.0f;
        m->fade_alpha = std::min(255.0f, m->fade_alpha + step_seconds * 255.0f / m->fade_time);
    }
}

// Any input closes all tooltips, but only on the top screen and more than two seconds after
// activation: activated at 10.0, input at 11.5 does nothing and at 12.1 closes them.
void EmptyScreen::on_any_input() {
    BasicScreen::on_any_input();
    ScreenSystem* system = screen_system();
    if (system && system->top_screen() == this &&
        app_seconds() - m->activation_time > k_close_all_after_seconds)
        close_all_tooltips();
}

void EmptyScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    if (m->mode == 0) {
        if (m->dark_layer)
            m->draw_dark_layer(g);
        return;
    }
    if (!m->colour_layer || !m->grey_layer)
        return;
    // Expressed relative to this control, so the copies cover the place of the screen below as it
    // was at construction: that screen at 0, 0 and the overlay at 10, 20 give -10, -20.
    const math::Point2<int> at = m->below_position - control().position();
    lib::draw_images_crossfaded(g, m->colour_layer.get(), m->grey_layer.get(), at,
                                static_cast<int>(m->fade_alpha));
}

} // namespace zorva::game::gui
