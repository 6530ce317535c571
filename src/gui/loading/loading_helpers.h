// What the loading drawers and screens share: the words of the drawers' skin entries, the timer
// their timelines run on, the percentage line whose glyphs change font where the progress stands,
// and the retrace waits a loading screen holds off while it is active. Each drawer keeps its own
// rules; only these pieces are common. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {
class Font;
class Graphics;
} // namespace Lumo

namespace zorva::game::gui {

// How an entry comes into view: "by_alpha", "left_to_right"; any other word, or none, is none.
enum LoadingAppearType { appear_none = 0, appear_by_alpha = 1, appear_left_to_right = 2 };
int loading_appear_type(const std::string& word);
// "play_while_loading" plays the entry until the minimum time; "play_time_constant" or any other
// word plays it for its own play time.
bool loading_play_while_loading(const std::string& word);
// Whether the entry's whole cycle must play before the loading may end: true unless
// "break_avail_any_time".
bool loading_breaking_after_cycle(const std::string& word);

// A drawer's clock: milliseconds since construction, on the performance counter, or on the tick
// count where the counter cannot be read; and the frames drawn on it.
class LoadingTimer {
public:
    struct MinimumTimeShare {
        bool passed = false; // the minimum time is over
        float fraction = 0;  // of the minimum time gone, 0 to 1; 1 for none
    };
    struct Frame {
        float t = 0;  // the timeline time, in seconds
        float dt = 0; // since the last frame; 0 for the first
    };

    LoadingTimer();

    std::uint64_t elapsed_ms() const;
    MinimumTimeShare share_of(float minimum_seconds) const;
    Frame next_frame();

private:
    bool m_counter = true; // false: the tick count
    bool m_demo = false;   // counts the demo's updates (demo_update_ms)
    std::uint64_t m_start = 0;
    bool m_first_frame = true;
    std::uint64_t m_last_frame_ms = 0;
};

// Where a drawer's loading stands: the loader's progress and the share of the minimum time gone,
// whose smaller one is the percentage shown.
class LoadingProgressState {
public:
    void set(float progress, const LoadingTimer& timer, float minimum_seconds);
    int percentage() const;

    float progress() const { return m_progress; }
    float time_fraction() const { return m_time_fraction; }
    bool minimum_time_passed() const { return m_minimum_time_passed; }

private:
    float m_progress = 0;
    float m_time_fraction = 0;          // of the minimum time, 0 to 1
    bool m_minimum_time_passed = false; // once true, stays true
};

// The whole logical screen (the configuration's "screen/@lx" by "screen/@ly") in black.
void fill_loading_background(Lumo::Graphics& g);
// The integer part of 100 × the smaller of the two.
int loading_percentage(float progress, float time_fraction);
// Where the percentage line changes font when no entry reveals itself from left to right.
int loading_split_x(int x0, int x_max, float progress);

// The language text "menu/loading_value" with "%value%" given the percentage.
std::wstring loading_value_text(int percent);

// The label at (x0, y0) and the value ending at x_max, each drawn twice in white: with font 0
// right of the split line and with font 1 left of it.
void draw_loading_progress_text(Lumo::Graphics& g, Lumo::Font* font0, Lumo::Font* font1, int x0,
                                int y0, int x_max, int split_x, const std::wstring& label,
                                const std::wstring& value);

// The framework's two retrace flags as a loading screen found them on activation.
struct SavedRetraceFlags {
    bool wait_for_vsync = false;
    bool vsync_suppressed = false;
};
// Saves the flags, then presenting a frame no longer waits for the display; nothing without an
// application.
SavedRetraceFlags hold_retrace_waits_off();
void restore_retrace_waits(const SavedRetraceFlags& saved);

} // namespace zorva::game::gui
