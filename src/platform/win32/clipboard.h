// The clipboard: one per process, opened by one thread at a time. Text goes to and comes from the
// machine's clipboard through the backend (SDL's UTF-8 clipboard; memory when headless): what a
// thread puts on it reaches the machine when it closes it, and a read renders the machine's text
// in the asked format. CF_TEXT and CF_OEMTEXT blocks hold code page 1251 text, CF_UNICODETEXT
// blocks 16-bit units, each ending in a zero.
#pragma once

#include "platform/core/global_memory.h"
#include "platform/core/types.h"

namespace win {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_UNICODETEXT = 13;

constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// FALSE with ERROR_ACCESS_DENIED while another thread has it open.
BOOL OpenClipboard(HWND owner);
// Drops every format; what is set afterwards replaces the machine's text at the close.
BOOL EmptyClipboard();
// The clipboard takes the block (null: nothing set, ERROR_INVALID_PARAMETER). A format other
// than the three text formats is kept until the close but reaches no other program.
HANDLE SetClipboardData(UINT format, HANDLE block);
// A block the clipboard keeps: valid until the clipboard is closed or emptied, never freed by
// the caller. Null when there is no text.
HANDLE GetClipboardData(UINT format);
BOOL CloseClipboard();

} // namespace win
