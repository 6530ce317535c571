/*
 * Holds the arithmetic and drawing that loading drawers share: turning skin words into values,
 * keeping time, and painting the background and the two-font progress line. A timer chooses its
 * clock when constructed and measures everything from that moment. Its elapsed time yields both
 * the frame steps for animation and the share of the minimum time, which holds the shown
 * percentage back. The retrace functions work as a pair, the second taking what the first
 * returned.
 */
#include "gui/loading/loading_helpers.h"

#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/app/image_functions.h"
#include "lib/converters/enum_strings.h"

#include "framework/graphics/drawing/Graphics.h"
#include "lumo/config/ConfigValue.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/geometry/Rect.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/sys/clock.h"

#include <algorithm>
#include <iterator>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<int> g_loading_screen_width("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_loading_screen_height("screen/@ly", 768);

// A word's index is the value handed out, so the order must match the appear constants; the two
// tables below are likewise read by index.
const char* const k_appear_words[] = {"", "by_alpha", "left_to_right"};
const char* const k_play_time_words[] = {"play_time_constant", "play_while_loading"};
const char* const k_breaking_words[] = {"break_avail_any_time", "break_avail_after_one_cycle"};

// The clipped draws span the logical screen the drawers were laid out for.
constexpr int k_text_clip_width = 1024;
constexpr int k_text_clip_height = 768;

// The lookup's answer equal to count means the word is not in the table. Of the three appear words
// "left_to_right" gives 2, while an unlisted word gives 3 and is turned into the fallback.
int word_value_(const char* const* table, int count, const std::string& word, int otherwise) {
    const int value = lib::enum_from_string(table, count, word, false);
    return value == count ? otherwise : value;
}

// Queried once per process; 1000 when the counter has no frequency, so that its counts read as
// milliseconds.
std::uint64_t counter_frequency_() {
    static const std::uint64_t frequency = [] {
        win::LARGE_INTEGER value{};
        if (!win::QueryPerformanceFrequency(&value) || value.QuadPart <= 0)
            return std::uint64_t{1000};
        return static_cast<std::uint64_t>(value.QuadPart);
    }();
    return frequency;
}

} // namespace

int loading_appear_type(const std::string& word) {
    return word_value_(k_appear_words, static_cast<int>(std::size(k_appear_words)), word,
                       appear_none);
}

// An unlisted word counts as index 0, the constant play time.
bool loading_play_while_loading(const std::string& word) {
    return word_value_(k_play_time_words, static_cast<int>(std::size(k_play_time_words)), word,
                       0) == 1;
}

// Here the fallback is index 1, so breaking waits for a full cycle unless the word is
// "break_avail_any_time".
bool loading_breaking_after_cycle(const std::string& word) {
    return word_value_(k_breaking_words, static_cast<int>(std::size(k_breaking_words)), word, 1) ==
           1;
}

LoadingTimer::LoadingTimer() {
    // m_start is in the unit of the clock chosen here: demo milliseconds, counter ticks or
    // tick-count milliseconds. elapsed_ms must test the same flags in the same order, or it would
    // subtract unlike units.
    if (demo_in_step()) {
        m_demo = true;
        m_start = demo_update_ms();
        return;
    }
    win::LARGE_INTEGER now{};
    m_counter = win::QueryPerformanceCounter(&now) != 0;
    m_start = m_counter ? static_cast<std::uint64_t>(now.QuadPart) : win::GetTickCount();
}

std::uint64_t LoadingTimer::elapsed_ms() const {
    if (m_demo)
        return demo_update_ms() - m_start;
    // The tick count is 32 bits wide and wraps after about 49.7 days; subtracting as DWORD stays
    // right across one wrap. From 0xFFFFFF00 to 0x100 gives 512 ms.
    if (!m_counter)
        return static_cast<win::DWORD>(win::GetTickCount() - static_cast<win::DWORD>(m_start));
    win::LARGE_INTEGER now{};
    win::QueryPerformanceCounter(&now);
    // Split so that a long showing never overflows the multiplication.
    return elapsed_milliseconds(static_cast<std::uint64_t>(now.QuadPart) - m_start,
                                counter_frequency_());
}

// With a minimum of 4 seconds, 1000 ms gives not passed and 0.25, and 5000 ms gives passed and 1.
// A minimum of zero or less has passed at once with a full share, which also avoids dividing by
// zero.
LoadingTimer::MinimumTimeShare LoadingTimer::share_of(float minimum_seconds) const {
    const auto elapsed = static_cast<float>(elapsed_ms());
    const float minimum_ms = minimum_seconds * 1000.0f;
    return {elapsed >= minimum_ms, minimum_ms > 0 ? std::min(1.0f, elapsed / minimum_ms) : 1.0f};
}

LoadingTimer::Frame LoadingTimer::next_frame() {
    const std::uint64_t now = elapsed_ms();
    // The first frame gets a dt of 0, so the time between construction and the first draw does not
    // make the animations jump. A first call at 300 ms returns t 0.3 and dt 0; the next at 350 ms
    // returns 0.35 and 0.05.
    if (m_first_frame) {
        m_last_frame_ms = now;
        m_first_frame = false;
    }
    const float dt = static_cast<float>(now - m_last_frame_ms) / 1000.0f;
    m_last_frame_ms = now;
    return {static_cast<float>(now) / 1000.0f, dt};
}

void fill_loading_background(Lumo::Graphics& g) {
    const Lumo::Color saved = g.get_color();
    g.set_color(Lumo::Color(0, 0, 0));
    g.fill_rect(0, 0, g_loading_screen_width.value(), g_loading_screen_height.value());
    g.set_color(saved);
}

// The slower of the two decides: progress 0.8 with a time share of 0.5 shows 50. Truncation keeps
// 100 back until both reach 1, so 0.999 still shows 99.
int loading_percentage(float progress, float time_fraction) {
    return static_cast<int>(100.0f * std::min(progress, time_fraction));
}

// From 100 to 900 a progress of 0.25 gives 300. Progress is not clamped, so only values from 0 to
// 1 stay between the ends.
int loading_split_x(int x0, int x_max, float progress) {
    return static_cast<int>(static_cast<float>(x0) + static_cast<float>(x_max - x0) * progress);
}

std::wstring loading_value_text(int percent) {
    return lumo::skin().text_with_replacements("menu/loading_value",
                                               {{L"%value%", std::to_wstring(percent)}});
}

void draw_loading_progress_text(Lumo::Graphics& g, Lumo::Font* font0, Lumo::Font* font1, int x0,
                                int y0, int x_max, int split_x, const std::wstring& label,
                                const std::wstring& value) {
    const Lumo::Color white(255, 255, 255);
    // The two clips meet at split_x without overlapping: a split of 300 leaves 0 to 300 to font1
    // and 300 to 1024 to font0. Each text is drawn once through each clip from the same origin, so
    // letters line up across the split only when both fonts have equal widths.
    const Lumo::Rect right_part(split_x, 0, k_text_clip_width - split_x, k_text_clip_height);
    const Lumo::Rect left_part(0, 0, split_x, k_text_clip_height);
    const math::Point2<int> label_at(x0, y0);
    // Right-aligned to x_max by the width in font0, for both fonts.
    const math::Point2<int> value_at(x_max - font0->string_width(value), y0);
    draw_text_clipped(g, label, label_at, font0, white, right_part);
    draw_text_clipped(g, label, label_at, font1, white, left_part);
    draw_text_clipped(g, value, value_at, font0, white, right_part);
    draw_text_clipped(g, value, value_at, font1, white, left_part);
}

// The flags are read before they are overwritten. A second hold without a restore in between would
// save the held values and lose the real ones. Without an application the default flags are
// returned.
SavedRetraceFlags hold_retrace_waits_off() {
    SavedRetraceFlags saved;
    if (GameApp* game = app()) {
        saved = {game->m_wait_for_vsync, game->m_vsync_suppressed};
        game->m_wait_for_vsync = false;
        game->m_vsync_suppressed = true;
    }
    return saved;
}

void restore_retrace_waits(const SavedRetraceFlags& saved) {
    if (GameApp* game = app()) {
        // Writes back what was saved rather than fixed values, so waits that were already off stay
        // off.
        game->m_wait_for_vsync = saved.wait_for_vsync;
        game->m_vsync_suppressed = saved.vsync_suppressed;
    }
}

void LoadingProgressState::set(float progress, const LoadingTimer& timer, float minimum_seconds) {
    m_progress = progress;
    const LoadingTimer::MinimumTimeShare share = timer.share_of(minimum_seconds);
    // The passed state is only raised, whereas the fraction is worked out anew on each call and
    // can drop if a longer minimum is given.
    if (share.passed)
        m_minimum_time_passed = true;
    m_time_fraction = share.fraction;
}

int LoadingProgressState::percentage() const {
    return loading_percentage(m_progress, m_time_fraction);
}

} // namespace zorva::game::gui
