#include "platform/win32/window_geometry.h"

#include "platform/ddraw/desktop.h"

#include <memory>
#include <mutex>
#include <set>

namespace win {

struct HWND__ {
    RECT client; // on the screen
};

namespace {

std::mutex g_windows_lock;
std::set<HWND> g_windows; // guarded by g_windows_lock

HWND__* find_(HWND window) {
    return g_windows.count(window) ? window : nullptr;
}

} // namespace

HWND create_plain_window(int x, int y, int width, int height) {
    auto* window = new HWND__{RECT{x, y, x + width, y + height}};
    std::lock_guard<std::mutex> guard(g_windows_lock);
    g_windows.insert(window);
    return window;
}

void destroy_plain_window(HWND window) {
    std::lock_guard<std::mutex> guard(g_windows_lock);
    if (g_windows.erase(window))
        delete window;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    std::lock_guard<std::mutex> guard(g_windows_lock);
    HWND__* record = find_(window);
    if (!record || !rect)
        return FALSE;
    *rect = RECT{0, 0, record->client.right - record->client.left,
                 record->client.bottom - record->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    std::lock_guard<std::mutex> guard(g_windows_lock);
    HWND__* record = find_(window);
    if (!record || !point)
        return FALSE;
    point->x += record->client.left;
    point->y += record->client.top;
    return TRUE;
}

BOOL GetWindowInfo(HWND window, WINDOWINFO* info) {
    std::lock_guard<std::mutex> guard(g_windows_lock);
    HWND__* record = find_(window);
    if (!record || !info)
        return FALSE;
    info->rcWindow = record->client;
    info->rcClient = record->client;
    info->dwStyle = 0;
    info->dwExStyle = 0;
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    return rect ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    std::lock_guard<std::mutex> guard(g_windows_lock);
    HWND__* record = find_(window);
    if (!record)
        return FALSE;
    record->client = RECT{x, y, x + width, y + height};
    return TRUE;
}

int GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN)
        return static_cast<int>(desktop().width);
    if (index == SM_CYSCREEN)
        return static_cast<int>(desktop().height);
    return 0;
}

} // namespace win
