// The place and size of windows, as far as the display asks: client rectangle and origin, the
// window's styles, frame adjustment, moving, and the screen size. Windows have no frame: the
// window rectangle is the client rectangle on the screen.
#pragma once

#include "platform/core/types.h"

namespace win {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

struct WINDOWINFO {
    DWORD cbSize = sizeof(WINDOWINFO);
    RECT rcWindow;
    RECT rcClient;
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    DWORD dwWindowStatus = 0;
    UINT cxWindowBorders = 0;
    UINT cyWindowBorders = 0;
    WORD atomWindowType = 0;
    WORD wCreatorVersion = 0;
};

// A visible window of no class whose client area lies at (x, y) on the screen, for tools and
// tests that need only a place to present to.
HWND create_plain_window(int x, int y, int width, int height);
void destroy_plain_window(HWND window);

BOOL GetClientRect(HWND window, RECT* rect);
// On the screen, the frame included.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL GetWindowInfo(HWND window, WINDOWINFO* info);
// Windows without a frame style keep their rectangle.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
// The window rectangle's place and size; the client area is what the frame leaves of it.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Our windows keep no z-order, so SWP_NOZORDER is what every move does.
constexpr UINT SWP_NOZORDER = 0x0004;
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
// SM_CXSCREEN and SM_CYSCREEN: the desktop's size.
int GetSystemMetrics(int index);

constexpr UINT SPI_GETSCREENSAVETIMEOUT = 0x000E;
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_SETSCREENSAVERRUNNING = 0x0061;
constexpr UINT SPI_GETSCREENSAVERRUNNING = 0x0072;
// SPI_GETWORKAREA: the desktop without task bars, which here is the whole desktop.
// SPI_GETSCREENSAVETIMEOUT (seconds, an int), SPI_GETSCREENSAVEACTIVE and
// SPI_GETSCREENSAVERRUNNING (BOOLs): the screen saver of screen_saver.h.
// SPI_SETSCREENSAVERRUNNING is accepted and changes nothing.
BOOL SystemParametersInfoA(UINT action, UINT param, void* value, UINT update);

} // namespace win
