/*
 * Keeps one clipboard state for the process and ties it to the thread that opened it. The other
 * calls work only between that thread's OpenClipboard and CloseClipboard. Set blocks are stored as
 * they come, and a read in a text format that was not set is converted through UTF-8. The
 * machine's text is written once, at the close, and only if something was emptied or set.
 */
#include "platform/win32/clipboard.h"

#include "platform/backend/backend.h"
#include "platform/core/codepage.h"
#include "platform/core/last_error.h"
#include "platform/sys/thread.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace win {

namespace {

// Owns the blocks in both maps: they are freed when replaced, at EmptyClipboard or at the close.
struct ClipboardState {
    DWORD open_thread = 0;               // the thread that has it open; 0 while closed
    bool changed = false;                // emptied or set since it was opened
    std::map<UINT, HGLOBAL> set_blocks;  // what the opener put on it
    std::map<UINT, HGLOBAL> read_blocks; // renderings of the machine's text handed out
};

// Held for the length of one call only; between calls it is open_thread that keeps other threads
// out.
std::mutex g_clipboard_lock;
ClipboardState& clipboard_state_() {
    static ClipboardState* state = new ClipboardState(); // lives as long as the process
    return *state;
}

bool opened_here_(const ClipboardState& state) {
    if (state.open_thread != 0 && state.open_thread == GetCurrentThreadId())
        return true;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

void free_blocks_(std::map<UINT, HGLOBAL>& blocks) {
    for (auto& [format, block] : blocks)
        GlobalFree(block);
    blocks.clear();
}

// The text of a block up to its first zero unit (or its end).
template <typename Unit>
std::basic_string<Unit> block_text_(HGLOBAL block) {
    std::basic_string<Unit> text;
    const auto* units = static_cast<const Unit*>(GlobalLock(block));
    if (!units)
        return text;
    // The block's size bounds the scan, so text without a zero still ends; a 7-byte block counts
    // as 3 whole 16-bit units.
    const SIZE_T count = GlobalSize(block) / sizeof(Unit);
    for (SIZE_T i = 0; i < count && units[i] != 0; ++i)
        text.push_back(units[i]);
    GlobalUnlock(block);
    return text;
}

template <typename Unit>
HGLOBAL text_block_(const std::basic_string<Unit>& text) {
    // One unit more than the text, for the closing zero that c_str supplies: two 16-bit units take
    // 6 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(Unit));
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(Unit));
    GlobalUnlock(block);
    return block;
}

// The text the blocks hold, as the machine's clipboard takes it: the wide text first, as the
// richest form. False when no text format is set.
bool utf8_of_(const std::map<UINT, HGLOBAL>& blocks, std::string* utf8) {
    if (auto wide = blocks.find(CF_UNICODETEXT); wide != blocks.end()) {
        *utf8 = wide_to_utf8(utf16_to_wide(block_text_<char16_t>(wide->second)));
        return true;
    }
    for (UINT narrow : {CF_TEXT, CF_OEMTEXT}) {
        if (auto found = blocks.find(narrow); found != blocks.end()) {
            *utf8 = cp1251_to_utf8(block_text_<char>(found->second));
            return true;
        }
    }
    return false;
}

} // namespace

BOOL OpenClipboard(HWND) {
    std::lock_guard guard(g_clipboard_lock);
    ClipboardState& state = clipboard_state_();
    const DWORD self = GetCurrentThreadId();
    if (state.open_thread != 0 && state.open_thread != self) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Opening again from the same thread succeeds and keeps what was set; opens are not counted,
    // so one close ends them all.
    state.open_thread = self;
    return TRUE;
}

BOOL EmptyClipboard() {
    std::lock_guard guard(g_clipboard_lock);
    ClipboardState& state = clipboard_state_();
    if (!opened_here_(state))
        return FALSE;
    free_blocks_(state.set_blocks);
    free_blocks_(state.read_blocks);
    state.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
    std::lock_guard guard(g_clipboard_lock);
    ClipboardState& state = clipboard_state_();
    if (!opened_here_(state))
        return nullptr;
    // A refused block is not stored, so it stays the caller's to free.
    if (!block || GlobalSize(static_cast<HGLOBAL>(block)) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HGLOBAL& slot = state.set_blocks[format];
    // Setting the same block again must not free it, or the slot would keep a dead handle.
    if (slot && slot != block)
        GlobalFree(slot);
    slot = static_cast<HGLOBAL>(block);
    state.changed = true;
    return block;
}

HANDLE GetClipboardData(UINT format) {
    std::lock_guard guard(g_clipboard_lock);
    ClipboardState& state = clipboard_state_();
    if (!opened_here_(state))
        return nullptr;
    // A block set in this very format is returned as it is, whatever the format; only the text
    // formats can be rendered from another.
    if (auto set = state.set_blocks.find(format); set != state.set_blocks.end())
        return set->second;
    if (format != CF_TEXT && format != CF_OEMTEXT && format != CF_UNICODETEXT)
        return nullptr;
    // Once emptied here, the machine's text is gone: only what was set since renders.
    std::string utf8;
    if (state.changed ? !utf8_of_(state.set_blocks, &utf8) : !backend().clipboard_text(&utf8))
        return nullptr;
    HGLOBAL block = format == CF_UNICODETEXT ? text_block_(wide_to_utf16(utf8_to_wide(utf8)))
                                             : text_block_(utf8_to_cp1251(utf8));
    if (!block)
        return nullptr;
    HGLOBAL& slot = state.read_blocks[format];
    if (slot)
        GlobalFree(slot);
    slot = block;
    return block;
}

BOOL CloseClipboard() {
    std::lock_guard guard(g_clipboard_lock);
    ClipboardState& state = clipboard_state_();
    if (!opened_here_(state))
        return FALSE;
    if (state.changed) {
        std::string utf8;
        // With no text format set, utf8 stays empty, so emptying the clipboard and closing it
        // clears the machine's text too.
        utf8_of_(state.set_blocks, &utf8);
        backend().set_clipboard_text(utf8);
    }
    // Freed only now, because utf8_of_ above still reads the set blocks.
    free_blocks_(state.set_blocks);
    free_blocks_(state.read_blocks);
    state.changed = false;
    state.open_thread = 0;
    return TRUE;
}

} // namespace win
