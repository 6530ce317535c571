// The application's clipboard: narrow code page 1251 text on the three text formats, kept out of
// demo playback, its reads part of a demo, and a clipboard held elsewhere left alone.
#include "framework/app/app_fixture.h"

#include "platform/backend/backend.h"
#include "platform/core/codepage.h"
#include "platform/core/global_memory.h"
#include "platform/testing/HeldClipboard.h"
#include "platform/win32/clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lumo_test::AppTest;
using lumo_test::TestApp;

// "Ёлка" in code page 1251 and in UTF-8.
const std::string k_tree_1251 = "\xA8\xEB\xEA\xE0";
const std::string k_tree_utf8 = "Ёлка";

std::string machine_text() {
    std::string text;
    win::backend().clipboard_text(&text);
    return text;
}

// The bytes of a format's block as the clipboard holds it now.
std::string block_bytes(win::UINT format) {
    std::string out = "(none)";
    if (!win::OpenClipboard(nullptr))
        return "(not open)";
    if (win::HANDLE data = win::GetClipboardData(format)) {
        auto* block = static_cast<win::HGLOBAL>(data);
        out.assign(static_cast<const char*>(win::GlobalLock(block)), win::GlobalSize(block));
        win::GlobalUnlock(block);
    }
    win::CloseClipboard();
    return out;
}

class ClipboardTest : public AppTest {};

TEST_F(ClipboardTest, CopiedTextIsOnEveryTextFormatAndReadsBack) {
    TestApp app;
    app.copy_to_clipboard(k_tree_1251);
    EXPECT_EQ(machine_text(), k_tree_utf8);
    EXPECT_EQ(block_bytes(win::CF_TEXT), k_tree_1251 + '\0');
    EXPECT_EQ(block_bytes(win::CF_OEMTEXT), k_tree_1251 + '\0');
    // U+0401 U+043B U+043A U+0430 as 16-bit little-endian units and their zero.
    EXPECT_EQ(block_bytes(win::CF_UNICODETEXT),
              std::string("\x01\x04\x3B\x04\x3A\x04\x30\x04\x00\x00", 10));
    EXPECT_EQ(app.get_clipboard(), k_tree_1251);
    win::backend().set_clipboard_text("from elsewhere");
    EXPECT_EQ(app.get_clipboard(), "from elsewhere");
    win::backend().set_clipboard_text("");
    EXPECT_EQ(app.get_clipboard(), "");
}

TEST_F(ClipboardTest, ReadsAreRecordedAndPlaybackNeitherReadsNorWrites) {
    TestApp recorder;
    recorder.m_recording_demo = true;
    win::backend().set_clipboard_text("recorded");
    EXPECT_EQ(recorder.get_clipboard(), "recorded");

    TestApp player;
    player.m_playing_demo = true;
    player.m_demo_buffer = recorder.m_demo_buffer;
    player.m_demo_buffer.seek_front();
    win::backend().set_clipboard_text("live");
    player.copy_to_clipboard("written in playback");
    EXPECT_EQ(machine_text(), "live");
    {
        // The read does not open the clipboard: one held elsewhere changes nothing.
        win::testing::HeldClipboard other;
        EXPECT_EQ(player.get_clipboard(), "recorded");
    }
    EXPECT_TRUE(player.m_demo_buffer.at_end());
}

TEST_F(ClipboardTest, AClipboardHeldElsewhereIsLeftAsItIsAndReadsEmpty) {
    TestApp app;
    win::backend().set_clipboard_text("theirs");
    win::testing::HeldClipboard other;
    ASSERT_TRUE(other.held());
    app.copy_to_clipboard("mine");
    EXPECT_EQ(app.get_clipboard(), "");
    EXPECT_EQ(machine_text(), "theirs");
}

} // namespace
