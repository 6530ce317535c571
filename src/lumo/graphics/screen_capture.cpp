/*
 * Gets its pictures in one of two ways: by reading pixels that are already drawn, or by drawing
 * widgets or a control again into an image. capture_screen and read_drawn_frame look for a
 * DirectDraw frame surface first and lend it to a DDImage just long enough to copy it; without
 * one, the former draws the widget tree and the latter locks the Direct3D render target. The
 * remaining public functions draw afresh, two of them the whole widget tree and two a single
 * screen's control.
 */
#include "lumo/graphics/screen_capture.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/direct3d/RTImage.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/blank_image.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/BasicScreen.h"
#include "zorva/errors/raise.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace zorva::lumo {

namespace {

// The window-sized functions get the application here, so a call while there is none raises a
// logic error instead of following a null pointer.
Lumo::LumoAppBase& application_() {
    if (!Lumo::g_app)
        raise_logic_error(ZORVA_HERE, "There is no application.");
    return *Lumo::g_app;
}

// The display's frame surface, lent out for a read: the display's own reference is cleared
// meanwhile and put back however the read ends.
class BorrowedSurface {
public:
    // m_slot is declared before m_surface, so it is bound by the time m_surface is read through
    // it; the order of the two fields matters. While this object lives, has_frame_surface answers
    // false for the display.
    explicit BorrowedSurface(Lumo::DDInterface& display)
        : m_slot(display.m_video_memory ? display.m_back_surface : display.m_draw_surface),
          m_surface(m_slot) {
        m_slot = nullptr;
    }
    ~BorrowedSurface() { m_slot = m_surface; }
    BorrowedSurface(const BorrowedSurface&) = delete;
    BorrowedSurface& operator=(const BorrowedSurface&) = delete;

    win::IDirectDrawSurface* get() const { return m_surface; }

private:
    // A reference to the display's own member, so assigning to it changes the display.
    win::IDirectDrawSurface*& m_slot;
    win::IDirectDrawSurface* m_surface;
};

// Makes the same choice of surface as BorrowedSurface; the two have to stay in step.
bool has_frame_surface(const Lumo::DDInterface* display) {
    return display && (display->m_video_memory ? display->m_back_surface : display->m_draw_surface);
}

// The frame surface's pixels copied into the picture's memory bits, which it returns; null when
// the surface cannot be read.
const std::uint32_t* read_frame_surface(Lumo::DDInterface& display, Lumo::DDImage& picture) {
    BorrowedSurface surface(display);
    picture.set_surface(surface.get());
    const std::uint32_t* bits = nullptr;
    {
        ProfileScope bits_scope("dd_image.GetBits()");
        bits = picture.GetBits();
    }
    // The picture lets go of the surface before the display gets its pointer back at the return.
    // The bits belong to the picture, so the caller has to keep it alive while reading them.
    picture.set_surface(nullptr);
    return bits;
}

// A picture that yields no bits leaves the destination as it was, and the caller is not told.
void draw_at_origin(Lumo::Image& destination, Lumo::MemoryImage& picture) {
    if (!picture.GetBits())
        return;
    ProfileScope scope("g.DrawImage(&dd_image, 0, 0)");
    Lumo::Graphics g(&destination);
    g.draw_image(&picture, 0, 0);
}

template <class Picture>
std::shared_ptr<Picture> window_sized_() {
    const Lumo::LumoAppBase& app = application_();
    auto picture = std::make_shared<Picture>();
    picture->Create(app.m_width, app.m_height);
    return picture;
}

// A plain memory image still transparent throughout, as made or cleared; the derived kinds keep
// their pixels elsewhere.
Lumo::MemoryImage* untouched_memory_image(Lumo::Image& image) {
    auto* memory = dynamic_cast<Lumo::MemoryImage*>(&image);
    // The cast alone would let derived kinds through; comparing the type ids keeps just
    // MemoryImage itself.
    if (!memory || typeid(*memory) != typeid(Lumo::MemoryImage))
        return nullptr;
    // Earlier content would be mixed with the widgets and then go through the second pass as well,
    // so such an image is refused and capture_screen takes its two-image route.
    return Lumo::is_blank(*memory) ? memory : nullptr;
}

// The widgets drawn straight into a transparent picture, then each pixel made what drawing that
// picture over a transparent image gives, a row at a time: the same pixels as drawing into a
// picture of their own and drawing that over this one, without a second window-sized image.
void draw_widgets_over_transparent(Lumo::WidgetManager* widgets, Lumo::MemoryImage& picture) {
    if (widgets) {
        Lumo::Graphics g(&picture);
        widgets->draw_widgets_to(&g);
    }
    std::uint32_t* bits = picture.GetBits();
    const std::int32_t width = picture.get_width();
    const std::int32_t height = picture.get_height();
    if (!bits || width <= 0)
        return;
    const Lumo::pixel_kernels::Kernels& k = Lumo::pixel_kernels::kernels();
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint32_t* line = bits + static_cast<std::ptrdiff_t>(y) * width;
        // The scratch row stands for the transparent image underneath, so it has to be zero again
        // for each line; otherwise the line before would show through.
        std::fill(row.begin(), row.end(), 0u);
        k.blend(row.data(), line, width);
        std::copy(row.begin(), row.end(), line);
    }
    // The pixels were written directly through the pointer, so the image has to be told.
    picture.bits_changed();
}

// Draws the control even while it is hidden, leaving its visibility as it was.
void draw_control_shown(Control& control, Lumo::Graphics& g, int x, int y) {
    // BasicScreen hides its content before it starts a show effect, so an effect that takes its
    // picture in start meets a hidden control here.
    const bool visible = control.visible();
    control.set_visible(true);
    control.draw_into(g, x, y);
    control.set_visible(visible);
}

} // namespace

void capture_screen(Lumo::Image& destination) {
    ProfileScope scope("capture_screen");
    Lumo::LumoAppBase& app = application_();
    if (destination.get_width() != app.m_width || destination.get_height() != app.m_height)
        raise_runtime_error(
            SourcePosition{"..\\src\\zorva\\lumo\\utils", 104, "zorva::lumo::capture_screen"},
            "Attempt to capture the screen in the invalid size of the image");
    Lumo::DDInterface* display = app.m_display;
    // Once there is a frame surface this branch returns in any case; a failed read does not fall
    // back to the widgets.
    if (has_frame_surface(display)) {
        Lumo::DDImage picture(display);
        read_frame_surface(*display, picture);
        draw_at_origin(destination, picture);
        return;
    }
    if (Lumo::MemoryImage* fresh = untouched_memory_image(destination)) {
        draw_widgets_over_transparent(app.m_widget_manager, *fresh);
        return;
    }
    const std::shared_ptr<Lumo::MemoryImage> drawn = render_screen_to_memory_image();
    draw_at_origin(destination, *drawn);
}

// The pointers handed to `row` are good only until this function returns, when the picture is
// destroyed or the surface unlocked, so the callback has to copy what it wants to keep.
bool read_drawn_frame(const std::function<void(int y, const std::uint32_t* pixels)>& row) {
    Lumo::LumoAppBase& app = application_();
    Lumo::DDInterface* display = app.m_display;
    if (!display || app.m_width <= 0 || app.m_height <= 0)
        return false;
    if (has_frame_surface(display)) {
        Lumo::DDImage picture(display);
        const std::uint32_t* bits = read_frame_surface(*display, picture);
        // The rows below are found by the window's width, so a picture of another size would give
        // shifted rows or run past its end.
        if (!bits || picture.get_width() != app.m_width || picture.get_height() != app.m_height)
            return false;
        for (int y = 0; y < app.m_height; ++y)
            row(y, bits + static_cast<std::ptrdiff_t>(y) * app.m_width);
        return true;
    }
    Lumo::D3DInterface* renderer = display->m_is_3d ? display->m_d3d : nullptr;
    if (!renderer || !renderer->m_device || renderer->m_width != app.m_width ||
        renderer->m_height != app.m_height)
        return false;
    // Outside a render image's drawing the target is the back buffer.
    win::IDirect3DSurface8* target = nullptr;
    // GetRenderTarget hands out a counted reference, which the Release below gives back.
    if (renderer->m_device->GetRenderTarget(&target) < 0 || !target)
        return false;
    win::D3DLOCKED_RECT locked{};
    // Locking fails on a back buffer that was not created lockable; the answer is then false.
    const bool locked_ok = target->LockRect(&locked, nullptr, win::D3DLOCK_READONLY) >= 0;
    // Kept apart from locked_ok, because a successful lock has to be undone even when it gave no
    // pixels.
    const bool read = locked_ok && locked.pBits;
    if (read) {
        // Pitch counts bytes and may exceed four times the width, so rows are stepped in bytes: at
        // width 800 and pitch 3328, row 2 starts at byte 6656, not 6400.
        const auto* bytes = static_cast<const unsigned char*>(locked.pBits);
        for (int y = 0; y < app.m_height; ++y)
            row(y, reinterpret_cast<const std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) *
                                                                      locked.Pitch));
    }
    if (locked_ok)
        target->UnlockRect();
    target->Release();
    return read;
}

// Without a widget manager the result is a blank image of the window's size, not null;
// capture_screen relies on that.
std::shared_ptr<Lumo::MemoryImage> render_screen_to_memory_image() {
    // New, so transparent throughout: its pixels are made zero when first asked for.
    std::shared_ptr<Lumo::MemoryImage> picture = window_sized_<Lumo::MemoryImage>();
    if (Lumo::WidgetManager* widgets = application_().m_widget_manager) {
        Lumo::Graphics g(picture.get());
        widgets->draw_widgets_to(&g);
    }
    return picture;
}

std::shared_ptr<Lumo::RTImage> render_screen_to_render_image() {
    std::shared_ptr<Lumo::RTImage> picture = window_sized_<Lumo::RTImage>();
    if (Lumo::WidgetManager* widgets = application_().m_widget_manager) {
        Lumo::Graphics g(picture.get());
        g.set_linear_blend(true);
        // Drawing into a render image goes between begin_draw and end_draw; read_drawn_frame
        // expects no such pair to be open when it takes the device's target for the back buffer.
        g.begin_draw();
        widgets->draw_widgets_to(&g);
        g.end_draw();
    }
    return picture;
}

Lumo::MemoryImage* create_screen_image(BasicScreen* screen) {
    ProfileScope scope("create_screen_image");
    const math::Dimensions2<int> size = screen->control_dimensions();
    // Held by a unique_ptr until release, so an exception during the drawing frees the image.
    auto picture = std::make_unique<Lumo::MemoryImage>();
    picture->Create(size.width, size.height);
    picture->clear();
    Lumo::Graphics g(picture.get());
    g.set_linear_blend(false);
    draw_control_shown(screen->control(), g, 0, 0);
    return picture.release();
}

Lumo::RTImage* create_screen_render_image(BasicScreen* screen) {
    ProfileScope scope("create_screen_image");
    // The side is fixed whatever the control's size, so what lies beyond 1024 pixels to the right
    // or down is cut off.
    constexpr int k_side = 1024;
    auto picture = std::make_unique<Lumo::RTImage>();
    picture->Create(k_side, k_side);
    Lumo::Graphics g(picture.get());
    g.set_linear_blend(true);
    g.begin_draw();
    Control& control = screen->control();
    const math::Point2<int> at = control.position();
    draw_control_shown(control, g, at.x, at.y);
    g.end_draw();
    return picture.release();
}

} // namespace zorva::lumo
