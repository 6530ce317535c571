/*
 * Hosts the Flash control without a window of its own and shows its movie as an ordinary widget.
 * The constructor creates the control, gives it a site, activates it and connects the event sink;
 * later methods check the interface they need, so a missing control leaves a widget that shows
 * only its background. resize makes an image, draw lets the control paint into it when
 * m_needs_render is set, and otherwise the last image is reused. Mouse calls are turned into
 * window messages for the control. update follows the program's focus and notices the movie's end
 * through m_state.
 */
#include "framework/widgets/FlashWidget.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/services/files/paths.h"
#include "framework/services/text/strings.h"
#include "framework/widgets/ControlSite.h"
#include "framework/widgets/FlashSink.h"
#include "framework/widgets/FlashWidgetListener.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/module.h"
#include "platform/win32/cursor.h"
#include "platform/win32/window.h"

namespace Lumo {

namespace {

using win::ShockwaveFlashObjects::CLSID_ShockwaveFlash;
using win::ShockwaveFlashObjects::IID_IShockwaveFlash;

// A wide text as a BSTR for one call.
class OleString {
public:
    // SysAllocString makes a copy that is freed with this object, so the BSTR is valid only while
    // the object lives. Copying is barred because two owners would free the same BSTR.
    explicit OleString(const std::wstring& text) : m_text(win::SysAllocString(text.c_str())) {}
    ~OleString() { win::SysFreeString(m_text); }
    OleString(const OleString&) = delete;
    OleString& operator=(const OleString&) = delete;
    win::BSTR get() const { return m_text; }

private:
    win::BSTR m_text;
};

// Also clears the caller's pointer, so a second release of the same variable does nothing.
template <class Interface>
void release_(Interface*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

FlashWidget::FlashWidget(int id, FlashWidgetListener* listener) : m_id(id), m_listener(listener) {
    win::CoInitialize(nullptr);
    m_control_site = new ControlSite(this);
    m_control_site->AddRef();
    create_control_();
    if (m_ole_object) {
        win::IOleClientSite* client_site = nullptr;
        m_control_site->QueryInterface(win::IID_IOleClientSite,
                                       reinterpret_cast<void**>(&client_site));
        // The order matters: the site is set and the window mode chosen before the control is
        // activated in place, and the windowless interface is asked for after that.
        m_ole_object->SetClientSite(client_site);
        m_ole_object->QueryInterface(IID_IShockwaveFlash,
                                     reinterpret_cast<void**>(&m_flash_interface));
        if (m_flash_interface) {
            OleString mode(L"Transparent");
            m_flash_interface->put_WMode(mode.get());
        }
        m_ole_object->DoVerb(win::OLEIVERB_INPLACEACTIVATE, nullptr, client_site, 0, nullptr,
                             nullptr);
        release_(client_site);
        m_ole_object->QueryInterface(win::IID_IOleInPlaceObjectWindowless,
                                     reinterpret_cast<void**>(&m_windowless_object));
    }
    m_flash_sink = new FlashSink;
    // Taken before connect, which adds and drops a reference of its own; from a count of 0 that
    // drop could delete the sink.
    m_flash_sink->AddRef();
    m_flash_sink->connect(this);
}

// Leaves m_ole_object null when no control can be made. The registered control is tried only when
// the library doesn't load. A loaded library is asked for its class factory directly, so it needs
// no registration.
void FlashWidget::create_control_() {
    m_flash_library = win::LoadLibraryA("flash.ocx");
    if (!m_flash_library) {
        // Not beside the program: the control registered with the system, if any.
        win::CoCreateInstance(CLSID_ShockwaveFlash, nullptr, win::CLSCTX_INPROC_SERVER,
                              win::IID_IOleObject, reinterpret_cast<void**>(&m_ole_object));
        return;
    }
    using GetClassObject = win::HRESULT (*)(win::REFCLSID, win::REFIID, void**);
    auto get_class_object = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void (*)()>(win::GetProcAddress(m_flash_library, "DllGetClassObject")));
    win::IClassFactory* factory = nullptr;
    if (!get_class_object ||
        get_class_object(CLSID_ShockwaveFlash, win::IID_IClassFactory,
                         reinterpret_cast<void**>(&factory)) < 0 ||
        !factory)
        return;
    factory->CreateInstance(nullptr, win::IID_IOleObject, reinterpret_cast<void**>(&m_ole_object));
    release_(factory);
}

// The sink is disconnected before the control closes, so no event arrives during the teardown. The
// library goes last, because the code behind the released interfaces lives in it.
FlashWidget::~FlashWidget() {
    free_image();
    release_(m_windowless_object);
    release_(m_flash_interface);
    if (m_flash_sink) {
        m_flash_sink->disconnect();
        m_flash_sink->m_widget = nullptr;
        release_(m_flash_sink);
    }
    if (m_ole_object) {
        m_ole_object->Close(win::OLECLOSE_NOSAVE);
        release_(m_ole_object);
    }
    if (m_control_site) {
        // A control that kept its site must not reach this widget any more.
        m_control_site->m_widget = nullptr;
        release_(m_control_site);
    }
    if (m_flash_library)
        win::FreeLibrary(m_flash_library);
}

bool FlashWidget::start_animation(const std::string& file) {
    if (!m_flash_interface)
        return false;
    OleString movie(string_to_wstring(get_full_path(file)));
    m_flash_interface->put_Movie(movie.get());
    if (m_pause_count == 0 && m_flash_interface->Play() < 0)
        return false;
    if (m_widget_manager && m_is_over) {
        // The control sees the pointer at once, not at the next move.
        const Point origin = get_absolute_pos();
        // Turns the manager's pointer position into one relative to the widget: a pointer at (120,
        // 90) over a widget at (100, 50) gives (20, 40).
        mouse_move(m_widget_manager->m_last_mouse_x - origin.m_x,
                   m_widget_manager->m_last_mouse_y - origin.m_y);
    }
    m_state = 1;
    return true;
}

// Pauses nest: after two calls, two resumes are needed before the movie plays. m_state is 0 when
// paused, 1 when playing and 2 when ended. An ended movie still counts the pause, so that the
// calls stay paired, but keeps its state.
void FlashWidget::pause_animation() {
    ++m_pause_count;
    if (m_state == 2)
        return;
    m_state = 0;
    if (m_pause_count == 1 && m_flash_interface)
        m_flash_interface->StopPlay();
}

void FlashWidget::resume_animation() {
    --m_pause_count;
    // A movie that has ended is not started again by a resume; start_animation does that.
    if (m_pause_count == 0 && m_flash_interface && m_state != 2) {
        m_state = 1;
        m_flash_interface->Play();
    }
}

void FlashWidget::update() {
    Widget::update();
    const bool has_focus = !g_app || g_app->m_has_focus;
    if (m_auto_pause && !has_focus) {
        // The flag makes a loss of focus count as one pause, however many updates pass without
        // focus, and the return of focus undoes just that one.
        if (!m_paused_for_focus) {
            pause_animation();
            m_paused_for_focus = true;
        }
        return;
    }
    if (m_auto_pause && m_paused_for_focus) {
        resume_animation();
        m_paused_for_focus = false;
    }
    if (m_state == 1 && m_flash_interface) {
        // A failed question keeps the movie running.
        win::VARIANT_BOOL playing = win::VARIANT_TRUE;
        m_flash_interface->IsPlaying(&playing);
        if (playing == 0) {
            // Set before the listener is told, so the end is reported once, and a listener that
            // starts another movie from the call has its state 1 kept.
            m_state = 2;
            if (m_listener && m_pause_count == 0)
                m_listener->flash_anim_ended(m_id);
        }
    }
    if (m_needs_render)
        mark_dirty();
}

void FlashWidget::resize(int x, int y, int width, int height) {
    Widget::resize(x, y, width, height);
    m_dirty_rect = Rect(x, y, width, height);
    rebuild_image();
    if (!m_ole_object)
        return;
    win::IOleInPlaceObject* in_place = nullptr;
    if (m_ole_object->QueryInterface(win::IID_IOleInPlaceObject,
                                     reinterpret_cast<void**>(&in_place)) < 0 ||
        !in_place)
        return;
    const win::RECT rect = control_rect(get_rect());
    // The same rectangle is given as position and as clip, so the control may paint its whole
    // area.
    in_place->SetObjectRects(&rect, &rect);
    release_(in_place);
}

// The old image is deleted with its contents. The new one takes the widget's current size, so
// m_width and m_height must be set first.
void FlashWidget::rebuild_image() {
    free_image();
    m_flash_image = new DDImage(g_app ? g_app->m_display : nullptr);
    m_flash_image->Create(m_width, m_height);
    m_flash_image->set_image_mode(false, false);
}

void FlashWidget::free_image() {
    delete m_flash_image;
    m_flash_image = nullptr;
}

void FlashWidget::draw(Graphics* g) {
    // Only resize makes the image; before it there is nothing to show.
    if (!m_flash_image)
        return;
    if (m_needs_render) {
        {
            // The background goes in first, since the transparent movie is painted over it. The
            // inner block ends this Graphics before the surface's device context is taken.
            Graphics image_g(m_flash_image);
            draw_background(&image_g);
        }
        win::IDirectDrawSurface* surface = m_flash_image->get_surface();
        win::HDC dc = nullptr;
        if (!surface || surface->GetDC(&dc) < 0 || !dc)
            return; // the render is tried again at the next draw
        win::IViewObject* view = nullptr;
        if (m_ole_object &&
            m_ole_object->QueryInterface(win::IID_IViewObject, reinterpret_cast<void**>(&view)) >=
                0 &&
            view) {
            const Point origin = get_absolute_pos();
            // Moves the dirty rectangle into the image's coordinates: one at (110, 60) sized 30 by
            // 20, with the widget at (100, 50), clips to (10, 10) through (40, 30).
            const int left = m_dirty_rect.m_x - origin.m_x;
            const int top = m_dirty_rect.m_y - origin.m_y;
            win::HRGN region = win::CreateRectRgn(left, top, left + m_dirty_rect.m_width,
                                                  top + m_dirty_rect.m_height);
            win::SelectClipRgn(dc, region);
            // SelectClipRgn works with a copy of the region, so the handle can be deleted at once.
            win::DeleteObject(region);
            const win::RECTL bounds{0, 0, m_width, m_height};
            view->Draw(win::DVASPECT_CONTENT, 1, nullptr, nullptr, nullptr, dc, &bounds, nullptr,
                       nullptr, 0);
            release_(view);
        }
        // Needed even when the control gave no view, because the surface stays locked while its
        // device context is out.
        surface->ReleaseDC(dc);
        // The control drew on the surface: the memory copies are stale.
        m_flash_image->drop_memory_copies();
        m_needs_render = false;
    }
    g->draw_image(m_flash_image, 0, 0);
}

void FlashWidget::draw_background(Graphics* g) {
    if (m_bk_color.m_alpha != 0) {
        g->set_color(m_bk_color);
        g->fill_rect(0, 0, m_width, m_height);
    }
    if (!m_bk_image)
        return;
    // An empty part rectangle means the whole background image.
    if (m_bk_image_rect.m_width > 0 && m_bk_image_rect.m_height > 0)
        g->draw_image_part(m_bk_image, 0, 0, m_bk_image_rect);
    else
        g->draw_image(m_bk_image, 0, 0);
}

void FlashWidget::system_colors_changed() {
    m_needs_render = true;
    m_dirty_rect = get_rect();
    mark_dirty();
}

// The control expects positions in the window's coordinates, packed with x in the low word and y
// in the high word. For (20, 40) in a widget at (100, 50) that is (120, 90), or 0x005A0078. The
// mask keeps a negative x from spilling into y.
void FlashWidget::send_mouse_(win::UINT message, win::WPARAM wparam, int x, int y) {
    if (!m_windowless_object)
        return;
    const Point origin = get_absolute_pos();
    const auto low = static_cast<win::DWORD>(x + origin.m_x) & 0xFFFF;
    const auto high = static_cast<win::DWORD>(y + origin.m_y) << 16;
    win::LRESULT result = 0;
    m_windowless_object->OnWindowMessage(message, wparam, static_cast<win::LPARAM>(low | high),
                                         &result);
}

void FlashWidget::mouse_move(int x, int y) {
    send_mouse_(win::WM_MOUSEMOVE, 0, x, y);
    if (m_is_over)
        check_cursor();
}

void FlashWidget::mouse_down(int x, int y, int button, int) {
    if (button != 0)
        return;
    send_mouse_(win::WM_LBUTTONDOWN, win::MK_LBUTTON, x, y);
    check_cursor();
}

void FlashWidget::mouse_up(int x, int y, int button, int) {
    if (button != 0)
        return;
    send_mouse_(win::WM_LBUTTONUP, 0, x, y);
    check_cursor();
}

// Only a drag with the left button is passed on, matching the presses and releases the control is
// told about.
void FlashWidget::mouse_drag(int x, int y) {
    if (!m_widget_manager || !m_widget_manager->is_left_button_down())
        return;
    send_mouse_(win::WM_MOUSEMOVE, win::MK_LBUTTON, x, y);
    check_cursor();
}

void FlashWidget::mouse_leave() {
    // A point just outside the widget tells the control that the pointer has left. The cursor is
    // reset after it, so a cursor the control picks in response doesn't stay.
    mouse_move(-1, -1);
    if (!g_app)
        return;
    g_app->m_override_cursor = nullptr;
    g_app->set_cursor(0);
}

// Called after a message, when the control may have set the system cursor itself. The arrow ends
// the override; another cursor is handed to the application so that it keeps showing it. With no
// cursor at all, nothing changes. Comparing handles works because LoadCursorW returns the same
// shared handle for a system cursor.
void FlashWidget::check_cursor() {
    if (!g_app)
        return;
    win::HCURSOR cursor = win::GetCursor();
    if (cursor == win::LoadCursorW(nullptr, win::IDC_ARROW)) {
        g_app->m_override_cursor = nullptr;
        g_app->set_cursor(0);
    } else if (cursor) {
        g_app->m_override_cursor = cursor;
        g_app->set_cursor(1);
    }
}

} // namespace Lumo
