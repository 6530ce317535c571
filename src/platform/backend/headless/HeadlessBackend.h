// The backend tests run on: no window, the virtual clock (platform/sys/virtual_clock.h), input
// scripted by the tests (platform/testing/ScriptedInput.h), frames kept readable by the desktop
// (presented_frame), message boxes and shell requests answered by the test's sinks
// (platform/testing/ScriptedAnswers.h), the registry in memory and an audio device that pulls mixed
// sound only as virtual time passes and keeps what it pulled.
#pragma once

#include "platform/backend/backend.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace win {

// Pulls, on the thread that moves the virtual clock, the frames that the time passed since the
// last pull is worth, and keeps them for tests.
class HeadlessAudioDevice : public AudioDevice {
public:
    ~HeadlessAudioDevice() override;
    bool open(Pull pull) override;
    void close() override;

    // Interleaved stereo samples pulled since the last take; the kept ones are handed over.
    std::vector<std::int16_t> take_samples();
    bool is_open();

private:
    void on_time_moved_(ULONGLONG now_ns);

    std::mutex m_lock; // guards what follows against the clock's thread
    Pull m_pull;
    ULONGLONG m_last_ns = 0;    // the virtual time of the last pull
    ULONGLONG m_elapsed_ns = 0; // virtual time passed since open
    ULONGLONG m_pulled = 0;     // frames pulled since open
    std::vector<std::int16_t> m_kept;
    std::vector<std::int16_t> m_pulling; // the listener's own: what one pull fills
};

class HeadlessBackend : public Backend {
public:
    ULONGLONG now_ns() override;
    void sleep(ULONGLONG nanoseconds) override;
    bool idle() override;
    // The virtual clock moves to the deadline; nothing arrives while no test runs.
    bool wait_for_event(ULONGLONG deadline_ns) override;
    // The main thread's waits end at their deadlines at once: nothing is kept waiting.
    void wake() override {}
    void spend(ULONGLONG nanoseconds) override;
    bool real_time() const override { return false; }

    void pump_events() override {}

    DisplayMode display_mode() override { return DisplayMode{}; }
    void present(const std::uint32_t*, std::int32_t, std::int32_t) override {}
    // The desktop keeps the frames for tests to read.
    bool present_filled(std::int32_t, std::int32_t, const FillRows&) override { return false; }
    // Nothing to show: the desktop keeps the frame readable where it lies.
    bool present_rows(const std::uint32_t*, std::ptrdiff_t, std::int32_t, std::int32_t) override {
        return true;
    }
    ULONGLONG next_refresh_ns() override { return 0; }

    bool open_window(HWND window) override;
    void window_text_changed(HWND window) override;
    void window_icon_changed(HWND window) override;
    void window_placed(HWND, const RECT&) override {}
    std::wstring window_title() override;

    // False without a sink: nobody is there to answer.
    bool show_message_box(const MessageBoxRequest& request, int* answer) override;
    // Starts nothing; without a sink the opener counts as started.
    int shell_open(const ShellRequest& request) override;

    // Recorded: "cursor IDC_HAND", "cursor made 1", "cursor none", "forget made 1", and
    // "icon 32x32" for a window opened with an icon or given one.
    void show_cursor(HCURSOR cursor) override;
    void forget_cursor(HCURSOR cursor) override;
    // The record since the last take; the taken lines are handed over.
    std::vector<std::string> take_cursor_log();

    // In memory.
    bool clipboard_text(std::string* text) override;
    void set_clipboard_text(const std::string& text) override;

    bool keeps_settings() const override { return false; }
    HeadlessAudioDevice& audio() override { return m_audio; }

private:
    static constexpr std::size_t k_cursor_log_limit = 4096;
    void record_cursor_(std::string line);

    std::mutex m_lock;
    std::wstring m_title;    // the text last given to a window, for when none is shown
    std::string m_clipboard; // UTF-8; empty means no text
    std::vector<std::string> m_cursor_log;
    HeadlessAudioDevice m_audio;
};

} // namespace win
