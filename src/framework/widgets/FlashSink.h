// The receiver of the Flash control's events: advised to the control's connection point by
// `connect`, it passes the movie's FSCommand to the widget's listener and lets the ready-state
// and progress events go. Reference counted; made by the widget, which holds one reference.
#pragma once

#include "platform/ole/ole.h"

namespace Lumo {

class FlashWidget;

class FlashSink : public win::ShockwaveFlashObjects::_IShockwaveFlashEvents {
public:
    FlashSink();
    virtual ~FlashSink();

    win::HRESULT QueryInterface(win::REFIID iid, void** out) override;
    win::ULONG AddRef() override;
    win::ULONG Release() override;
    win::HRESULT GetTypeInfoCount(win::UINT* count) override;
    win::HRESULT GetTypeInfo(win::UINT index, win::LCID locale, win::ITypeInfo** out) override;
    win::HRESULT GetIDsOfNames(win::REFIID iid, win::LPOLESTR* names, win::UINT count,
                               win::LCID locale, win::DISPID* ids) override;
    win::HRESULT Invoke(win::DISPID id, win::REFIID iid, win::LCID locale, win::WORD flags,
                        win::DISPPARAMS* params, win::VARIANT* result, win::EXCEPINFO* exception,
                        win::UINT* bad_argument) override;

    // Advises the widget's control; the result of Advise, 0 when the control has no connection
    // point for the events.
    win::HRESULT connect(FlashWidget* widget);
    void disconnect();
    void fs_command(win::BSTR command, win::BSTR args);

    win::IConnectionPoint* m_connection_point = nullptr; // the control's, one reference
    win::DWORD m_cookie = 0;                             // of Advise; 0 when not advised
    win::ULONG m_ref_count = 0;
    FlashWidget* m_widget = nullptr; // null once it is gone
};

} // namespace Lumo
