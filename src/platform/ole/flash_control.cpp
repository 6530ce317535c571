/*
 * Plays the part of the Flash ActiveX control: it answers the control's COM interfaces, keeps a
 * log of calls and acts as far as g_script tells it. flash_get_class_object makes a Factory,
 * CreateInstance a FlashControl, and query hands out its faces, which share one reference count.
 * DoVerb must succeed before flash_invalidate can reach a site, and Advise before flash_fire_event
 * has a sink to tell. Those free functions act on g_last, the control made last. Nothing here is
 * locked, so callers keep to one thread at a time.
 */
#include "platform/ole/flash_control.h"

#include "platform/win32/window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace win {

namespace {

using ShockwaveFlashObjects::DIID__IShockwaveFlashEvents;
using ShockwaveFlashObjects::IID_IShockwaveFlash;
using ShockwaveFlashObjects::IShockwaveFlash;

constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);
constexpr WORD DISPATCH_METHOD = 1;

std::vector<std::string> g_log;
FlashControlScript g_script;
int g_alive = 0;

void note_(std::string what) {
    g_log.push_back(std::move(what));
}

std::string rect_text_(const RECT* r) {
    if (!r)
        return "none";
    return std::to_string(r->left) + "," + std::to_string(r->top) + "-" + std::to_string(r->right) +
           "," + std::to_string(r->bottom);
}

// Keeps ASCII and writes one '?' for each other code unit: "a" followed by U+0416 gives "a?". Null
// gives an empty string.
std::string narrow_(const OLECHAR* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

class FlashControl;
FlashControl* g_last = nullptr; // the newest live control

// The control is one object with a face per interface: every face shares its reference count,
// and each release is logged with the interface it went through.
class FlashControl {
public:
    // Takes the scripted flag once, at creation: changing it later affects only controls made
    // afterwards. The other script values are read when they are used.
    FlashControl() : m_scripted(g_script.scripted) {
        ++g_alive;
        g_last = this;
    }
    ~FlashControl() {
        for (Advised& sink : m_sinks)
            sink.sink->Release();
        if (m_windowless_site)
            m_windowless_site->Release();
        if (m_site)
            m_site->Release();
        --g_alive;
        // An older control still alive is not put back: after the newest goes, the free functions
        // find none until another is created.
        if (g_last == this)
            g_last = nullptr;
        note_("destroyed");
    }
    FlashControl(const FlashControl&) = delete;
    FlashControl& operator=(const FlashControl&) = delete;

    // Each cast picks the base the caller asked for, since a void pointer keeps no type. IUnknown
    // answers the same pointer through every face, as COM's identity rule wants, because they all
    // come here. The count rises only when a face is handed out.
    HRESULT query(REFIID iid, void** out) {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IOleObject)
            *out = static_cast<IOleObject*>(&m_object);
        else if (iid == IID_IShockwaveFlash)
            *out = static_cast<IShockwaveFlash*>(&m_player);
        else if (iid == IID_IOleInPlaceObject)
            *out = static_cast<IOleInPlaceObject*>(&m_windowless);
        else if (iid == IID_IOleInPlaceObjectWindowless)
            *out = static_cast<IOleInPlaceObjectWindowless*>(&m_windowless);
        else if (iid == IID_IViewObject)
            *out = static_cast<IViewObject*>(&m_view);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(&m_points);
        else
            return E_NOINTERFACE;
        ++m_refs;
        return S_OK;
    }
    ULONG add_ref() { return ++m_refs; }
    ULONG release(const char* through) {
        note_(std::string("release ") + through);
        // Kept in a local because the delete takes m_refs with it. The faces are members, so the
        // one whose Release was called is gone as well and must touch nothing of its own
        // afterwards.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    // The three operations of IUnknown on a face, the rest its interface's.
    template <class Interface>
    class Face : public Interface {
    public:
        // Runs while the control is still being constructed, so it only stores the reference. The
        // name must outlive the face; the control passes string literals.
        Face(FlashControl& control, const char* name) : m_control(control), m_name(name) {}
        ~Face() override = default;
        HRESULT QueryInterface(REFIID iid, void** out) override {
            return m_control.query(iid, out);
        }
        ULONG AddRef() override { return m_control.add_ref(); }
        ULONG Release() override { return m_control.release(m_name); }

    protected:
        FlashControl& m_control;
        const char* m_name;
    };

    class Object : public Face<IOleObject> {
    public:
        using Face::Face;
        HRESULT SetClientSite(IOleClientSite* site) override {
            note_("SetClientSite");
            // The new site is referenced before the old one is released, so setting the same site
            // again cannot drop its last reference in between. Null just lets go of the old one.
            if (site)
                site->AddRef();
            if (m_control.m_site)
                m_control.m_site->Release();
            m_control.m_site = site;
            return S_OK;
        }
        HRESULT Close(DWORD save_option) override {
            note_("Close " + std::to_string(save_option));
            return S_OK;
        }
        // Only in-place activation with a site is carried out. The reference from QueryInterface
        // is kept in m_windowless_site in place of an earlier one; when the site refuses the
        // interface, the earlier one stays.
        HRESULT DoVerb(LONG verb, MSG*, IOleClientSite* site, LONG, HWND, const RECT*) override {
            note_("DoVerb " + std::to_string(verb));
            if (verb != OLEIVERB_INPLACEACTIVATE || !site)
                return E_NOTIMPL;
            // Windowless activation: the control draws and invalidates through the site.
            IOleInPlaceSiteWindowless* windowless = nullptr;
            if (site->QueryInterface(IID_IOleInPlaceSiteWindowless,
                                     reinterpret_cast<void**>(&windowless)) < 0)
                return E_FAIL;
            if (m_control.m_windowless_site)
                m_control.m_windowless_site->Release();
            m_control.m_windowless_site = windowless;
            windowless->CanWindowlessActivate();
            return S_OK;
        }
    };

    class Player : public Face<IShockwaveFlash> {
    public:
        using Face::Face;
        HRESULT put_WMode(BSTR mode) override {
            note_("put_WMode " + narrow_(mode));
            return S_OK;
        }
        HRESULT put_Movie(BSTR path) override {
            note_("put_Movie " + narrow_(path));
            return S_OK;
        }
        HRESULT Play() override {
            note_("Play");
            // An unscripted control accepts Play but does not count as playing. A negative
            // play_result is returned before m_playing changes, so a failed Play leaves the state
            // as it was.
            if (!m_control.m_scripted)
                return S_OK;
            if (g_script.play_result < 0)
                return g_script.play_result;
            m_control.m_playing = true;
            return S_OK;
        }
        HRESULT StopPlay() override {
            note_("StopPlay");
            m_control.m_playing = false;
            return S_OK;
        }
        // Answers true between a successful scripted Play and StopPlay, as long as flash_end_movie
        // has not ended the movie. Nothing sets m_ended back, so another Play does not make this
        // true again.
        HRESULT IsPlaying(VARIANT_BOOL* playing) override {
            note_("IsPlaying");
            if (!playing)
                return E_POINTER;
            // The stand-in's movie is over as soon as it is asked.
            const bool on = m_control.m_scripted && m_control.m_playing && !m_control.m_ended;
            *playing = on ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    };

    class Windowless : public Face<IOleInPlaceObjectWindowless> {
    public:
        using Face::Face;
        HRESULT SetObjectRects(const RECT* position, const RECT* clip) override {
            note_("SetObjectRects " + rect_text_(position) + " " + rect_text_(clip));
            return S_OK;
        }
        HRESULT OnWindowMessage(UINT message, WPARAM wparam, LPARAM lparam,
                                LRESULT* result) override {
            // The position is packed as two signed 16-bit halves, x low and y high: 0x0005FFFE
            // gives -2,5. Without the cast x would read 65534.
            const auto x = static_cast<std::int16_t>(lparam & 0xFFFF);
            const auto y = static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
            note_("OnWindowMessage " + std::to_string(message) + " " + std::to_string(wparam) +
                  " " + std::to_string(x) + "," + std::to_string(y));
            if (result)
                *result = 0;
            const bool mouse = message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
            if (m_control.m_scripted && mouse && g_script.cursor)
                SetCursor(g_script.cursor);
            return S_OK;
        }
    };

    class View : public Face<IViewObject> {
    public:
        using Face::Face;
        HRESULT Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*, HDC, HDC dc,
                     const RECTL* bounds, const RECTL*, ContinueCallback, ULONG_PTR) override {
            const RECT area =
                bounds ? RECT{bounds->left, bounds->top, bounds->right, bounds->bottom} : RECT{};
            note_("Draw " + std::to_string(aspect) + " " + std::to_string(index) + " " +
                  rect_text_(bounds ? &area : nullptr));
            if (!dc || !bounds)
                return E_INVALIDARG;
            if (!m_control.m_scripted)
                return S_OK;
            // The movie's frame: the device context's clip region keeps it inside what was
            // invalidated.
            HGDIOBJ previous = SelectObject(dc, GetStockObject(WHITE_BRUSH));
            Rectangle(dc, area.left, area.top, area.right, area.bottom);
            if (previous)
                SelectObject(dc, previous);
            return S_OK;
        }
    };

    class Point : public Face<IConnectionPoint> {
    public:
        using Face::Face;
        // The reference QueryInterface gives is the one m_sinks keeps until Unadvise or the
        // destructor. Cookies count up from 1, and a refused sink leaves 0 in the cookie.
        HRESULT Advise(Unknown* sink, DWORD* cookie) override {
            if (cookie)
                *cookie = 0;
            IDispatch* events = nullptr;
            if (!sink || !cookie ||
                sink->QueryInterface(DIID__IShockwaveFlashEvents,
                                     reinterpret_cast<void**>(&events)) < 0 ||
                !events)
                return CONNECT_E_CANNOTCONNECT;
            *cookie = ++m_control.m_last_cookie;
            m_control.m_sinks.push_back({*cookie, events});
            note_("Advise " + std::to_string(*cookie));
            return S_OK;
        }
        HRESULT Unadvise(DWORD cookie) override {
            note_("Unadvise " + std::to_string(cookie));
            auto& sinks = m_control.m_sinks;
            auto it = std::find_if(sinks.begin(), sinks.end(),
                                   [&](const Advised& a) { return a.cookie == cookie; });
            if (it == sinks.end())
                return CONNECT_E_NOCONNECTION;
            // Copied out because erase invalidates the iterator. The entry is gone before Release,
            // which runs the sink's code and could call back here.
            IDispatch* sink = it->sink;
            sinks.erase(it);
            sink->Release();
            return S_OK;
        }
    };

    class Points : public Face<IConnectionPointContainer> {
    public:
        using Face::Face;
        HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
            if (!out)
                return E_POINTER;
            *out = nullptr;
            if (!(iid == DIID__IShockwaveFlashEvents))
                return CONNECT_E_NOCONNECTION;
            // The point lives inside the control, so the caller's reference to it is one on the
            // whole control.
            m_control.add_ref();
            *out = &m_control.m_point;
            return S_OK;
        }
    };

    struct Advised {
        DWORD cookie;
        IDispatch* sink; // one reference
    };

    // Starts at 0: the first successful query, made by CreateInstance, brings it to 1.
    ULONG m_refs = 0;
    const bool m_scripted;
    bool m_playing = false;
    bool m_ended = false;
    IOleClientSite* m_site = nullptr;                       // one reference
    IOleInPlaceSiteWindowless* m_windowless_site = nullptr; // one reference, from activation
    std::vector<Advised> m_sinks;
    DWORD m_last_cookie = 0;
    Object m_object{*this, "IOleObject"};
    Player m_player{*this, "IShockwaveFlash"};
    Windowless m_windowless{*this, "IOleInPlaceObjectWindowless"};
    View m_view{*this, "IViewObject"};
    Point m_point{*this, "IConnectionPoint"};
    Points m_points{*this, "IConnectionPointContainer"};
};

class Factory : public RefCounted<IClassFactory> {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!(iid == IID_IUnknown || iid == IID_IClassFactory))
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    HRESULT CreateInstance(Unknown* outer, REFIID iid, void** out) override {
        note_("CreateInstance");
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // A scripted failure comes back before a control exists, so flash_controls_alive stays as
        // it was.
        if (g_script.create_result < 0)
            return g_script.create_result;
        auto* control = new FlashControl;
        const HRESULT result = control->query(iid, out);
        // With no reference taken, no release will come to delete the control, so it is deleted
        // here.
        if (result < 0)
            delete control;
        return result;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

HRESULT dll_get_class_object_(REFCLSID clsid, REFIID iid, void** out) {
    note_("DllGetClassObject");
    return flash_get_class_object(clsid, iid, out);
}

} // namespace

HRESULT flash_get_class_object(REFCLSID clsid, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!(clsid == ShockwaveFlashObjects::CLSID_ShockwaveFlash))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new Factory;
    const HRESULT result = factory->QueryInterface(iid, out);
    // Drops the local reference after QueryInterface has taken the caller's, so the factory
    // survives only if the interface was answered.
    factory->Release();
    return result;
}

std::vector<ModuleSymbol> flash_module_symbols() {
    return {{"DllGetClassObject", module_entry(&dll_get_class_object_)}};
}

FlashControlScript& flash_control_script() {
    return g_script;
}

const std::vector<std::string>& flash_control_log() {
    return g_log;
}

void clear_flash_control_log() {
    g_log.clear();
}

int flash_controls_alive() {
    return g_alive;
}

// Answers false until DoVerb has given the newest control a windowless site, then true whatever
// that site makes of the call.
bool flash_invalidate(const RECT* rect) {
    if (!g_last || !g_last->m_windowless_site)
        return false;
    g_last->m_windowless_site->InvalidateRect(rect, FALSE);
    return true;
}

bool flash_invalidate_region() {
    if (!g_last || !g_last->m_windowless_site)
        return false;
    g_last->m_windowless_site->InvalidateRgn(nullptr, FALSE);
    return true;
}

void flash_end_movie() {
    if (g_last)
        g_last->m_ended = true;
}

// Parameters come in the order of the event's signature and are reversed because DISPPARAMS holds
// the last argument first: {a, b} goes out as b, a. The function owns any BSTR among them and
// frees it even with no control or sink. The answer is the last sink's, or E_FAIL when none was
// told.
HRESULT flash_fire_event(DISPID id, std::vector<VARIANT> parameters) {
    std::reverse(parameters.begin(), parameters.end());
    HRESULT result = E_FAIL;
    if (g_last) {
        DISPPARAMS params;
        params.rgvarg = parameters.empty() ? nullptr : parameters.data();
        params.cArgs = static_cast<UINT>(parameters.size());
        // A sink may go while it is told; each is held for its call.
        std::vector<IDispatch*> sinks;
        // Every sink is referenced before the first is told, and the calls go over this copy: a
        // sink that calls Unadvise, or lets the control go, then cannot disturb the loop.
        for (const auto& advised : g_last->m_sinks) {
            advised.sink->AddRef();
            sinks.push_back(advised.sink);
        }
        for (IDispatch* sink : sinks) {
            result =
                sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            sink->Release();
        }
    }
    // Freed only after the last call, since all sinks are handed the same values.
    for (VARIANT& value : parameters)
        if (value.vt == VT_BSTR)
            SysFreeString(value.bstrVal);
    return result;
}

// Live controls are left alone: g_alive, g_last and each control's m_scripted keep their values.
void reset_flash_control() {
    g_script = FlashControlScript{};
    g_log.clear();
}

} // namespace win
