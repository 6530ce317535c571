/*
 * Acts as the COM host for a windowless control that is shown inside a widget. Most callbacks just
 * return a fixed answer: activation is accepted, while a window, a device context and mouse
 * capture are not provided. The working part is invalidation, which turns the control's repaint
 * requests into m_dirty_rect and m_needs_render on the widget. The site does not own the widget
 * and copes with a null one.
 */
#include "framework/widgets/ControlSite.h"

#include "framework/widgets/FlashWidget.h"

namespace Lumo {

ControlSite::ControlSite(FlashWidget* widget) : m_widget(widget) {}

ControlSite::~ControlSite() = default;

// Each cast picks the base whose method table the caller expects, since the two interfaces lie at
// different addresses in the object. IUnknown always gets the same base, as COM compares that
// pointer for identity. A successful query adds a reference that the caller must release.
win::HRESULT ControlSite::QueryInterface(win::REFIID iid, void** out) {
    if (!out)
        return win::E_POINTER;
    *out = nullptr;
    if (iid == win::IID_IUnknown || iid == win::IID_IOleWindow || iid == win::IID_IOleInPlaceSite ||
        iid == win::IID_IOleInPlaceSiteEx || iid == win::IID_IOleInPlaceSiteWindowless)
        *out = static_cast<win::IOleInPlaceSiteWindowless*>(this);
    else if (iid == win::IID_IOleClientSite)
        *out = static_cast<win::IOleClientSite*>(this);
    else
        return win::E_NOTIMPL;
    AddRef();
    return win::S_OK;
}

win::ULONG ControlSite::AddRef() {
    return ++m_ref_count;
}

// The last release deletes the object, so it must live on the heap. The count is copied first
// because the member is gone after the delete.
win::ULONG ControlSite::Release() {
    const win::ULONG left = --m_ref_count;
    if (left == 0)
        delete this;
    return left;
}

// Failing here tells the control that there is no window to attach to.
win::HRESULT ControlSite::GetWindow(win::HWND* out) {
    if (out)
        *out = nullptr;
    return win::E_FAIL;
}

win::HRESULT ControlSite::ContextSensitiveHelp(win::BOOL) {
    return win::S_OK;
}

win::HRESULT ControlSite::CanInPlaceActivate() {
    return win::S_OK;
}

win::HRESULT ControlSite::OnInPlaceActivate() {
    return win::S_OK;
}

win::HRESULT ControlSite::OnUIActivate() {
    return win::S_OK;
}

// Position and clip are the same area, so the control is clipped to the widget's own bounds;
// without a widget both are empty. Each output is optional.
win::HRESULT ControlSite::GetWindowContext(win::IOleInPlaceFrame** frame,
                                           win::IOleInPlaceUIWindow** document, win::RECT* position,
                                           win::RECT* clip, win::OLEINPLACEFRAMEINFO* info) {
    const win::RECT area = m_widget ? control_rect(m_widget->get_rect()) : win::RECT{};
    if (position)
        *position = area;
    if (clip)
        *clip = area;
    // QueryInterface does not offer the frame interface, so this leaves the caller's pointer null,
    // and the call still succeeds.
    if (frame)
        QueryInterface(win::IID_IOleInPlaceFrame, reinterpret_cast<void**>(frame));
    if (document)
        *document = nullptr;
    if (info) {
        info->fMDIApp = win::FALSE;
        info->hwndFrame = nullptr;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return win::S_OK;
}

win::HRESULT ControlSite::Scroll(win::SIZE) {
    return win::S_OK;
}

win::HRESULT ControlSite::OnUIDeactivate(win::BOOL) {
    return win::S_OK;
}

win::HRESULT ControlSite::OnInPlaceDeactivate() {
    return win::S_OK;
}

win::HRESULT ControlSite::DiscardUndoState() {
    return win::S_OK;
}

win::HRESULT ControlSite::DeactivateAndUndo() {
    return win::S_OK;
}

win::HRESULT ControlSite::OnPosRectChange(const win::RECT*) {
    return win::S_OK;
}

win::HRESULT ControlSite::OnInPlaceActivateEx(win::BOOL*, win::DWORD) {
    return win::S_OK;
}

win::HRESULT ControlSite::OnInPlaceDeactivateEx(win::BOOL) {
    return win::S_OK;
}

win::HRESULT ControlSite::RequestUIActivate() {
    return win::S_FALSE;
}

win::HRESULT ControlSite::CanWindowlessActivate() {
    return win::S_OK;
}

win::HRESULT ControlSite::GetCapture() {
    return win::S_FALSE;
}

// S_FALSE denies the capture, matching GetCapture, which reports that the control does not hold
// it.
win::HRESULT ControlSite::SetCapture(win::BOOL) {
    return win::S_FALSE;
}

win::HRESULT ControlSite::GetFocus() {
    return win::S_OK;
}

win::HRESULT ControlSite::SetFocus(win::BOOL) {
    return win::S_OK;
}

win::HRESULT ControlSite::GetDC(const win::RECT*, win::DWORD, win::HDC* out) {
    // The control draws only through IViewObject, into the widget's image.
    if (out)
        *out = nullptr;
    return win::E_INVALIDARG;
}

// GetDC lends no device context, so there is none to give back.
win::HRESULT ControlSite::ReleaseDC(win::HDC) {
    return win::E_INVALIDARG;
}

win::HRESULT ControlSite::InvalidateRect(const win::RECT* rect, win::BOOL) {
    if (!m_widget)
        return win::S_OK;
    FlashWidget& widget = *m_widget;
    // No rectangle means the whole widget. Otherwise the right and bottom edges become a width and
    // height: left 10 and right 50 give the width 40.
    if (!rect) {
        widget.m_dirty_rect = widget.get_rect();
    } else {
        const Rect asked(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        // Requests add up only while a render is pending; after that the old rectangle is out of
        // date and is replaced. The flag is read here, so it must be set afterwards.
        widget.m_dirty_rect = widget.m_needs_render ? widget.m_dirty_rect.union_with(asked) : asked;
    }
    widget.m_needs_render = true;
    return win::S_OK;
}

// The region's shape is ignored and the whole widget is redrawn, which covers whatever the region
// held.
win::HRESULT ControlSite::InvalidateRgn(win::HRGN, win::BOOL) {
    if (!m_widget)
        return win::S_OK;
    m_widget->m_dirty_rect = m_widget->get_rect();
    m_widget->m_needs_render = true;
    return win::S_OK;
}

win::HRESULT ControlSite::ScrollRect(win::INT, win::INT, const win::RECT*, const win::RECT*) {
    return win::S_OK;
}

// Accepts the rectangle unchanged, so the control's caret or similar area is not clipped.
win::HRESULT ControlSite::AdjustRect(win::RECT* rect) {
    return rect ? win::S_OK : win::E_INVALIDARG;
}

// S_FALSE reports that the message was not handled here.
win::HRESULT ControlSite::OnDefWindowMessage(win::UINT, win::WPARAM, win::LPARAM, win::LRESULT*) {
    return win::S_FALSE;
}

win::HRESULT ControlSite::SaveObject() {
    return win::S_OK;
}

// The output is cleared even though the call fails, so the caller is not left with a stray
// pointer; GetContainer does the same.
win::HRESULT ControlSite::GetMoniker(win::DWORD, win::DWORD, win::IMoniker** out) {
    if (out)
        *out = nullptr;
    return win::E_NOTIMPL;
}

win::HRESULT ControlSite::GetContainer(win::IOleContainer** out) {
    if (out)
        *out = nullptr;
    return win::E_NOINTERFACE;
}

win::HRESULT ControlSite::ShowObject() {
    return win::E_NOTIMPL;
}

win::HRESULT ControlSite::OnShowWindow(win::BOOL) {
    return win::E_NOTIMPL;
}

win::HRESULT ControlSite::RequestNewObjectLayout() {
    return win::E_NOTIMPL;
}

} // namespace Lumo
