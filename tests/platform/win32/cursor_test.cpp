// Cursors and the icon: the nine system cursors, made cursors from their planes, SetCursor and
// ShowCursor as the headless backend records them, ScreenToClient, and the built-in icon with the
// decoder of its file form.
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/last_error.h"
#include "platform/win32/cursor.h"
#include "platform/win32/cursor_object.h"
#include "platform/win32/icon_resources.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Returns the entries made since the last call and empties the log, so calling it and dropping the
// result is how a test starts afresh. The cast is unchecked and relies on headless_backend() being
// a HeadlessBackend.
Log cursor_log() {
    return static_cast<win::HeadlessBackend&>(win::headless_backend()).take_cursor_log();
}

// Starts and ends each test with no cursor set and an empty log, since both belong to the process
// and would carry over into the next test.
class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This comes before the log is emptied because setting no cursor is itself logged, as
        // "cursor none".
        win::SetCursor(nullptr);
        cursor_log();
    }
    void TearDown() override {
        win::SetCursor(nullptr);
        cursor_log();
    }
};

TEST_F(CursorTest, TheNineSystemCursorsKeepOneHandleEachAndNothingElseLoads) {
    const win::LPCWSTR names[] = {win::IDC_ARROW,    win::IDC_IBEAM,    win::IDC_WAIT,
                                  win::IDC_SIZENWSE, win::IDC_SIZENESW, win::IDC_SIZEWE,
                                  win::IDC_SIZENS,   win::IDC_SIZEALL,  win::IDC_HAND};
    // Runs parallel to names: entry i is the text the backend logs for cursor i, so both lists
    // must keep the same order.
    const char* shown[] = {"IDC_ARROW",    "IDC_IBEAM",    "IDC_WAIT",
                           "IDC_SIZENWSE", "IDC_SIZENESW", "IDC_SIZEWE",
                           "IDC_SIZENS",   "IDC_SIZEALL",  "IDC_HAND"};
    // A set drops duplicates, so nine entries at the end prove that no two names share a handle.
    std::set<win::HCURSOR> handles;
    Log expected;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        win::HCURSOR cursor = win::LoadCursorW(nullptr, names[i]);
        ASSERT_NE(cursor, nullptr) << shown[i];
        EXPECT_EQ(win::LoadCursorW(nullptr, names[i]), cursor);
        handles.insert(cursor);
        win::SetCursor(cursor);
        expected.push_back(std::string("cursor ") + shown[i]);
    }
    EXPECT_EQ(handles.size(), 9u);
    EXPECT_EQ(cursor_log(), expected);
    // The cross is not one the system asks for; an instance's own cursors are not there either.
    EXPECT_EQ(win::LoadCursorW(nullptr, win::MAKEINTRESOURCEW(32515)), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(win::LoadCursorW(nullptr, L"HAND"), nullptr);
    // Even a system cursor's name finds nothing when the instance is not null.
    EXPECT_EQ(win::LoadCursorW(reinterpret_cast<win::HINSTANCE>(1), win::IDC_ARROW), nullptr);
}

TEST_F(CursorTest, SetCursorAnswersThePreviousAndShowCursorCountsAsItShows) {
    win::HCURSOR hand = win::LoadCursorW(nullptr, win::IDC_HAND);
    win::HCURSOR arrow = win::LoadCursorW(nullptr, win::IDC_ARROW);
    // SetUp left no cursor, so the first answer is null; after that each call answers the cursor
    // set before it.
    EXPECT_EQ(win::SetCursor(hand), nullptr);
    EXPECT_EQ(win::SetCursor(arrow), hand);
    // The count starts at 0 and the cursor shows while it is not negative. Two hides bring it to
    // -2, so the first show, at -1, still shows nothing and only the second brings the cursor
    // back.
    EXPECT_EQ(win::ShowCursor(win::FALSE), -1);
    EXPECT_EQ(win::ShowCursor(win::FALSE), -2);
    EXPECT_EQ(win::SetCursor(hand), arrow); // kept, not shown
    EXPECT_EQ(win::ShowCursor(win::TRUE), -1);
    EXPECT_EQ(win::ShowCursor(win::TRUE), 0);
    EXPECT_EQ(win::SetCursor(nullptr), hand);
    // One entry for each of the eight calls: hand, arrow, two hides, the hand set while hidden,
    // the show that only reaches -1, the show that reaches 0 and so brings up the hand, and the
    // final null.
    EXPECT_EQ(cursor_log(),
              (Log{"cursor IDC_HAND", "cursor IDC_ARROW", "cursor none", "cursor none",
                   "cursor none", "cursor none", "cursor IDC_HAND", "cursor none"}));
}

TEST_F(CursorTest, MadeCursorsKeepTheirPlanesAndGoWhenDestroyed) {
    // One bit for each pixel: 32 * 32 / 8 = 128 bytes. A set AND bit with a clear XOR bit leaves
    // the screen as it is, so the cursor starts fully transparent.
    std::vector<win::BYTE> and_plane(128, 0xFF);
    std::vector<win::BYTE> xor_plane(128, 0x00);
    // The highest bit of a byte is its leftmost pixel; 0x7F clears that one alone, and clear bits
    // in both planes give black.
    and_plane[0] = 0x7F; // the top-left pixel black
    win::HCURSOR first =
        win::CreateCursor(nullptr, 11, 4, 32, 32, and_plane.data(), xor_plane.data());
    win::HCURSOR second =
        win::CreateCursor(nullptr, 15, 10, 32, 32, and_plane.data(), xor_plane.data());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->hot_x, 11);
    EXPECT_EQ(first->hot_y, 4);
    EXPECT_EQ(first->and_plane, and_plane);
    EXPECT_EQ(first->xor_plane, xor_plane);
    // Both names are taken now because the handles are gone by the time the log is compared.
    const std::string first_name = win::detail::cursor_name(first);
    const std::string name = win::detail::cursor_name(second);
    // The two cursors have the same planes, yet each needs its own name so that the backend can
    // forget one and keep the other.
    EXPECT_NE(first_name, name);
    win::SetCursor(second);
    // This cursor is not the shown one, so its going logs only the "forget" entry and leaves the
    // shown cursor alone.
    EXPECT_TRUE(win::DestroyCursor(first));
    // The shown cursor going leaves none shown.
    EXPECT_TRUE(win::DestroyCursor(second));
    EXPECT_EQ(win::SetCursor(nullptr), nullptr);
    // Destroying the shown cursor logs "cursor none" before its "forget", so the backend stops
    // showing it before dropping it. The last entry comes from the SetCursor call just above.
    EXPECT_EQ(cursor_log(), (Log{"cursor " + name, "forget " + first_name, "cursor none",
                                 "forget " + name, "cursor none"}));
    // Only made cursors, and each once.
    EXPECT_FALSE(win::DestroyCursor(win::LoadCursorW(nullptr, win::IDC_ARROW)));
    EXPECT_EQ(win::LoadCursorW(nullptr, win::IDC_ARROW)->kind, win::HICON__::Kind::system);
    // A width of zero and a missing plane are both refused with null.
    EXPECT_EQ(win::CreateCursor(nullptr, 0, 0, 0, 32, and_plane.data(), xor_plane.data()), nullptr);
    EXPECT_EQ(win::CreateCursor(nullptr, 0, 0, 32, 32, nullptr, xor_plane.data()), nullptr);
}

TEST(WindowGeometry, ScreenToClientUndoesClientToScreen) {
    win::HWND window = win::create_plain_window(100, 50, 64, 48);
    win::POINT point{130, 40};
    ASSERT_TRUE(win::ScreenToClient(window, &point));
    // The window stands at (100, 50), so 130 - 100 = 30 and 40 - 50 = -10. A point outside the
    // window is converted all the same and may be negative.
    EXPECT_EQ(point.x, 30);
    EXPECT_EQ(point.y, -10);
    ASSERT_TRUE(win::ClientToScreen(window, &point));
    EXPECT_EQ(point.x, 130);
    EXPECT_EQ(point.y, 40);
    win::destroy_plain_window(window);
    // The window is gone, so the call is refused.
    EXPECT_FALSE(win::ScreenToClient(window, &point));
}

// A BMP of 32-bit pixels, 40-byte header; height negative for rows top first.
std::string bmp(int width, int height, const std::vector<std::uint32_t>& stored) {
    std::string out = "BM";
    // Appends the low bytes of the value, lowest first: 54 in four bytes is 36 00 00 00 in hex.
    auto le = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // The size of the whole file: 14 bytes of file header, 40 of bitmap header and four for each
    // pixel, so 70 for four pixels. The offset of the pixels, written two lines down, is the same
    // 54.
    le(static_cast<std::uint32_t>(54 + stored.size() * 4), 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(static_cast<std::uint32_t>(width), 4);
    // A negative height goes through as its two's complement, so -2 is stored as 0xFFFFFFFE and
    // reads back as -2 when taken as signed.
    le(static_cast<std::uint32_t>(height), 4);
    // One plane, 32 bits for each pixel and no compression; the image size follows, and the four
    // zeros are the resolution and palette fields.
    le(1, 2);
    le(32, 2);
    le(0, 4);
    le(static_cast<std::uint32_t>(stored.size() * 4), 4);
    le(0, 4);
    le(0, 4);
    le(0, 4);
    le(0, 4);
    for (std::uint32_t pixel : stored)
        le(pixel, 4);
    return out;
}

TEST(Icons, TheDecoderReadsBothRowOrdersAndRefusesWhatIsNotAnIcon) {
    // The pixels in the order the file holds them; each differs from the rest, so a swapped row or
    // column would show.
    const std::vector<std::uint32_t> stored{0xFF000001, 0xFF000002, 0x80000003, 0x00000004};
    struct Order {
        int height;
        std::vector<std::uint32_t> pixels; // rows top first
    };
    // With height 2 the file's first row is the bottom one, so the last stored pair comes out on
    // top. With -2 the rows are already top first and stay as they are.
    for (const Order& order : {Order{2, {0x80000003, 0x00000004, 0xFF000001, 0xFF000002}},
                               Order{-2, {0xFF000001, 0xFF000002, 0x80000003, 0x00000004}}}) {
        win::HICON icon = win::detail::decode_icon(bmp(2, order.height, stored));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width, 2);
        // The sign of the height only tells the row order; the icon's own height is 2 either way.
        EXPECT_EQ(icon->height, 2);
        EXPECT_EQ(icon->pixels, order.pixels);
        // decode_icon hands the icon over to the caller, who deletes it.
        delete icon;
    }
    const std::string good = bmp(2, 2, stored);
    // Works on a copy, so each broken case differs from the good file in a single byte.
    auto changed = [&good](std::size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Broken {
        const char* what;
        std::string bytes;
    };
    // The changed bytes are header fields: 0 the signature, 28 the bits for each pixel, 30 the
    // compression, 18 the width and 10 the offset of the pixels. An offset of 100 lies beyond the
    // 70-byte file. The 257-wide bitmap has all its pixels, so only its width can be the reason
    // for refusing it.
    const Broken broken[] = {
        {"empty", ""},
        {"header cut", good.substr(0, 40)},
        {"pixels cut", good.substr(0, good.size() - 1)},
        {"not a bitmap", changed(0, 'X')},
        {"24 bits", changed(28, 24)},
        {"compressed", changed(30, 1)},
        {"no width", changed(18, 0)},
        {"too wide", bmp(257, 1, std::vector<std::uint32_t>(257))},
        {"pixels past the end", changed(10, 100)},
    };
    for (const Broken& b : broken)
        EXPECT_EQ(win::detail::decode_icon(b.bytes), nullptr) << b.what;
}

TEST(Icons, TheMainIconIsBuiltInAndOthersAreMissing) {
    win::HICON icon = win::LoadIconW(nullptr, L"IDI_MAIN_ICON");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(win::LoadIconW(nullptr, L"IDI_MAIN_ICON"), icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    // Round: transparent corners, an opaque middle.
    EXPECT_EQ(icon->pixels[0] >> 24, 0u);
    // Row 16, column 16 is pixel 528 of the 32 by 32 icon; the top byte of a pixel is its alpha.
    EXPECT_EQ(icon->pixels[16 * 32 + 16] >> 24, 0xFFu);
    EXPECT_EQ(win::LoadIconW(nullptr, L"IDI_OTHER"), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(win::LoadIconW(nullptr, win::MAKEINTRESOURCEW(32512)), nullptr);
    // The resource number names the same icon.
    EXPECT_EQ(win::LoadIconW(nullptr, win::MAKEINTRESOURCEW(win::k_main_icon_id)), icon);
}

win::LRESULT plain_procedure(win::HWND window, win::UINT message, win::WPARAM wparam,
                             win::LPARAM lparam) {
    return win::DefWindowProcW(window, message, wparam, lparam);
}

TEST(Icons, AWindowOfAClassWithAnIconOpensWithIt) {
    win::WNDCLASSEXW with_icon;
    with_icon.lpfnWndProc = plain_procedure;
    with_icon.lpszClassName = L"IconTestWindow";
    with_icon.hIcon = win::LoadIconW(nullptr, L"IDI_MAIN_ICON");
    ASSERT_TRUE(win::RegisterClassExW(&with_icon));
    // Drops what came before, so the comparison below sees only what opening the window logs.
    cursor_log();
    win::HWND window = win::CreateWindowExW(0, L"IconTestWindow", L"", 0, 0, 0, 10, 10, nullptr,
                                            nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(cursor_log(), Log{"icon 32x32"});
    win::DestroyWindow(window);
    // The window is destroyed first because a class cannot be unregistered while a window of it
    // exists.
    win::UnregisterClassW(L"IconTestWindow", nullptr);
}

// The icon set on an open window's class reaches the shown window, and later windows of the
// class open with it.
TEST(Icons, ASetClassIconReachesTheOpenWindowAndLaterOnes) {
    win::WNDCLASSEXW plain;
    plain.lpfnWndProc = plain_procedure;
    plain.lpszClassName = L"ClassIconTestWindow";
    ASSERT_TRUE(win::RegisterClassExW(&plain));
    win::HWND window = win::CreateWindowExW(0, L"ClassIconTestWindow", L"", 0, 0, 0, 10, 10,
                                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    cursor_log();
    win::HICON icon = win::LoadIconW(nullptr, win::MAKEINTRESOURCEW(win::k_main_icon_id));
    ASSERT_NE(icon, nullptr);
    const auto value = reinterpret_cast<win::LONG_PTR>(icon);
    // The call answers the value it replaces, here 0 because the class had no icon. A failed call
    // answers 0 as well, so the log entry is what proves that this one worked.
    EXPECT_EQ(win::SetClassLongPtrW(window, win::GCLP_HICON, value), 0u);
    EXPECT_EQ(cursor_log(), Log{"icon 32x32"});
    EXPECT_EQ(win::SetClassLongPtrW(window, win::GCLP_HICONSM, value), 0u);
    EXPECT_EQ(cursor_log(), Log{}); // the small icon is the title bar's, not the shown one
    // Setting the same icon again answers the one set earlier, now that the class has one.
    EXPECT_EQ(win::SetClassLongPtrW(window, win::GCLP_HICON, value),
              reinterpret_cast<win::ULONG_PTR>(icon));
    cursor_log();
    win::WNDCLASSEXW info;
    // Reading the class back shows that both icons were stored in the class itself and not just
    // passed on to the open window.
    ASSERT_TRUE(win::GetClassInfoExW(nullptr, L"ClassIconTestWindow", &info));
    EXPECT_EQ(info.hIcon, icon);
    EXPECT_EQ(info.hIconSm, icon);
    win::HWND later = win::CreateWindowExW(0, L"ClassIconTestWindow", L"", 0, 0, 0, 10, 10, nullptr,
                                           nullptr, nullptr, nullptr);
    EXPECT_EQ(cursor_log(), Log{"icon 32x32"});

    // An index the call does not take and a null window both answer 0, so the last error is what
    // tells them apart.
    EXPECT_EQ(win::SetClassLongPtrW(window, -12, value), 0u);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_INDEX);
    EXPECT_EQ(win::SetClassLongPtrW(nullptr, win::GCLP_HICON, value), 0u);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_WINDOW_HANDLE);
    // Both windows have to go before their class can be unregistered.
    win::DestroyWindow(later);
    win::DestroyWindow(window);
    win::UnregisterClassW(L"ClassIconTestWindow", nullptr);
}

} // namespace
