// The clipboard over the backend's UTF-8 text: the three text formats render one another, code
// page 1251 and 16-bit units both ways, only the opening thread may use it, and the blocks it
// hands out are its own.
#include "platform/backend/backend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/codepage.h"
#include "platform/core/global_memory.h"
#include "platform/core/last_error.h"
#include "platform/testing/HeldClipboard.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "Привет, ёж" in code page 1251 and in UTF-8.
const std::string k_cyrillic_1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6";
const std::string k_cyrillic_utf8 = "Привет, ёж";

// Copies the text and its terminator into a movable block, sized in bytes: "mine" takes 5, and the
// 16-bit "desk" takes (4 + 1) * 2 = 10. Once SetClipboardData accepts the block it belongs to the
// clipboard; until then the caller must free it.
template <typename Unit>
win::HGLOBAL block_of(const std::basic_string<Unit>& text) {
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, (text.size() + 1) * sizeof(Unit));
    std::memcpy(win::GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(Unit));
    win::GlobalUnlock(block);
    return block;
}

// The block's bytes as they are, terminator included.
std::string bytes_of(win::HANDLE data) {
    auto* block = static_cast<win::HGLOBAL>(data);
    const char* bytes = static_cast<const char*>(win::GlobalLock(block));
    // The length is passed explicitly because 16-bit text has zero bytes inside it, where a C
    // string would end.
    std::string out(bytes, win::GlobalSize(block));
    win::GlobalUnlock(block);
    return out;
}

// Lays the units out low byte first, as they lie in a CF_UNICODETEXT block, with a two-byte
// terminator: U+041F becomes 1F 04, then 00 00.
std::string utf16_bytes(const std::u16string& units) {
    std::string out;
    for (char16_t unit : units) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out + std::string(2, '\0');
}

// Runs one full session, since the machine gets the text only at the close. The block is the
// clipboard's afterwards, so callers build a new one for each call.
void put(win::UINT format, win::HGLOBAL block) {
    ASSERT_TRUE(win::OpenClipboard(nullptr));
    ASSERT_TRUE(win::EmptyClipboard());
    ASSERT_EQ(win::SetClipboardData(format, block), block);
    ASSERT_TRUE(win::CloseClipboard());
}

// Copies the bytes out before closing, while the clipboard's block is still valid. "(none)" marks
// a format that is not there; empty text would give its terminator instead.
std::string read(win::UINT format) {
    EXPECT_TRUE(win::OpenClipboard(nullptr));
    win::HANDLE data = win::GetClipboardData(format);
    std::string bytes = data ? bytes_of(data) : std::string("(none)");
    EXPECT_TRUE(win::CloseClipboard());
    return bytes;
}

// Asks the backend directly, past the clipboard functions. The result is dropped here, so a test
// that must tell missing text from empty text calls clipboard_text itself.
std::string machine_text() {
    std::string text;
    win::backend().clipboard_text(&text);
    return text;
}

TEST(Clipboard, EachTextFormatReachesTheMachineAsUtf8AndRendersTheOthers) {
    const std::string unicode = utf16_bytes(win::wide_to_utf16(win::utf8_to_wide(k_cyrillic_utf8)));
    const std::string narrow = k_cyrillic_1251 + std::string(1, '\0');
    // Holds a maker and not a block, because the clipboard takes over each block it accepts.
    struct Case {
        const char* what;
        win::UINT format;
        win::HGLOBAL (*make)();
    };
    const Case cases[] = {
        {"CF_TEXT", win::CF_TEXT, [] { return block_of(k_cyrillic_1251); }},
        {"CF_OEMTEXT", win::CF_OEMTEXT, [] { return block_of(k_cyrillic_1251); }},
        {"CF_UNICODETEXT", win::CF_UNICODETEXT,
         [] { return block_of(win::wide_to_utf16(win::utf8_to_wide(k_cyrillic_utf8))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Different text goes in first, so a put that did not reach the backend would show up as
        // "old".
        win::backend().set_clipboard_text("old");
        put(c.format, c.make());
        EXPECT_EQ(machine_text(), k_cyrillic_utf8);
        EXPECT_EQ(read(win::CF_TEXT), narrow);
        EXPECT_EQ(read(win::CF_OEMTEXT), narrow);
        EXPECT_EQ(read(win::CF_UNICODETEXT), unicode);
    }
    // What the machine holds reads back in every format; a character code page 1251 lacks
    // becomes '?' in the narrow ones only.
    win::backend().set_clipboard_text("日本");
    // Two characters give two question marks. The terminator is added as a char because a zero
    // written inside the literal would end the string there.
    EXPECT_EQ(read(win::CF_TEXT), std::string("??") + '\0');
    EXPECT_EQ(read(win::CF_UNICODETEXT), utf16_bytes(u"日本"));
}

TEST(Clipboard, SetDataIsReadBackWhileOpenAndEmptyingDropsTheMachinesText) {
    win::backend().set_clipboard_text("before");
    ASSERT_TRUE(win::OpenClipboard(nullptr));
    EXPECT_EQ(bytes_of(win::GetClipboardData(win::CF_TEXT)), std::string("before") + '\0');
    ASSERT_TRUE(win::EmptyClipboard());
    // Emptying hides the machine's text from this session at once, though the backend keeps
    // "before" until the close.
    EXPECT_EQ(win::GetClipboardData(win::CF_TEXT), nullptr);
    win::HGLOBAL block = block_of(std::string("mine"));
    EXPECT_EQ(win::SetClipboardData(win::CF_TEXT, block), block);
    // The format that was set gives back the very same handle; the 16-bit form on the next line is
    // rendered from it.
    EXPECT_EQ(win::GetClipboardData(win::CF_TEXT), block);
    EXPECT_EQ(bytes_of(win::GetClipboardData(win::CF_UNICODETEXT)), utf16_bytes(u"mine"));
    EXPECT_EQ(machine_text(), "before"); // the machine sees it at the close
    ASSERT_TRUE(win::CloseClipboard());
    EXPECT_EQ(machine_text(), "mine");
    // The clipboard freed the blocks it was given at the close.
    EXPECT_EQ(win::GlobalSize(block), 0u);

    // A session that empties and sets nothing still counts as a change: its close removes "mine"
    // from the machine, and the backend then reports no text at all.
    ASSERT_TRUE(win::OpenClipboard(nullptr));
    ASSERT_TRUE(win::EmptyClipboard());
    ASSERT_TRUE(win::CloseClipboard());
    std::string text;
    EXPECT_FALSE(win::backend().clipboard_text(&text));
    EXPECT_EQ(read(win::CF_TEXT), "(none)");
}

TEST(Clipboard, TheDesktopWindowOpensItLikeAnyWindow) {
    const win::HWND desktop = win::GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(win::GetDesktopWindow(), desktop);
    ASSERT_TRUE(win::OpenClipboard(desktop));
    win::EmptyClipboard();
    win::SetClipboardData(win::CF_UNICODETEXT, block_of(std::u16string(u"desk")));
    win::CloseClipboard();
    // A second session reads the text back, so it has survived the close that freed the block.
    ASSERT_TRUE(win::OpenClipboard(desktop));
    EXPECT_EQ(bytes_of(win::GetClipboardData(win::CF_UNICODETEXT)), utf16_bytes(u"desk"));
    win::CloseClipboard();
}

TEST(Clipboard, OnlyTheOpeningThreadUsesIt) {
    win::backend().set_clipboard_text("kept");
    {
        // The clipboard is held elsewhere for as long as this object lives. The inner braces end
        // that before the reads at the bottom, which need to open it.
        win::testing::HeldClipboard other;
        ASSERT_TRUE(other.held());
        win::SetLastError(0);
        EXPECT_FALSE(win::OpenClipboard(nullptr));
        EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
        // Not opened here: every call is refused and nothing changes.
        win::HGLOBAL block = block_of(std::string("lost"));
        EXPECT_FALSE(win::EmptyClipboard());
        EXPECT_EQ(win::GetLastError(), win::ERROR_CLIPBOARD_NOT_OPEN);
        EXPECT_EQ(win::SetClipboardData(win::CF_TEXT, block), nullptr);
        EXPECT_EQ(win::GetClipboardData(win::CF_TEXT), nullptr);
        EXPECT_FALSE(win::CloseClipboard());
        // The refused SetClipboardData did not take the block, so it is still the test's to free.
        win::GlobalFree(block);
    }
    EXPECT_EQ(machine_text(), "kept");
    EXPECT_EQ(read(win::CF_TEXT), std::string("kept") + '\0');
}

TEST(GlobalMemory, BlocksLockToTheirBytesAndStaleHandlesAreRefused) {
    // GHND asks for a movable block filled with zeros, which is why the OR of the three bytes
    // below must be 0.
    win::HGLOBAL block = win::GlobalAlloc(win::GHND, 3);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(win::GlobalSize(block), 3u);
    auto* bytes = static_cast<unsigned char*>(win::GlobalLock(block));
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2], 0);
    EXPECT_EQ(win::GlobalLock(block), bytes); // a second lock, same bytes
    // Two locks need two unlocks. The first answers true because one lock remains; the second
    // answers false with ERROR_SUCCESS, which means the count reached zero and not that the call
    // failed.
    EXPECT_TRUE(win::GlobalUnlock(block));
    EXPECT_FALSE(win::GlobalUnlock(block));
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
    // GlobalFree answers null when it worked and the handle itself when it did not, as the second
    // free below shows.
    EXPECT_EQ(win::GlobalFree(block), nullptr);
    EXPECT_EQ(win::GlobalLock(block), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
    EXPECT_EQ(win::GlobalFree(block), block);
    EXPECT_EQ(win::GlobalSize(block), 0u);
    // A block of no bytes is still a valid handle and locks to a pointer that is not null.
    win::HGLOBAL empty = win::GlobalAlloc(win::GMEM_MOVEABLE, 0);
    EXPECT_NE(win::GlobalLock(empty), nullptr);
    win::GlobalFree(empty);
}

TEST(Clipboard, GoesThroughSdlsClipboardOnTheOffscreenDriver) {
#if defined(__SANITIZE_ADDRESS__)
    // SDL's video driver keeps some memory until the process ends.
    __lsan::ScopedDisabler sdl_allocations;
#endif
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // The value is copied because setenv may make the pointer from getenv invalid; later the
    // pointer is only tested for null.
    const std::string saved = old ? old : "";
    // SDL reads the variable when its video starts, so it has to be set before the backend is
    // made.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        win::SdlBackend sdl;
        win::Backend* previous = win::use_backend(&sdl);
        put(win::CF_TEXT, block_of(k_cyrillic_1251));
        // SDL hands out an allocated string, so it is copied and then released with SDL_free.
        char* held = SDL_GetClipboardText();
        const std::string sdl_text = held ? held : "";
        SDL_free(held);
        SDL_SetClipboardText("Ёлка");
        const std::string pasted = read(win::CF_TEXT);
        sdl.close_window();
        // The former backend goes back while sdl is still alive, so the global pointer does not
        // outlast the object it names.
        win::use_backend(previous);
        EXPECT_EQ(sdl_text, k_cyrillic_utf8);
        // The four bytes are "Ёлка" in code page 1251, so text set through SDL alone comes back in
        // the narrow format.
        EXPECT_EQ(pasted, std::string("\xA8\xEB\xEA\xE0") + '\0');
    }
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

} // namespace
