/*
 * Defines the identifiers, the length-prefixed strings and a process-wide class table from which
 * CoCreateInstance makes objects. The table starts with the Flash control, whose factory getter is
 * called as a plain function. Creation looks the getter up under a lock, asks it for a class
 * factory, lets the factory make the object and releases the factory. Taking a class away only
 * marks its entry, so that restoring can bring it back with the getter it had.
 */
#include "platform/ole/ole.h"

#include "platform/ole/flash_control.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace win {

namespace {
// The system's own interfaces share one tail; only the first word tells them apart.
constexpr IID ole_iid_(DWORD first) {
    // For example 0x00000112 gives 00000112-0000-0000-C000-000000000046.
    return IID{first, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}
} // namespace

const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
// The first word is zero here too, but the shared tail keeps this identifier different from
// IID_NULL.
const IID IID_IUnknown = ole_iid_(0x00000000);
const IID IID_IClassFactory = ole_iid_(0x00000001);
const IID IID_IDispatch = ole_iid_(0x00020400);
const IID IID_IViewObject = ole_iid_(0x0000010D);
const IID IID_IOleObject = ole_iid_(0x00000112);
const IID IID_IOleInPlaceObject = ole_iid_(0x00000113);
const IID IID_IOleWindow = ole_iid_(0x00000114);
const IID IID_IOleInPlaceFrame = ole_iid_(0x00000116);
const IID IID_IOleClientSite = ole_iid_(0x00000118);
const IID IID_IOleInPlaceSite = ole_iid_(0x00000119);
const IID IID_IOleInPlaceSiteEx = {
    0x9C2CAD80, 0x3424, 0x11CF, {0xB6, 0x70, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0xD8}};
const IID IID_IOleInPlaceSiteWindowless = {
    0x922EADA0, 0x3424, 0x11CF, {0xB6, 0x70, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0xD8}};
const IID IID_IOleInPlaceObjectWindowless = {
    0x1C2056CC, 0x5EF4, 0x101B, {0x8B, 0xC8, 0x00, 0xAA, 0x00, 0x3E, 0x3B, 0x29}};
const IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

namespace ShockwaveFlashObjects {
const CLSID CLSID_ShockwaveFlash = {
    0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID IID_IShockwaveFlash = {
    0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID DIID__IShockwaveFlashEvents = {
    0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
} // namespace ShockwaveFlashObjects

// --- Strings: the length in a word before the characters, a terminating zero after them.

BSTR SysAllocString(const OLECHAR* text) {
    // Null text leaves the length at zero and still yields a real, empty string.
    UINT length = 0;
    while (text && text[length])
        ++length;
    // With four-byte UINT and wchar_t, "ab" takes 4 + 3 * 4 = 16 bytes: length, two characters,
    // terminator. The stored length counts characters, not bytes.
    auto* block = new (std::nothrow) char[sizeof(UINT) + (length + 1) * sizeof(OLECHAR)];
    if (!block)
        return nullptr;
    std::memcpy(block, &length, sizeof length);
    auto* characters = reinterpret_cast<OLECHAR*>(block + sizeof(UINT));
    if (length)
        std::memcpy(characters, text, length * sizeof(OLECHAR));
    characters[length] = 0;
    return characters;
}

// Steps back over the length word to the address that new[] returned.
void SysFreeString(BSTR text) {
    if (text)
        delete[](reinterpret_cast<char*>(text) - sizeof(UINT));
}

UINT SysStringLen(BSTR text) {
    UINT length = 0;
    if (text)
        std::memcpy(&length, reinterpret_cast<char*>(text) - sizeof(UINT), sizeof length);
    return length;
}

// --- Classes.

namespace {

struct ComClass {
    CLSID clsid;
    GetClassObjectFunction get_class_object;
    // Hides the class from CoCreateInstance without losing its getter.
    bool removed = false;
};

std::mutex g_classes_lock;
// The table is built on first use, so a call made during static initialisation finds it ready.
// Callers hold g_classes_lock for as long as they use the reference.
std::vector<ComClass>& classes_() {
    static std::vector<ComClass> table{
        {ShockwaveFlashObjects::CLSID_ShockwaveFlash, &flash_get_class_object},
    };
    return table;
}

} // namespace

// Replaces the getter of a known class in place, so an identifier has at most one entry.
void register_com_class(REFCLSID clsid, GetClassObjectFunction get_class_object) {
    std::lock_guard guard(g_classes_lock);
    for (ComClass& known : classes_())
        if (known.clsid == clsid) {
            known.get_class_object = get_class_object;
            known.removed = false;
            return;
        }
    classes_().push_back({clsid, get_class_object});
}

void remove_com_class(REFCLSID clsid) {
    std::lock_guard guard(g_classes_lock);
    for (ComClass& known : classes_())
        if (known.clsid == clsid)
            known.removed = true;
}

void restore_com_classes() {
    std::lock_guard guard(g_classes_lock);
    for (ComClass& known : classes_())
        known.removed = false;
}

HRESULT CoCreateInstance(REFCLSID clsid, Unknown* outer, DWORD context, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    GetClassObjectFunction get_class_object = nullptr;
    {
        // The lock covers only the lookup. The getter and the factory run without it and may call
        // back into these functions; the mutex is not recursive.
        std::lock_guard guard(g_classes_lock);
        for (const ComClass& known : classes_())
            if (known.clsid == clsid && !known.removed)
                get_class_object = known.get_class_object;
    }
    // Every class here is an in-process server.
    if (!get_class_object || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    IClassFactory* factory = nullptr;
    HRESULT result = get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // A getter that reports success but hands over no factory counts as E_FAIL.
    if (result < 0 || !factory)
        return result < 0 ? result : E_FAIL;
    result = factory->CreateInstance(outer, iid, out);
    factory->Release();
    return result;
}

} // namespace win
