// OLE as the Flash widget hosts its control: class creation by identifier, the in-place and
// windowless site and object interfaces, the view and connection-point interfaces, dispatch with
// BSTR parameters, and the Shockwave Flash control's own player and event interfaces. Only the
// operations the widget calls or answers are declared.
#pragma once

#include "platform/core/com.h"
#include "platform/core/dxerror.h"
#include "platform/core/types.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/message_queue.h"

namespace win {

using CLSID = GUID;
using REFCLSID = const CLSID&;
using OLECHAR = wchar_t;
using LPOLESTR = OLECHAR*;
using BSTR = OLECHAR*;
using DISPID = LONG;
using LCID = DWORD;
using VARTYPE = WORD;
using VARIANT_BOOL = std::int16_t;
using ULONG_PTR = std::uintptr_t;

extern const IID IID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IDispatch;
extern const IID IID_IOleObject;
extern const IID IID_IOleClientSite;
extern const IID IID_IOleWindow;
extern const IID IID_IOleInPlaceFrame;
extern const IID IID_IOleInPlaceSite;
extern const IID IID_IOleInPlaceSiteEx;
extern const IID IID_IOleInPlaceSiteWindowless;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IOleInPlaceObjectWindowless;
extern const IID IID_IViewObject;
extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;

// Failure codes have the top bit set, so the cast makes them negative in a 32-bit HRESULT. Callers
// rely on that when they test for "result < 0".
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);

// A bit, not a plain value: CoCreateInstance tests it with "&", so other context bits may be set
// beside it.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr DWORD OLECLOSE_NOSAVE = 1;
constexpr DWORD DVASPECT_CONTENT = 1;

// The tag in VARIANT::vt says which union member holds the value: lVal for VT_I4, bstrVal for
// VT_BSTR.
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
// True is -1, all bits set, so test against VARIANT_FALSE and never compare with 1 or TRUE.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// A length-prefixed wide string; null reads as empty.
BSTR SysAllocString(const OLECHAR* text);
// Takes only a pointer that SysAllocString returned, and only once; null is ignored.
void SysFreeString(BSTR text);
// Counts characters without the terminating zero; null gives 0.
UINT SysStringLen(BSTR text);

// A plain tagged union. Copying it copies the bstrVal pointer, not the string, and destroying it
// frees nothing, so one holder has to be responsible for SysFreeString.
struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        LONG lVal;
        BSTR bstrVal;
        VARIANT_BOOL boolVal;
    };
    VARIANT() : lVal(0) {}
};

// Positional arguments arrive last first: rgvarg[0] is the last parameter.
struct DISPPARAMS {
    // Parameter i, counted from zero in declared order, is rgvarg[cArgs - 1 - i]. With three
    // arguments the first is rgvarg[2] and the last rgvarg[0].
    VARIANT* rgvarg = nullptr;
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};

// Declared only so that pointers to them can appear in signatures; code that sees just this header
// can pass them on but not look inside.
struct EXCEPINFO;
struct DVTARGETDEVICE;

struct RECTL {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// Filled by the site in GetWindowContext. By OLE convention the caller sets cb to the size of the
// structure first.
struct OLEINPLACEFRAMEINFO {
    UINT cb = 0;
    BOOL fMDIApp = FALSE;
    HWND hwndFrame = nullptr;
    void* haccel = nullptr;
    UINT cAccelEntries = 0;
};

// Named by the site's answers only; no host here makes one.
class IMoniker : public Unknown {};
class IOleContainer : public Unknown {};
class IOleInPlaceUIWindow : public Unknown {};
class IOleInPlaceFrame : public IOleInPlaceUIWindow {};
class ITypeInfo : public Unknown {};

class IClassFactory : public Unknown {
public:
    // A non-null outer asks for aggregation, which a class may refuse with CLASS_E_NOAGGREGATION.
    // On success the caller owns the reference in out and must release it.
    virtual HRESULT CreateInstance(Unknown* outer, REFIID iid, void** out) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

class IDispatch : public Unknown {
public:
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** out) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                  DISPID* ids) = 0;
    // The one entry point for all events: id selects the event and params carries its arguments in
    // reverse order. By COM convention result, exception and bad_argument may be null when the
    // caller does not want them.
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, UINT* bad_argument) = 0;
};

// The host's side of the conversation: the host implements it and the control calls it.
class IOleClientSite : public Unknown {
public:
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** out) = 0;
    virtual HRESULT GetContainer(IOleContainer** out) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;
};

class IOleWindow : public Unknown {
public:
    virtual HRESULT GetWindow(HWND* out) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enter) = 0;
};

class IOleInPlaceSite : public IOleWindow {
public:
    // In OLE's activation order the control asks this first, then announces itself with
    // OnInPlaceActivate, then fetches its rectangles through GetWindowContext.
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // The frame and document interfaces come back with a reference each, which the caller
    // releases.
    virtual HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                     RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) = 0;
    virtual HRESULT Scroll(SIZE extent) = 0;
    virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() = 0;
    virtual HRESULT DeactivateAndUndo() = 0;
    virtual HRESULT OnPosRectChange(const RECT* position) = 0;
};

class IOleInPlaceSiteEx : public IOleInPlaceSite {
public:
    virtual HRESULT OnInPlaceActivateEx(BOOL* no_redraw, DWORD flags) = 0;
    virtual HRESULT OnInPlaceDeactivateEx(BOOL no_redraw) = 0;
    virtual HRESULT RequestUIActivate() = 0;
};

// A windowless control has no HWND of its own, so capture, focus, device contexts and repainting
// all go through the host's window by way of this interface.
class IOleInPlaceSiteWindowless : public IOleInPlaceSiteEx {
public:
    // S_OK lets the control run without a window; S_FALSE refuses that mode.
    virtual HRESULT CanWindowlessActivate() = 0;
    virtual HRESULT GetCapture() = 0;
    virtual HRESULT SetCapture(BOOL capture) = 0;
    virtual HRESULT GetFocus() = 0;
    virtual HRESULT SetFocus(BOOL focus) = 0;
    // Each successful call is paired with ReleaseDC.
    virtual HRESULT GetDC(const RECT* rect, DWORD flags, HDC* out) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    // A null rect means the whole control.
    virtual HRESULT InvalidateRect(const RECT* rect, BOOL erase) = 0;
    virtual HRESULT InvalidateRgn(HRGN region, BOOL erase) = 0;
    virtual HRESULT ScrollRect(INT dx, INT dy, const RECT* scroll, const RECT* clip) = 0;
    virtual HRESULT AdjustRect(RECT* rect) = 0;
    virtual HRESULT OnDefWindowMessage(UINT message, WPARAM wparam, LPARAM lparam,
                                       LRESULT* result) = 0;
};

// These methods are a subset, so the virtual table differs from that of the system's IOleObject.
// Both sides have to be compiled against this header.
class IOleObject : public Unknown {
public:
    // A control conventionally keeps a reference to its site. Passing null before letting go of
    // the control makes it drop that reference and breaks the cycle between the two.
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT Close(DWORD save_option) = 0;
    virtual HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent,
                           const RECT* position) = 0;
};

class IOleInPlaceObject : public Unknown {
public:
    // Both rectangles are in the client coordinates of the host window. Position 10,20-110,70
    // makes the control 100 wide and 50 high; clip limits the part that may be painted.
    virtual HRESULT SetObjectRects(const RECT* position, const RECT* clip) = 0;
};

class IOleInPlaceObjectWindowless : public IOleInPlaceObject {
public:
    // S_OK means that the control handled the message and result holds the answer; S_FALSE leaves
    // it to the host.
    virtual HRESULT OnWindowMessage(UINT message, WPARAM wparam, LPARAM lparam,
                                    LRESULT* result) = 0;
};

class IViewObject : public Unknown {
public:
    using ContinueCallback = BOOL (*)(ULONG_PTR);
    virtual HRESULT Draw(DWORD aspect, LONG index, void* aspect_data, DVTARGETDEVICE* target,
                         HDC target_dc, HDC dc, const RECTL* bounds, const RECTL* window_bounds,
                         ContinueCallback keep_going, ULONG_PTR keep_going_argument) = 0;
};

class IConnectionPoint : public Unknown {
public:
    // The connection point holds a reference to the sink until Unadvise is called with the cookie
    // returned here, so keep the cookie.
    virtual HRESULT Advise(Unknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

class IConnectionPointContainer : public Unknown {
public:
    // Asked with DIID__IShockwaveFlashEvents to reach the control's events; the caller releases
    // the returned point.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) = 0;
};

// Creates an object of a class the process knows; REGDB_E_CLASSNOTREG for any other.
HRESULT CoCreateInstance(REFCLSID clsid, Unknown* outer, DWORD context, REFIID iid, void** out);

// The class table behind CoCreateInstance: a class's factory getter, as a server's
// "DllGetClassObject" is. Tests take classes away and put them back.
using GetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** out);
void register_com_class(REFCLSID clsid, GetClassObjectFunction get_class_object);
// The entry stays hidden until restore_com_classes or a new registration of the same identifier.
void remove_com_class(REFCLSID clsid);
void restore_com_classes();

namespace ShockwaveFlashObjects {

extern const CLSID CLSID_ShockwaveFlash;
extern const IID IID_IShockwaveFlash;
extern const IID DIID__IShockwaveFlashEvents;

class IShockwaveFlash : public Unknown {
public:
    virtual HRESULT put_WMode(BSTR mode) = 0;
    // The string stays the caller's, who frees it after the call.
    virtual HRESULT put_Movie(BSTR path) = 0;
    virtual HRESULT Play() = 0;
    virtual HRESULT StopPlay() = 0;
    virtual HRESULT IsPlaying(VARIANT_BOOL* playing) = 0;
};

// The control's events arrive through Invoke: -609 ready state, 1958 progress, 150 FSCommand.
class _IShockwaveFlashEvents : public IDispatch {};

} // namespace ShockwaveFlashObjects

} // namespace win
