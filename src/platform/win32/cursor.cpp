/*
 * Keeps the process's cursor state and hands out cursor and icon handles. One record, built on
 * first use, holds the system handles, the live made cursors, the last cursor set and the show
 * count. SetCursor and ShowCursor change it under g_cursor_lock, work out which cursor is visible
 * and tell the backend once the lock is released. CreateCursor and DestroyCursor add to and remove
 * from the set of made cursors, which decides whether a handle may be deleted. LoadIconW decodes
 * the program's icon once and then keeps it.
 */
#include "platform/win32/cursor.h"

#include "platform/backend/backend.h"
#include "platform/core/last_error.h"
#include "platform/win32/cursor_object.h"
#include "platform/win32/icon_resources.h"
#include "platform/win32/window_object.h"

#include <array>
#include <cstring>
#include <mutex>
#include <set>

namespace win {

namespace {

struct SystemCursor {
    WORD id;
    const char* name;
};
// The order matters: entry i here describes CursorState::system[i], and the size of that array
// comes from this one.
constexpr std::array<SystemCursor, 9> k_system_cursors{{
    {OCR_ARROW, "IDC_ARROW"},
    {OCR_IBEAM, "IDC_IBEAM"},
    {OCR_WAIT, "IDC_WAIT"},
    {OCR_SIZENWSE, "IDC_SIZENWSE"},
    {OCR_SIZENESW, "IDC_SIZENESW"},
    {OCR_SIZEWE, "IDC_SIZEWE"},
    {OCR_SIZENS, "IDC_SIZENS"},
    {OCR_SIZEALL, "IDC_SIZEALL"},
    {OCR_HAND, "IDC_HAND"},
}};

struct CursorState {
    std::array<HICON__, k_system_cursors.size()> system; // one handle per system cursor
    std::set<HCURSOR> made;                              // live made cursors
    // Only rises, so a number is not reused: after "made 1" is destroyed the next cursor is "made
    // 2".
    int made_count = 0;
    HCURSOR shown = nullptr; // SetCursor's cursor
    int show_count = 0;      // ShowCursor's count
    HICON main_icon = nullptr;
    // Kept apart from main_icon so that a failed decode, which leaves main_icon null, is not tried
    // again.
    bool main_icon_loaded = false;
};

// Not recursive, so backend calls are made after it is released; a backend that calls GetCursor
// from there would otherwise deadlock.
std::mutex g_cursor_lock;
CursorState& cursor_state_() {
    static CursorState* state = [] {
        auto* made = new CursorState(); // lives as long as the process
        for (std::size_t i = 0; i < k_system_cursors.size(); ++i) {
            made->system[i].kind = HICON__::Kind::system;
            made->system[i].system_id = k_system_cursors[i].id;
        }
        return made;
    }();
    return *state;
}

// What the backend shows now; call with the lock held.
HCURSOR visible_(const CursorState& state) {
    // The count starts at 0, so a cursor shows from the start. One ShowCursor(FALSE) makes it -1
    // and hides it, while state.shown keeps the handle for the next ShowCursor(TRUE).
    return state.show_count >= 0 ? state.shown : nullptr;
}

} // namespace

namespace detail {

std::string cursor_name(HCURSOR cursor) {
    if (!cursor)
        return "none";
    switch (cursor->kind) {
    case HICON__::Kind::system:
        for (const SystemCursor& known : k_system_cursors)
            if (known.id == cursor->system_id)
                return known.name;
        return "system";
    case HICON__::Kind::made:
        return "made " + std::to_string(cursor->number);
    case HICON__::Kind::icon:
        return "icon";
    }
    return "?";
}

} // namespace detail

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // A null name also passes as a number, 0, which matches no entry and ends in the error below.
    // No lock is needed: the static is initialised thread-safely and only an element's address is
    // taken.
    if (!instance && IS_INTRESOURCE(name)) {
        const auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
        CursorState& state = cursor_state_();
        for (std::size_t i = 0; i < k_system_cursors.size(); ++i)
            if (k_system_cursors[i].id == id)
                return &state.system[i];
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = nullptr;
    HCURSOR now = nullptr;
    {
        std::lock_guard guard(g_cursor_lock);
        CursorState& state = cursor_state_();
        previous = state.shown;
        state.shown = cursor;
        now = visible_(state);
    }
    backend().show_cursor(now);
    return previous;
}

HCURSOR GetCursor() {
    std::lock_guard guard(g_cursor_lock);
    return cursor_state_().shown;
}

int ShowCursor(BOOL show) {
    int count = 0;
    HCURSOR now = nullptr;
    {
        std::lock_guard guard(g_cursor_lock);
        CursorState& state = cursor_state_();
        state.show_count += show ? 1 : -1;
        count = state.show_count;
        now = visible_(state);
    }
    backend().show_cursor(now);
    return count;
}

HCURSOR CreateCursor(HINSTANCE, int hot_x, int hot_y, int width, int height, const void* and_plane,
                     const void* xor_plane) {
    // The limits also bound how much is read from the two planes below.
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || !and_plane || !xor_plane) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* cursor = new HICON__{};
    cursor->kind = HICON__::Kind::made;
    cursor->hot_x = hot_x;
    cursor->hot_y = hot_y;
    cursor->width = width;
    cursor->height = height;
    // Rows are rounded up to whole bytes: a width of 32 takes 4 bytes a row, 33 takes 5, so a
    // 32×32 plane is 128 bytes. Both planes must hold that many; they are copied, so the caller
    // keeps its own memory.
    const std::size_t bytes = static_cast<std::size_t>((width + 7) / 8) * height;
    cursor->and_plane.assign(static_cast<const BYTE*>(and_plane),
                             static_cast<const BYTE*>(and_plane) + bytes);
    cursor->xor_plane.assign(static_cast<const BYTE*>(xor_plane),
                             static_cast<const BYTE*>(xor_plane) + bytes);
    std::lock_guard guard(g_cursor_lock);
    CursorState& state = cursor_state_();
    cursor->number = ++state.made_count;
    state.made.insert(cursor);
    return cursor;
}

BOOL DestroyCursor(HCURSOR cursor) {
    bool was_shown = false;
    {
        std::lock_guard guard(g_cursor_lock);
        CursorState& state = cursor_state_();
        // Looks up the pointer value without reading through it, so null, system cursors, icons
        // and handles already destroyed are all refused here.
        if (!state.made.count(cursor)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        state.made.erase(cursor);
        // The shown cursor going leaves none shown rather than a dangling one.
        was_shown = state.shown == cursor;
        if (was_shown)
            state.shown = nullptr;
    }
    // The backend stops showing the cursor, then forgets it, and only then is the object deleted,
    // because backend_cursor inside it is the backend's to free.
    if (was_shown)
        backend().show_cursor(nullptr);
    backend().forget_cursor(cursor);
    delete cursor;
    return TRUE;
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    // The game's icon answers to its resource number as well as to its name.
    const bool main_icon =
        name && (IS_INTRESOURCE(name) ? reinterpret_cast<std::uintptr_t>(name) == k_main_icon_id
                                      : std::wcscmp(name, L"IDI_MAIN_ICON") == 0);
    // The test above asks IS_INTRESOURCE first because a numeric name is not a pointer that wcscmp
    // could read. The text comparison is case-sensitive.
    if (!main_icon) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard guard(g_cursor_lock);
    CursorState& state = cursor_state_();
    // Runs under the lock, so two threads cannot both decode the icon. Later calls return the same
    // handle, or fail again if the first decode gave null.
    if (!state.main_icon_loaded) {
        state.main_icon_loaded = true;
        state.main_icon = detail::decode_icon(detail::main_icon_bytes());
    }
    if (!state.main_icon)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return state.main_icon;
}

} // namespace win
