// The application's clipboard: narrow text in, narrow text out.
#include "framework/app/LumoAppBase.h"

#include "platform/core/codepage.h"
#include "platform/core/global_memory.h"
#include "platform/win32/clipboard.h"

#include <cstring>
#include <string>

namespace Lumo {

namespace {

// A movable shared block holding the bytes.
win::HGLOBAL shared_block_(const void* bytes, std::size_t size) {
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_DDESHARE, size);
    if (!block)
        return nullptr;
    std::memcpy(win::GlobalLock(block), bytes, size);
    win::GlobalUnlock(block);
    return block;
}

void put_block_(win::UINT format, win::HGLOBAL block) {
    if (block && !win::SetClipboardData(format, block))
        win::GlobalFree(block);
}

} // namespace

void LumoAppBase::copy_to_clipboard(const std::string& text) {
    if (m_playing_demo)
        return;
    if (!win::OpenClipboard(m_hwnd))
        return;
    win::EmptyClipboard();
    for (win::UINT format : {win::CF_TEXT, win::CF_OEMTEXT})
        put_block_(format, shared_block_(text.c_str(), text.size() + 1));
    const int count =
        win::MultiByteToWideChar(win::CP_ACP, win::MB_PRECOMPOSED, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count > 0 ? count : 1), L'\0');
    if (count > 0)
        win::MultiByteToWideChar(win::CP_ACP, win::MB_PRECOMPOSED, text.c_str(), -1, wide.data(),
                                 count);
    // The wide form is 16-bit units on the clipboard; the converted text ends in its zero.
    const std::u16string units = win::wide_to_utf16(wide);
    put_block_(win::CF_UNICODETEXT, shared_block_(units.c_str(), units.size() * sizeof(char16_t)));
    win::CloseClipboard();
}

std::string LumoAppBase::get_clipboard() {
    std::string text;
    if (!m_playing_demo && win::OpenClipboard(m_hwnd)) {
        if (win::HANDLE data = win::GetClipboardData(win::CF_TEXT)) {
            auto* block = static_cast<win::HGLOBAL>(data);
            // Up to the terminator, and never past the block's end.
            if (const auto* bytes = static_cast<const char*>(win::GlobalLock(block))) {
                text.assign(bytes, strnlen(bytes, win::GlobalSize(block)));
                win::GlobalUnlock(block);
            }
        }
        win::CloseClipboard();
    }
    sync_demo_string(text);
    return text;
}

} // namespace Lumo
