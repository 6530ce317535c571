#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBox, TheReturnKeyPressesTheDefaultButton) {
    struct Row {
        win::UINT type;
        int answer;
    } rows[] = {{win::MB_OK, win::IDOK},
                {win::MB_OKCANCEL | win::MB_DEFBUTTON2, win::IDCANCEL},
                {win::MB_ABORTRETRYIGNORE | win::MB_DEFBUTTON2, win::IDRETRY},
                {win::MB_YESNO, win::IDYES},
                {win::MB_YESNO | win::MB_DEFBUTTON3, win::IDYES},
                {win::MB_CANCELTRYCONTINUE | win::MB_DEFBUTTON3, win::IDCONTINUE}};
    for (const Row& row : rows)
        EXPECT_EQ(win::message_box_layout(row.type).return_button, row.answer) << row.type;
}

TEST(MessageBox, SinkSeesNarrowTextsOfWideBoxes) {
    win::MessageBoxRequest seen;
    auto previous = win::set_message_box_sink([&](const win::MessageBoxRequest& request) {
        seen = request;
        return win::IDNO;
    });
    EXPECT_EQ(win::MessageBoxW(nullptr, L"\u0414\u0430?", L"Caption", win::MB_YESNO), win::IDNO);
    win::set_message_box_sink(std::move(previous));
    EXPECT_EQ(seen.text, "\xC4\xE0?");
    EXPECT_EQ(seen.caption, "Caption");
    EXPECT_EQ(seen.type, win::MB_YESNO);
}

TEST(MessageQueue, QuitComesAfterFilteredPeeksAndIsRemovedOnce) {
    win::MSG msg;
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
    win::PostQuitMessage(3);
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, win::WM_USER, win::WM_USER, win::PM_REMOVE));
    EXPECT_TRUE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE));
    EXPECT_TRUE(win::PeekMessageA(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
}

} // namespace
