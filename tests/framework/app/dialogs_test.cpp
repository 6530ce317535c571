/*
 * Checks how the application keeps its dialogs and the system boxes around them: where a new
 * dialog is placed, how it is replaced, killed and deleted, and what message boxes, fatal errors
 * and opened addresses leave behind. The fixture builds its application without calling init, so a
 * test that needs a window or display calls init itself. Dialogs made through do_dialog raise the
 * fixture's counter when destroyed, which lets a test tell apart three separate steps: losing the
 * id, leaving the widget tree and being deleted.
 */
#include "framework/app/display_app_fixture.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/system_font.h"
#include "framework/widgets/widget_fixture.h"
#include "platform/win32/window.h"

#include <fstream>
#include <regex>

namespace {

using Lumo::Dialog;
using lumo_test::Events;

// Dialogs that say when they go.
class CountedDialog : public Dialog {
public:
    // The counter is borrowed and written to on destruction, so it has to outlive the dialog.
    CountedDialog(int id, bool modal, int* deleted)
        : Dialog(nullptr, nullptr, id, modal, L"Head", L"Some lines", L"", 2), m_deleted(deleted) {}
    ~CountedDialog() override { ++*m_deleted; }
    int* m_deleted;
};

class DialogApp : public lumo_test::TestApp {
public:
    // The texts and the last number given to do_dialog are dropped here; just the id and the modal
    // flag reach the dialog.
    Dialog* create_dialog(int id, bool modal, const std::wstring&, const std::wstring&,
                          const std::wstring&, int) override {
        return new CountedDialog(id, modal, m_deleted);
    }
    void on_modal_dialog_added() override { m_events.push_back("modal added"); }
    void on_modal_dialog_removed() override { m_events.push_back("modal removed"); }
    // Replaces the base behaviour with a count, so a test can compare the number before and after
    // a call.
    void update_cursor() override { ++m_cursor_updates; }

    int* m_deleted = nullptr; // the test's count of deleted dialogs
    int m_cursor_updates = 0;
};

class DialogRegistryTest : public lumo_test::DisplayAppTest {
protected:
    void SetUp() override {
        DisplayAppTest::SetUp();
        // Ignores the requested name, size and style, so dialogs can be laid out without a real
        // system font.
        Lumo::set_system_font_maker([](const std::wstring&, int, int, bool, bool,
                                       bool) -> Lumo::Font* { return new lumo_test::TestFont(); });
        m_app = std::make_unique<DialogApp>();
        // Has to be set before the first do_dialog, since a counted dialog increments through this
        // pointer when it dies.
        m_app->m_deleted = &m_deleted;
        m_app->m_width = 1024;
        m_app->m_height = 768;
    }
    // The application goes first, while the font maker and the counter its dialogs write to still
    // exist. The maker is set through a free function and would otherwise stay in place for later
    // tests.
    void TearDown() override {
        m_app.reset();
        Lumo::set_system_font_maker(nullptr);
        DisplayAppTest::TearDown();
    }
    Lumo::WidgetManager& widgets() { return *m_app->m_widget_manager; }

    int m_deleted = 0;
    std::unique_ptr<DialogApp> m_app;
};

TEST_F(DialogRegistryTest, TheApplicationOwnsItsWidgetManager) {
    ASSERT_NE(m_app->m_widget_manager, nullptr);
    EXPECT_EQ(m_app->m_widget_manager->m_app, m_app.get());
}

// With the 1024 × 768 of SetUp, the width is 1024 / 2 = 512, x is (1024 − 512) / 2 = 256 and y is
// 768 / 5 = 153.6, cut to 153. The height is whatever the dialog prefers at that width.
TEST_F(DialogRegistryTest, ADialogOfNoWidthIsCentredAtAFifthOfTheHeight) {
    Dialog* dialog = m_app->do_dialog(1, false, L"Head", L"Some lines", L"", 2);
    EXPECT_EQ(dialog->m_x, 256);
    EXPECT_EQ(dialog->m_y, 153);
    EXPECT_EQ(dialog->m_width, 512);
    EXPECT_EQ(dialog->m_height, dialog->get_preferred_height(512));
    EXPECT_EQ(m_app->get_dialog(1), dialog);
    EXPECT_EQ(m_app->get_dialog_count(), 1);
    EXPECT_TRUE(widgets().has_widget(dialog));
    EXPECT_TRUE(widgets().has_widget(dialog->m_yes_button));
    // A dialog that has a size keeps it.
    auto* sized = new CountedDialog(2, false, &m_deleted);
    // The size must be given before add_dialog, because a dialog that arrives without a width gets
    // the default place.
    sized->resize(10, 20, 300, 100);
    m_app->add_dialog(sized);
    EXPECT_EQ(sized->get_rect(), Lumo::Rect(10, 20, 300, 100));
    EXPECT_EQ(m_app->m_dialog_list.size(), 2u);
}

TEST_F(DialogRegistryTest, DoDialogWithAShownIdReplacesTheOldOne) {
    Dialog* old = m_app->do_dialog(3, false, L"", L"", L"", 2);
    ++m_app->m_update_app_depth; // killed inside a nested loop
    Dialog* replacement = m_app->do_dialog(3, false, L"", L"", L"", 2);
    // The old dialog is still allocated at this point, so the new one cannot have been given the
    // same address.
    EXPECT_NE(old, replacement);
    EXPECT_FALSE(widgets().has_widget(old));
    EXPECT_EQ(m_app->get_dialog(3), replacement);
    EXPECT_EQ(m_app->get_dialog_count(), 1);
    EXPECT_EQ(m_deleted, 0); // not while a loop below still runs
    // Back at the outer depth, process_safe_deletes may free what was killed inside the loop.
    --m_app->m_update_app_depth;
    m_app->process_safe_deletes();
    EXPECT_EQ(m_deleted, 1);
}

// Follows one dialog through two kills. The first flag of kill_dialog_ex takes the widget out of
// the tree, the second has it deleted, and the id is forgotten whichever flags are given.
TEST_F(DialogRegistryTest, KillingFixesTheResultAndMayLeaveTheWidget) {
    Dialog* dialog = m_app->do_dialog(4, false, L"", L"", L"", 2);
    // A negative result means no answer was given, and the kill turns it into 0; the 1000 set
    // further down is kept as it is.
    dialog->m_result = -1;
    EXPECT_TRUE(m_app->kill_dialog_ex(4, false, false));
    EXPECT_EQ(dialog->m_result, 0);
    EXPECT_TRUE(widgets().has_widget(dialog)); // neither flag: it stays in the tree
    EXPECT_EQ(m_app->get_dialog(4), nullptr);
    // The id is already gone, so the call reports false and leaves the widget alone, although it
    // is still in the tree.
    EXPECT_FALSE(m_app->kill_dialog_ex(4, true, true));
    EXPECT_FALSE(m_app->kill_dialog_by_id(99));
    dialog->m_result = 1000;
    m_app->add_dialog_with_id(4, dialog);
    EXPECT_TRUE(m_app->kill_dialog_ex(4, true, false));
    EXPECT_EQ(dialog->m_result, 1000);
    EXPECT_FALSE(widgets().has_widget(dialog));
    EXPECT_EQ(m_deleted, 0);
    // Removed but not deleted, the dialog belongs to the caller again. This is the first of the
    // two deletions counted at the end; the second is that of dialog 5.
    delete dialog;
    Dialog* another = m_app->do_dialog(5, false, L"", L"", L"", 2);
    EXPECT_TRUE(m_app->kill_dialog(another));
    m_app->process_safe_deletes();
    EXPECT_EQ(m_deleted, 2);
}

TEST_F(DialogRegistryTest, AModalDialogLeavesTheModalStackAsItWas) {
    // Compared with the depth found at the start, so the test does not depend on the stack being
    // empty.
    const std::size_t before = widgets().m_modal_stack.size();
    Dialog* dialog = m_app->do_dialog(6, true, L"", L"", L"", 2);
    EXPECT_EQ(widgets().m_modal_stack.size(), before + 1);
    EXPECT_EQ(widgets().m_base_modal_widget, dialog);
    EXPECT_TRUE(m_app->kill_dialog_by_id(6));
    EXPECT_EQ(widgets().m_modal_stack.size(), before);
    EXPECT_EQ(m_app->m_events, (Events{"modal added", "modal removed"}));
}

// Three dialogs in three states: 7 is killed but still waiting to be deleted, 8 is modal and
// shown, 9 was built by the test and handed over. The destructor deletes them all, even though the
// update depth is still raised.
TEST_F(DialogRegistryTest, TheDestructorRemovesAndDeletesTheDialogs) {
    m_app->do_dialog(7, false, L"", L"", L"", 1);
    m_app->do_dialog(8, true, L"", L"", L"", 0);
    m_app->add_dialog(new CountedDialog(9, false, &m_deleted));
    ++m_app->m_update_app_depth;
    m_app->kill_dialog_by_id(7); // waits for the loop's safe deletes
    EXPECT_EQ(m_deleted, 0);
    m_app.reset();
    EXPECT_EQ(m_deleted, 3);
}

// One scripted answer serves both boxes. Wide text reaches the box as Windows-1251 bytes: U+0414
// becomes C4 and U+0430 becomes E0. The fatal caption is "FATAL ERROR" until the string
// FATAL_ERROR is set, and then that string, converted the same way.
TEST_F(DialogRegistryTest, MessageBoxesTakeTheScriptedAnswer) {
    m_box_script->answer(win::IDNO);
    EXPECT_EQ(m_app->message_box("Quit?", "Question", win::MB_YESNO), win::IDNO);
    EXPECT_EQ(m_app->message_box_w(L"\u0414\u0430?", L"W", win::MB_YESNO), win::IDNO);
    m_app->popup_fatal_error("it broke");
    m_app->set_string("FATAL_ERROR", L"\u041E\u0448\u0438\u0431\u043A\u0430");
    m_app->popup_fatal_error_w(L"wide");
    std::vector<win::MessageBoxRequest> shown = boxes();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "Quit?");
    EXPECT_EQ(shown[0].owner, m_app->m_hwnd);
    EXPECT_EQ(shown[1].text, "\xC4\xE0?");
    EXPECT_EQ(shown[2].caption, "FATAL ERROR");
    EXPECT_EQ(shown[2].type, win::MB_ICONERROR);
    EXPECT_EQ(shown[3].caption, "\xCE\xF8\xE8\xE1\xEA\xE0");
}

// The log is emptied by the first line of a process: the test starts as a fresh process would,
// whichever tests of the program logged before it.
TEST_F(DialogRegistryTest, InScreenSaverModeBoxesAreLoggedAndAnswerOne) {
    Lumo::LumoAppBase::reset_screensaver_log();
    // Leftovers from an earlier run, which the first logged line has to wipe.
    m_sandbox->write_file(m_sandbox->current_folder() + "/ScrError.txt", "old content\n");
    m_app->m_screensaver_mode = true;
    EXPECT_EQ(m_app->message_box("first", "c", win::MB_YESNO), 1);
    EXPECT_EQ(m_app->message_box_w(L"second", L"c", win::MB_YESNO), 1);
    m_app->popup_fatal_error("third");
    EXPECT_TRUE(boxes().empty());
    std::string log = m_sandbox->read_file(m_sandbox->current_folder() + "/ScrError.txt");
    // regex_match must cover the whole file, so the test fails if any old content is left. A line
    // is the text, the time and a decimal number.
    EXPECT_TRUE(std::regex_match(log, std::regex("first \\d\\d:\\d\\d:\\d\\d \\d+\n"
                                                 "second \\d\\d:\\d\\d:\\d\\d \\d+\n"
                                                 "third \\d\\d:\\d\\d:\\d\\d \\d+\n")))
        << log;
}

TEST_F(DialogRegistryTest, AFatalBoxDuringShutdownShowsNothingButStillFlipsInFullScreen) {
    m_app->m_windowed = false;
    m_app->m_want_3d = false;
    m_app->init();
    ASSERT_FALSE(m_app->m_running_windowed);
    // Forgets the calls made by init, so that the single flip counted below comes from the popup.
    win::clear_ddraw_calls();
    m_app->m_shutdown = true;
    m_app->popup_fatal_error("late");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(win::ddraw_call_names("IDirectDraw::FlipToGDISurface").size(), 1u);
    EXPECT_FALSE(m_app->m_in_system_popup);
    // In a window nothing flips.
    m_app->m_running_windowed = true;
    win::clear_ddraw_calls();
    m_app->popup_fatal_error("windowed");
    EXPECT_TRUE(win::ddraw_call_names("IDirectDraw::FlipToGDISurface").empty());
}

TEST_F(DialogRegistryTest, BeginPopupMarksTheFullScreenPopupAndEndPopupForgetsInput) {
    m_app->m_running_windowed = false;
    m_app->begin_popup(); // no display: nothing to flip, nothing marked
    EXPECT_FALSE(m_app->m_in_system_popup);
    // Set by hand, since begin_popup marks nothing without a display; the lines that follow add
    // held keys, a held button and pending time for end_popup to clear.
    m_app->m_in_system_popup = true;
    m_app->m_pending_time = 150;
    m_app->m_ctrl_down = true;
    widgets().m_keys_down[65] = true;
    lumo_test::LogWidget held("held", nullptr, 0, 0, 100, 100);
    widgets().add_widget(&held);
    // The point lies inside the 100 × 100 widget, so that widget becomes the one holding the
    // mouse.
    widgets().mouse_down(10, 10, 1);
    ASSERT_NE(widgets().m_buttons_down, 0);
    m_app->end_popup();
    EXPECT_FALSE(m_app->m_in_system_popup);
    EXPECT_EQ(m_app->m_pending_time, 0);
    EXPECT_FALSE(m_app->m_ctrl_down);
    EXPECT_FALSE(widgets().m_keys_down[65]);
    EXPECT_EQ(widgets().m_held_buttons, 0);
    EXPECT_EQ(widgets().m_held_widget, nullptr);
    // The widget is a local, so it has to leave the manager before it goes out of scope.
    widgets().remove_widget(&held);
}

TEST_F(DialogRegistryTest, EnteringTheFatalErrorStateHidesTheWindow) {
    m_app->init();
    // Shown first, or the later check for a hidden window would pass without proving anything.
    win::ShowWindow(m_app->m_hwnd, win::SW_SHOW);
    ASSERT_TRUE(win::IsWindowVisible(m_app->m_hwnd));
    const int updates = m_app->m_cursor_updates;
    m_app->enter_fatal_error_state();
    EXPECT_FALSE(win::IsWindowVisible(m_app->m_hwnd));
    EXPECT_TRUE(m_app->m_fatal_error);
    EXPECT_EQ(m_app->get_music_volume(), 0);
    EXPECT_EQ(m_app->m_cursor_updates, updates + 1);
}

// Repeating the pending address succeeds without a second shell request, and its false does not
// take back the shutdown asked for by the first call. After a failure the address stays stored
// although nothing is pending.
TEST_F(DialogRegistryTest, OpenUrlAsksTheShellOncePerPendingAddress) {
    EXPECT_TRUE(m_app->open_url("http://example.invalid/a", true));
    EXPECT_TRUE(m_app->open_url("http://example.invalid/a", false));
    EXPECT_TRUE(m_app->m_url_open_pending);
    EXPECT_TRUE(m_app->m_shutdown_after_url);
    std::vector<win::ShellRequest> requests = m_shell_script->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, "open");
    EXPECT_EQ(requests[0].file, "http://example.invalid/a");
    EXPECT_EQ(requests[0].show, win::SW_SHOWNORMAL);
    // Another address replaces it; a failing shell clears the pending state.
    m_shell_script->answer(32);
    EXPECT_FALSE(m_app->open_url("http://example.invalid/b", false));
    EXPECT_FALSE(m_app->m_url_open_pending);
    EXPECT_EQ(m_app->m_pending_url, "http://example.invalid/b");
    EXPECT_EQ(m_shell_script->count(), 2u);
}

} // namespace
