// The Flash control's site: its client site and windowless in-place site in one object. It
// answers the control's questions about where it lives (the widget's rectangle, no window, no
// frame) and turns its invalidations into the widget's dirty area. Reference counted; made by
// the widget, which holds one reference.
#pragma once

#include "framework/graphics/geometry/Rect.h"
#include "platform/ole/ole.h"

namespace Lumo {

class FlashWidget;

// A widget rectangle as the control's (left, top, right, bottom).
inline win::RECT control_rect(const Rect& r) {
    return win::RECT{r.m_x, r.m_y, r.m_x + r.m_width, r.m_y + r.m_height};
}

class ControlSite : public win::IOleInPlaceSiteWindowless, public win::IOleClientSite {
public:
    explicit ControlSite(FlashWidget* widget);

    // IUnknown, for both interfaces.
    win::HRESULT QueryInterface(win::REFIID iid, void** out) override;
    win::ULONG AddRef() override;
    win::ULONG Release() override;

    // IOleWindow.
    win::HRESULT GetWindow(win::HWND* out) override;
    win::HRESULT ContextSensitiveHelp(win::BOOL enter) override;
    // IOleInPlaceSite.
    win::HRESULT CanInPlaceActivate() override;
    win::HRESULT OnInPlaceActivate() override;
    win::HRESULT OnUIActivate() override;
    win::HRESULT GetWindowContext(win::IOleInPlaceFrame** frame,
                                  win::IOleInPlaceUIWindow** document, win::RECT* position,
                                  win::RECT* clip, win::OLEINPLACEFRAMEINFO* info) override;
    win::HRESULT Scroll(win::SIZE extent) override;
    win::HRESULT OnUIDeactivate(win::BOOL undoable) override;
    win::HRESULT OnInPlaceDeactivate() override;
    win::HRESULT DiscardUndoState() override;
    win::HRESULT DeactivateAndUndo() override;
    win::HRESULT OnPosRectChange(const win::RECT* position) override;
    // IOleInPlaceSiteEx.
    win::HRESULT OnInPlaceActivateEx(win::BOOL* no_redraw, win::DWORD flags) override;
    win::HRESULT OnInPlaceDeactivateEx(win::BOOL no_redraw) override;
    win::HRESULT RequestUIActivate() override;
    // IOleInPlaceSiteWindowless.
    win::HRESULT CanWindowlessActivate() override;
    win::HRESULT GetCapture() override;
    win::HRESULT SetCapture(win::BOOL capture) override;
    win::HRESULT GetFocus() override;
    win::HRESULT SetFocus(win::BOOL focus) override;
    win::HRESULT GetDC(const win::RECT* rect, win::DWORD flags, win::HDC* out) override;
    win::HRESULT ReleaseDC(win::HDC dc) override;
    win::HRESULT InvalidateRect(const win::RECT* rect, win::BOOL erase) override;
    win::HRESULT InvalidateRgn(win::HRGN region, win::BOOL erase) override;
    win::HRESULT ScrollRect(win::INT dx, win::INT dy, const win::RECT* scroll,
                            const win::RECT* clip) override;
    win::HRESULT AdjustRect(win::RECT* rect) override;
    win::HRESULT OnDefWindowMessage(win::UINT message, win::WPARAM wparam, win::LPARAM lparam,
                                    win::LRESULT* result) override;
    // IOleClientSite.
    win::HRESULT SaveObject() override;
    win::HRESULT GetMoniker(win::DWORD assign, win::DWORD which, win::IMoniker** out) override;
    win::HRESULT GetContainer(win::IOleContainer** out) override;
    win::HRESULT ShowObject() override;
    win::HRESULT OnShowWindow(win::BOOL show) override;
    win::HRESULT RequestNewObjectLayout() override;

    virtual ~ControlSite();

    win::ULONG m_ref_count = 0;
    FlashWidget* m_widget; // the widget served; null once it is gone
};

} // namespace Lumo
