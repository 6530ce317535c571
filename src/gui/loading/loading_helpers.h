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

// Milliseconds since construction, on the performance counter, or on the tick count where the
// counter cannot be read.
class LoadingTimer {
public:
    LoadingTimer();

    std::uint64_t elapsed_ms() const;
    // The timeline time.
    float seconds() const { return static_cast<float>(elapsed_ms()) / 1000.0f; }

private:
    bool m_counter = true; // false: the tick count
    std::uint64_t m_start = 0;
};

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
