// The screen saver as SystemParametersInfoA reports it, and the last input's time that
// "user32.dll" gives by name.
#include "platform/core/last_error.h"
#include "platform/core/module.h"
#include "platform/sys/clock.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/screen_saver.h"
#include "platform/win32/user32_module.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

namespace {

// Every field starts at -1, so a query that reports success without writing its result fails the
// checks for 60 or for false.
struct Answers {
    int timeout = -1;
    win::BOOL active = -1;
    win::BOOL running = -1;
};

// Uses EXPECT rather than ASSERT because a fatal assertion needs a function returning void; a
// failed query still lets the others run.
Answers ask_() {
    Answers answers;
    EXPECT_TRUE(win::SystemParametersInfoA(win::SPI_GETSCREENSAVETIMEOUT, 0, &answers.timeout, 0));
    EXPECT_TRUE(win::SystemParametersInfoA(win::SPI_GETSCREENSAVEACTIVE, 0, &answers.active, 0));
    EXPECT_TRUE(win::SystemParametersInfoA(win::SPI_GETSCREENSAVERRUNNING, 0, &answers.running, 0));
    return answers;
}

class ScreenSaver : public ::testing::Test {
protected:
    // Both states outlive a test, and this runs even after a failed ASSERT, so the next test
    // starts from the defaults.
    void TearDown() override {
        win::set_screen_saver_state({});
        win::input::reset_input_state();
    }
};

TEST_F(ScreenSaver, IsNotActiveUnlessSetAndSettingRunningChangesNothing) {
    Answers answers = ask_();
    EXPECT_FALSE(answers.active);
    EXPECT_FALSE(answers.running);

    win::set_screen_saver_state({true, 60, false});
    answers = ask_();
    EXPECT_TRUE(answers.active);
    EXPECT_EQ(answers.timeout, 60);
    EXPECT_FALSE(answers.running);

    win::BOOL previous = 0;
    // The call succeeds, yet the next query still reports the saver as not running.
    EXPECT_TRUE(win::SystemParametersInfoA(win::SPI_SETSCREENSAVERRUNNING, 1, &previous, 0));
    EXPECT_FALSE(ask_().running);
    EXPECT_FALSE(win::SystemParametersInfoA(win::SPI_GETSCREENSAVEACTIVE, 0, nullptr, 0));

    // Starts zeroed, so a positive right edge shows that the work area was really written.
    win::RECT area{};
    EXPECT_TRUE(win::SystemParametersInfoA(win::SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_GT(area.right, 0);
}

TEST_F(ScreenSaver, TheLastInputTimeIsThatOfTheLastKeyOrMouseRecord) {
    win::HMODULE user32 = win::LoadLibraryA("user32.dll");
    ASSERT_NE(user32, nullptr);
    auto last_input = win::module_function<win::GetLastInputInfo_t>(
        win::GetProcAddress(user32, "GetLastInputInfo"));
    ASSERT_NE(last_input, nullptr);

    win::LASTINPUTINFO info;
    ASSERT_TRUE(last_input(&info));
    // The unsigned difference read as signed stays right when the tick counter wraps: input at 100
    // and now at 105 give -5, so the input is not in the future.
    EXPECT_LE(static_cast<std::int32_t>(info.dwTime - win::GetTickCount()), 0);

    // Focus changes are no input of the user's.
    struct Row {
        win::input::InputKind kind;
        win::DWORD time;
        win::DWORD expected;
    };
    // The order matters, as the rows share one input state: the focus loss at 200000 must leave
    // 123456 in place, and the wheel then moves it to 300000.
    for (const Row& row : {Row{win::input::InputKind::mouse_move, 123456, 123456},
                           Row{win::input::InputKind::focus_lost, 200000, 123456},
                           Row{win::input::InputKind::wheel, 300000, 300000}}) {
        win::input::InputRecord record;
        record.kind = row.kind;
        record.time = row.time;
        win::input::feed(nullptr, record);
        ASSERT_TRUE(last_input(&info));
        EXPECT_EQ(info.dwTime, row.expected) << row.time;
    }

    win::LASTINPUTINFO wrong;
    // The structure holds two 32-bit values, 8 bytes in all, so a size of 4 is refused.
    wrong.cbSize = 4;
    EXPECT_FALSE(last_input(&wrong));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
    win::FreeLibrary(user32);
}

} // namespace
