// Message queues, one per thread from its first use to its end, and the pump: posting and sending,
// peeking and waiting, translating key-downs into characters, dispatching to window procedures,
// timers and the registered message numbers. Input from the backends arrives through the message
// synthesiser (input/InputRecord.h), which posts into these queues.
#pragma once

#include "platform/core/types.h"

namespace win {

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Posting to it reaches every top-level window of the process.
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0xFFFF));

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Posted messages come first, in order; then the quit request, then a due timer, as on Windows.
// An empty look on the headless backend's main thread advances the virtual clock by a
// millisecond; on the real backend the main thread's look first takes in the SDL events.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove);
BOOL PeekMessageW(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove);
// Waits for a message; FALSE for WM_QUIT.
BOOL GetMessageW(MSG* msg, HWND window, UINT filter_min, UINT filter_max);
void PostQuitMessage(int exit_code);

// Posts to the queue of the window's thread; FALSE (ERROR_INVALID_WINDOW_HANDLE) for a dead
// window or one whose thread has ended. A null window posts to the calling thread.
BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// FALSE (ERROR_INVALID_THREAD_ID) for a thread without a queue: one that never looked at its
// queue nor made a window, or one that has ended.
BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
// Calls the window's procedure now, on the calling thread, and answers its result (0 for a
// dead window).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// A key-down becomes WM_CHAR (WM_SYSCHAR under Alt) when the key makes a character, placed so
// the next look takes it; TRUE when the message was a key message.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

// WM_TIMER at most once per period and never more than one pending; a null window makes a
// thread timer whose number is chosen here. Times follow GetTickCount.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// The same text (without regard to case) gives the same number, from 0xC000 up.
UINT RegisterWindowMessageA(LPCSTR name);

namespace detail {

// A posted input message and the key whose state changes when it is taken from the queue.
void post_input(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int virtual_key,
                int generic_key, bool key_down);
// The window is gone: its posted messages and timers go too.
void forget_window_messages(HWND window);
// Makes the calling thread's queue now, as making a window does, so that others can post to it.
void ensure_thread_queue();
// GetKeyState's table for the calling thread.
bool retrieved_key_down(int virtual_key);
bool retrieved_key_toggled(int virtual_key);

} // namespace detail

} // namespace win
