/*
 * Plays numbered skin entries, each a picture or a rendered text, on one shared timeline and draws
 * a two-font percentage line over them. The constructor reads the entries first and then fixes the
 * minimum time, because that time decides how long some of them last. From then on each draw takes
 * one timer frame, starts and advances the spots, and paints them by level. The split position
 * passes by reference through the entry drawing, where a left-to-right reveal moves it, and the
 * text drawn last uses the result. The percentage changes only through set_progress, apart from
 * the timeline.
 */
#include "gui/loading/VeilworkLoading.h"

#include "gui/app/image_functions.h"
#include "lib/drawing/image_helpers.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/AnimationData.h"
#include "lumo/spots/AnimationSpot.h"

#include <algorithm>
#include <map>

namespace zorva::game::gui {

namespace {

const char* const k_veilwork_group = "VeilworkLoading";
const char* const k_veilwork_files = "data/Gui/Screens/Loading/animation";
const char* const k_veilwork_font0 = "VeilworkLoading/loading_progress_text_font0";
const char* const k_veilwork_font1 = "VeilworkLoading/loading_progress_text_font1";

int alpha_of_(float fraction) {
    // Clamping comes first, so a time just past a phase's end cannot leave 0 to 255; the cast
    // truncates, so 0.5 gives 127.
    return static_cast<int>(255.0f * std::clamp(fraction, 0.0f, 1.0f));
}

} // namespace

VeilworkLoading::VeilworkLoading(const std::string& skin_path) : m_skin_path(skin_path) {
    lumo::skin_common().load_resources(k_veilwork_group);
    load_entries_();
    // The default is the end of the longest entry: start 1, appear 0.5, play 2 and fade 0.5 make 4
    // seconds. An entry that plays while loading still has a play time of 0 here.
    float default_minimum = 0;
    for (const Entry& entry : m_entries)
        default_minimum = std::max(default_minimum, entry.start_time + entry.appear_time +
                                                        entry.play_time + entry.alpha_dec_time);
    // Goes through the setter, after the entries are loaded, because the setter also stretches the
    // entries tied to the minimum time.
    set_minimum_time(
        lumo::skin().float_value_or_default(m_skin_path, "loading_time_min", default_minimum));
    // The first entry's spot is reset here; the flag keeps the start test in draw from resetting
    // it again.
    if (!m_entries.empty() && m_entries.front().spot->has_animation()) {
        m_entries.front().spot->reset();
        m_entries.front().started = true;
    }
}

VeilworkLoading::~VeilworkLoading() {
    lumo::skin_common().unload_resources(k_veilwork_group);
}

void VeilworkLoading::load_entries_() {
    lumo::Skin& skin = lumo::skin();
    // The first number without a "position" ends the list, so entries must be numbered without
    // gaps: with 0, 1 and 3 present, 3 is never read.
    for (int n = 0;; ++n) {
        const std::string number = std::to_string(n);
        const std::string node = m_skin_path + "/animation" + number;
        if (!skin.attribute_exist(node, "position"))
            break;
        // Added before the picture is known, so an entry's index stays equal to its number even
        // when its picture is missing. The reference holds only until the next turn, as growing
        // the vector may move the entries.
        Entry& entry = m_entries.emplace_back();
        entry.spot = std::make_shared<lumo::AnimationSpot>();
        std::shared_ptr<Lumo::Image> picture;
        if (skin.text_exist(node)) {
            std::shared_ptr<Lumo::MemoryImage> text =
                make_text_image(skin.font_at(node + "/font"), skin.text(node), skin.color(node));
            // Each rendered text is kept under its own entry's path: under one shared empty path
            // a second text would drop the first while its spot still shows it.
            text->m_file_path = node;
            m_images.add_image(text);
            picture = text;
        } else {
            picture = m_images.load_image(k_veilwork_files + number);
        }
        // The entry keeps its default times and an empty spot, which the drawing passes over.
        if (!picture)
            continue;
        if (skin.attribute_exist(node, "num_rows"))
            lib::set_image_rows(picture.get(), skin.int_value(node, "num_rows"));
        lumo::AnimationSpot& spot = *entry.spot;
        // The spot gets a bare pointer; m_images is declared before m_entries and so is destroyed
        // after it.
        spot.set_animation(picture.get());
        // Provisional: replaced below for a constant play time, or by set_minimum_time for an
        // entry that plays while loading.
        spot.set_play_time(1.0f);
        // What a stopped spot shows is decided in draw_entry_: its last frame, a fade or nothing.
        spot.set_hide_when_stopped(false);
        spot.set_position(skin.position(node));
        spot.set_loop(skin.bool_value(node, "looped", false));
        entry.level = skin.int_value(node, "level");
        entry.start_time = skin.float_value(node, "start_time");
        entry.alpha_dec_time = skin.float_value_or_default(node, "alpha_dec_time", 0);
        entry.appear_time = skin.float_value_or_default(node, "appear_time", 0);
        entry.hide_at_end = skin.bool_value(node, "hide_at_end", true);
        entry.appear_type = loading_appear_type(skin.string_value(node, "appear_type", ""));
        entry.play_while_loading =
            loading_play_while_loading(skin.string_value(node, "play_time_type", ""));
        if (!entry.play_while_loading) {
            entry.play_time = skin.float_value_or_default(node, "play_time", 1.0f);
            spot.set_play_time(entry.play_time);
        }
    }
}

void VeilworkLoading::set_progress(float progress) {
    m_progress = progress;
    const LoadingTimer::MinimumTimeShare share = m_timer.share_of(m_minimum_time);
    // Only raised here, so a longer minimum set later lowers the fraction but does not take the
    // passed state back.
    if (share.passed)
        m_minimum_time_passed = true;
    m_time_fraction = share.fraction;
}

int VeilworkLoading::percentage() const {
    return loading_percentage(m_progress, m_time_fraction);
}

void VeilworkLoading::set_minimum_time(float seconds) {
    m_minimum_time = seconds;
    for (Entry& entry : m_entries) {
        // The appear time must be settled before the play time that subtracts it. With a minimum
        // of 10, a start of 2 and an appear time of 1, an entry that plays while loading plays for
        // 7 seconds; a left-to-right one appears for 8 and has 0 left to play.
        if (entry.appear_type == appear_left_to_right)
            entry.appear_time = seconds - entry.start_time;
        if (entry.play_while_loading) {
            entry.play_time = seconds - entry.start_time - entry.appear_time;
            entry.spot->set_play_time(entry.play_time);
        }
    }
}

void VeilworkLoading::draw(Lumo::Graphics& g) {
    fill_loading_background(g);
    // Taken once per draw, since each call restarts the measure of dt.
    const LoadingTimer::Frame frame = m_timer.next_frame();
    const float t = frame.t;
    const float dt = frame.dt;

    const std::wstring value = loading_value_text(percentage());
    lumo::Skin& skin = lumo::skin();
    const std::wstring label = skin.text("menu/loading");

    const std::string text_node = m_skin_path + "/loading_progress_text";
    const math::Point2<int> position = skin.position(text_node);
    const int x0 = position.x;
    const int y0 = position.y;
    const int x_max = skin.int_value(text_node, "x_max");
    // With a left-to-right entry the last split is kept until a reveal moves it; it starts at -1,
    // which puts the whole line in the first font. Without one the split follows the raw progress,
    // not held back by the minimum time.
    int split_x = m_split_x;
    if (std::none_of(m_entries.begin(), m_entries.end(),
                     [](const Entry& entry) { return entry.appear_type == appear_left_to_right; }))
        split_x = loading_split_x(x0, x_max, m_progress);

    for (Entry& entry : m_entries) {
        if (!entry.spot->has_animation())
            continue;
        // Playback starts once the appearing is over: start 1, appear 0.5 and play 2 give the
        // window from 1.5 up to 3.5. The flag makes this happen once, so a spot that stops early
        // is not restarted inside its window.
        const float begin = entry.start_time + entry.appear_time;
        if (!entry.spot->is_playing() && !entry.started && begin <= t &&
            t < begin + entry.play_time) {
            entry.spot->reset();
            entry.started = true;
        }
        entry.spot->update(dt);
    }
    // A multimap keeps equal levels in the order of insertion, so among them the higher-numbered
    // entry is drawn on top.
    std::multimap<int, Entry*> by_level;
    for (Entry& entry : m_entries)
        by_level.emplace(entry.level, &entry);
    for (auto& [level, entry] : by_level)
        draw_entry_(g, *entry, t, x0, x_max, split_x);

    m_split_x = split_x;
    Lumo::Font* font0 = skin.find_font(k_veilwork_font0);
    Lumo::Font* font1 = skin.find_font(k_veilwork_font1);
    if (font0 && font1)
        draw_loading_progress_text(g, font0, font1, x0, y0, x_max, split_x, label, value);
}

void VeilworkLoading::draw_entry_(Lumo::Graphics& g, Entry& entry, float t, int x0, int x_max,
                                  int& split_x) {
    lumo::AnimationSpot& spot = *entry.spot;
    // Without frames the subtraction below would wrap round to a huge index.
    if (!spot.has_animation() || spot.frame_count() == 0)
        return;
    const auto last = static_cast<unsigned>(spot.frame_count() - 1);
    // The phase ends are running sums: start 1, appear 0.5, play 2 and fade 0.5 give 1, 1.5, 3.5
    // and 4. Each phase excludes its end, so one of zero length is skipped and its length is never
    // used as a divisor.
    const float start = entry.start_time;
    const float shown = start + entry.appear_time;
    const float played = shown + entry.play_time;
    const float faded = played + entry.alpha_dec_time;
    if (t < start)
        return;
    if (t < shown) {
        if (entry.appear_type == appear_by_alpha) {
            draw_frame_(g, entry, 0, alpha_of_((t - start) / entry.appear_time));
        } else if (entry.appear_type == appear_left_to_right) {
            const lumo::AnimationFrame& frame = spot.data()->frame(0);
            const math::Point2<int> at = spot.position() + frame.offset;
            const int width = frame.source.m_width;
            const float fraction = std::min(1.0f, (t - start) / (m_minimum_time - start));
            // The sweep spans the picture and the percentage line together, so both change at the
            // same x. For a line from 100 to 900 and a picture at 200 that is 600 wide, half the
            // time puts the split at 500 and reveals 300 pixels.
            const int left = std::min(x0, at.x);
            const int right = std::max(x_max, at.x + width);
            split_x = static_cast<int>(static_cast<float>(left) +
                                       static_cast<float>(right - left) * fraction);
            const Lumo::Rect revealed(frame.source.m_x, frame.source.m_y,
                                      std::min(std::max(split_x - at.x, 0), width),
                                      frame.source.m_height);
            g.draw_image_part(spot.animation(), at.x, at.y, revealed);
        }
        // An entry with neither way of appearing stays invisible until its appear time is over.
        return;
    }
    if (t < played) {
        // A spot that stopped before its play time ran out holds its last frame.
        if (spot.is_playing())
            spot.draw(g);
        else
            draw_frame_(g, entry, last, 255);
        return;
    }
    if (t < faded) {
        // The ratio falls from 1 to 0: with the fade ending at 4 and lasting 0.5, t = 3.75 gives
        // alpha 127.
        draw_frame_(g, entry, last, alpha_of_((faded - t) / entry.alpha_dec_time));
        return;
    }
    // Looping takes precedence over hide_at_end: the spot comes back at full strength after its
    // fade and is restarted whenever it has stopped.
    if (spot.loop()) {
        if (!spot.is_playing())
            spot.reset();
        spot.draw(g);
    } else if (!entry.hide_at_end) {
        draw_frame_(g, entry, last, 255);
    }
}

void VeilworkLoading::draw_frame_(Lumo::Graphics& g, const Entry& entry, unsigned frame,
                                  int alpha) {
    const lumo::AnimationSpot& spot = *entry.spot;
    const lumo::AnimationFrame& part = spot.data()->frame(frame);
    // Both settings are put back at the end, because the same graphics object goes on to draw the
    // other entries and the text.
    const Lumo::Color saved_color = g.get_color();
    const bool saved_colorize = g.get_colorize_images();
    g.set_color(Lumo::Color(255, 255, 255, alpha));
    g.set_colorize_images(true);
    const math::Point2<int> at = spot.position() + part.offset;
    g.draw_image_part(spot.animation(), at.x, at.y, part.source);
    g.set_color(saved_color);
    g.set_colorize_images(saved_colorize);
}

} // namespace zorva::game::gui
