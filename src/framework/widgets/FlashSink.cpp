/*
 * Receives events from the Flash control through a COM connection point and passes its FSCommand
 * on as narrow strings. connect stores the widget, finds the point for the event interface and
 * advises this object there. The control then calls Invoke with an event number, and Invoke checks
 * the arguments before fs_command converts them. disconnect ends this with the cookie from Advise.
 * The owner must hold a reference before connect.
 */
#include "framework/widgets/FlashSink.h"

#include "framework/services/text/strings.h"
#include "framework/widgets/FlashWidget.h"
#include "framework/widgets/FlashWidgetListener.h"

#include <string>

namespace Lumo {

namespace {

using win::ShockwaveFlashObjects::DIID__IShockwaveFlashEvents;

constexpr win::DISPID k_ready_state_change = -609;
constexpr win::DISPID k_progress = 1958;
constexpr win::DISPID k_fs_command = 150;

// A null BSTR counts as an empty text. The length comes from the BSTR itself, so a zero character
// inside the text doesn't cut it short.
std::wstring text_of_(win::BSTR text) {
    return text ? std::wstring(text, win::SysStringLen(text)) : std::wstring();
}

} // namespace

FlashSink::FlashSink() = default;

FlashSink::~FlashSink() = default;

// One pointer serves the three interfaces, since the event interface derives from IDispatch and
// that from IUnknown. The caller owns the reference added here.
win::HRESULT FlashSink::QueryInterface(win::REFIID iid, void** out) {
    if (!out)
        return win::E_POINTER;
    *out = nullptr;
    if (!(iid == win::IID_IUnknown || iid == win::IID_IDispatch ||
          iid == DIID__IShockwaveFlashEvents))
        return win::E_NOTIMPL;
    AddRef();
    *out = static_cast<win::ShockwaveFlashObjects::_IShockwaveFlashEvents*>(this);
    return win::S_OK;
}

win::ULONG FlashSink::AddRef() {
    return ++m_ref_count;
}

win::ULONG FlashSink::Release() {
    // Kept in a local, because the member is gone after the delete.
    const win::ULONG left = --m_ref_count;
    if (left == 0)
        delete this;
    return left;
}

win::HRESULT FlashSink::GetTypeInfoCount(win::UINT*) {
    return win::E_NOTIMPL;
}

win::HRESULT FlashSink::GetTypeInfo(win::UINT, win::LCID, win::ITypeInfo**) {
    return win::E_NOTIMPL;
}

win::HRESULT FlashSink::GetIDsOfNames(win::REFIID, win::LPOLESTR*, win::UINT, win::LCID,
                                      win::DISPID*) {
    return win::E_NOTIMPL;
}

win::HRESULT FlashSink::Invoke(win::DISPID id, win::REFIID, win::LCID, win::WORD,
                               win::DISPPARAMS* params, win::VARIANT*, win::EXCEPINFO*,
                               win::UINT*) {
    switch (id) {
    case k_ready_state_change:
    case k_progress:
        return win::S_OK;
    // Exactly two BSTRs are required, since bstrVal is read without conversion. Other arguments
    // are dropped, still with S_OK.
    case k_fs_command:
        // Last first: the command is in the second slot.
        if (params && params->rgvarg && params->cArgs == 2 &&
            params->rgvarg[0].vt == win::VT_BSTR && params->rgvarg[1].vt == win::VT_BSTR)
            fs_command(params->rgvarg[1].bstrVal, params->rgvarg[0].bstrVal);
        return win::S_OK;
    default:
        return win::DISP_E_MEMBERNOTFOUND;
    }
}

win::HRESULT FlashSink::connect(FlashWidget* widget) {
    m_widget = widget;
    if (!widget || !widget->m_ole_object)
        return 0;
    win::IConnectionPointContainer* container = nullptr;
    if (widget->m_ole_object->QueryInterface(win::IID_IConnectionPointContainer,
                                             reinterpret_cast<void**>(&container)) < 0 ||
        !container)
        return 0;
    container->FindConnectionPoint(DIID__IShockwaveFlashEvents, &m_connection_point);
    container->Release();
    if (!m_connection_point)
        return 0;
    win::IDispatch* dispatch = nullptr;
    // This reference lasts only for the Advise call; a connection point that keeps the sink adds
    // its own.
    QueryInterface(win::IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    const win::HRESULT result = m_connection_point->Advise(dispatch, &m_cookie);
    dispatch->Release();
    return result;
}

void FlashSink::disconnect() {
    if (!m_connection_point)
        return;
    // A zero cookie means Advise gave no connection, so only the point is released.
    if (m_cookie != 0) {
        m_connection_point->Unadvise(m_cookie);
        m_cookie = 0;
    }
    m_connection_point->Release();
    m_connection_point = nullptr;
}

void FlashSink::fs_command(win::BSTR command, win::BSTR args) {
    if (!m_widget || !m_widget->m_listener)
        return;
    m_widget->m_listener->flash_command(m_widget->m_id, wstring_to_string(text_of_(command)),
                                        wstring_to_string(text_of_(args)));
}

} // namespace Lumo
