/*
 * Plays numbered animations on a shared timeline behind a loading percentage. Construction loads
 * the entries, works out the minimum showing time and starts the first entry; from then on each
 * draw takes the elapsed time from the timer, starts the entries whose moment has come, advances
 * them all and paints them by level. The progress arrives separately through set_progress and
 * affects the text and the minimum-time state, not the animations.
 */
#include "gui/loading/LoadingDrawer.h"

#include "lib/paths/paths.h"
#include "lib/random/choose_k_of_n.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <map>

namespace zorva::game::gui {

namespace {

const char* const k_loading_drawer_group = "LoadingDrawer";
const char* const k_loading_drawer_files = "data/Gui/Screens/Loading";
const char* const k_loading_drawer_font0 = "LoadingDrawer/loading_progress_text_font0";
const char* const k_loading_drawer_font1 = "LoadingDrawer/loading_progress_text_font1";
constexpr int k_loading_drawer_default_x_max = 1024;

} // namespace

LoadingDrawer::LoadingDrawer(const std::string& skin_path) : m_skin_path(skin_path) {
    // Paired with the unload in the destructor; the group must be in place before the entries are
    // loaded and stay for as long as they are drawn.
    lumo::skin_common().load_resources(k_loading_drawer_group);
    load_entries_();
    float default_minimum = 0;
    // The default is the longest of the entries that count, not their sum. An entry with start 1,
    // appearance 0.5, cycle 2 and pause 0.5 asks for 4 seconds; with another that asks for 3, the
    // default stays 4.
    for (const Entry& entry : m_entries)
        if (entry.breaking_after_cycle)
            default_minimum =
                std::max(default_minimum, entry.start_time + entry.appear_time +
                                              entry.drawer.cycle_time() + entry.alpha_dec_time);
    // A "loading_time_min" in the skin replaces the computed default. This has to follow the
    // loading of the entries, because setting the time also adjusts the left-to-right ones.
    set_minimum_time(
        lumo::skin().float_value_or_default(m_skin_path, "loading_time_min", default_minimum));
    // The first entry runs from construction, whatever its start time, and the started mark keeps
    // draw from starting it again. It still becomes visible only when its own start and appearance
    // times are over.
    if (!m_entries.empty()) {
        m_entries.front().drawer.start();
        m_entries.front().started = true;
    }
}

LoadingDrawer::~LoadingDrawer() {
    lumo::skin_common().unload_resources(k_loading_drawer_group);
}

void LoadingDrawer::load_entries_() {
    lumo::Skin& skin = lumo::skin();
    // Numbering must be without gaps: the first number that fails to load ends the search, so with
    // 0, 1 and 3 present only 0 and 1 are used.
    for (int n = 0;; ++n) {
        Entry& entry = m_entries.emplace_back();
        const std::string number = std::to_string(n);
        if (!entry.drawer.load(std::string(k_loading_drawer_files) + "/animation_" + number,
                               &m_images, false)) {
            // The entry was added before its load was tried, so the failed one is taken out again.
            m_entries.pop_back();
            break;
        }
        // Each entry waits for its place on the timeline; only the advance starts it.
        entry.drawer.stop();
        const std::string node = m_skin_path + "/animation_" + number;
        entry.drawer.set_position(skin.position(node));
        std::vector<std::string> names;
        // The same rule holds for the attributes: the first missing number ends the list of
        // texture names.
        for (int k = 0;; ++k) {
            const std::string attribute = "change_image_" + std::to_string(k);
            if (!skin.attribute_exist(node, attribute))
                break;
            names.push_back(skin.string_value(node, attribute, ""));
        }
        change_images_(entry, names);
        entry.level = skin.int_value_or_default(node, "level", 0);
        entry.start_time = skin.float_value_or_default(node, "start_time", 0);
        entry.alpha_dec_time = skin.float_value_or_default(node, "alpha_dec_time", 0);
        entry.appear_time = skin.float_value_or_default(node, "appear_time", 0);
        entry.appear_type = loading_appear_type(skin.string_value(node, "appear_type", ""));
        entry.breaking_after_cycle = loading_breaking_after_cycle(
            skin.string_value(node, "breaking_type", "break_avail_after_one_cycle"));
    }
}

void LoadingDrawer::change_images_(Entry& entry, const std::vector<std::string>& names) {
    const auto& render = entry.drawer.animation_render();
    if (names.empty() || !render || !render->animation())
        return;
    const std::string prefix = std::string(k_loading_drawer_files) + "/set_image_";
    // Counts the pictures from number 0 up to the first gap; the file extension does not matter.
    unsigned pictures = 0;
    while (lib::file_with_any_ext_exists(prefix + std::to_string(pictures)))
        ++pictures;
    const auto wanted = static_cast<unsigned>(names.size());
    // All or nothing: with fewer pictures than texture names, the animation keeps the textures it
    // was loaded with.
    if (pictures < wanted)
        return;
    const std::vector<unsigned> chosen = lib::choose_k_of_n(pictures, wanted);
    for (std::size_t i = 0; i < chosen.size() && i < names.size(); ++i)
        if (std::shared_ptr<Lumo::DDImage> picture =
                lumo::skin().get_image(prefix + std::to_string(chosen[i]), true))
            render->animation()->set_texture(names[i], picture);
}

void LoadingDrawer::set_progress(float progress) {
    m_state.set(progress, m_timer, m_minimum_time);
}

void LoadingDrawer::set_minimum_time(float seconds) {
    m_minimum_time = seconds;
    // Makes start plus appearance equal to the minimum time: with 5 seconds and a start of 1, the
    // appearance becomes 4. It replaces the skin's value and is worked out afresh on each call.
    for (Entry& entry : m_entries)
        if (entry.appear_type == appear_left_to_right)
            entry.appear_time = seconds - entry.start_time;
}

void LoadingDrawer::draw(Lumo::Graphics& g) {
    fill_loading_background(g);
    const LoadingTimer::Frame frame = m_timer.next_frame();
    const float t = frame.t;
    const float dt = frame.dt;

    const std::wstring value = loading_value_text(percentage());
    const std::wstring label = lumo::skin().text("menu/loading");

    lumo::Skin& skin = lumo::skin();
    Lumo::Font* font0 = skin.find_font(k_loading_drawer_font0);
    Lumo::Font* font1 = skin.find_font(k_loading_drawer_font1);
    // These values stay when either font is missing, and the percentage line is then not drawn at
    // all.
    int x0 = -1, y0 = 0, x_max = -1;
    if (font0 && font1) {
        const std::string text_node = m_skin_path + "/loading_progress_text";
        const math::Point2<int> position = skin.position(text_node);
        x0 = position.x;
        y0 = position.y;
        x_max = skin.int_value_or_default(text_node, "x_max", k_loading_drawer_default_x_max);
    }
    int split_x = m_split_x;
    // The progress moves the font change only when no entry appears from left to right.
    if (std::none_of(m_entries.begin(), m_entries.end(),
                     [](const Entry& entry) { return entry.appear_type == appear_left_to_right; }))
        split_x = loading_split_x(x0, x_max, m_state.progress());

    for (Entry& entry : m_entries) {
        const float begin = entry.start_time + entry.appear_time;
        // An entry starts once, in the first frame that falls inside its cycle. With start 1,
        // appearance 0.5 and cycle 2, that is from 1.5 up to but not including 3.5.
        if (!entry.drawer.is_playing() && !entry.started && begin <= t &&
            t < begin + entry.drawer.cycle_time()) {
            entry.drawer.start();
            entry.started = true;
        }
        entry.drawer.update(dt);
    }
    // Sorted anew for each frame; a multimap keeps equal keys in insertion order, so entries of
    // the same level are painted in the order of their numbers. The pointers hold because the
    // entries do not change during the draw.
    std::multimap<int, Entry*> by_level;
    for (Entry& entry : m_entries)
        by_level.emplace(entry.level, &entry);
    for (auto& [level, entry] : by_level)
        draw_entry_(g, *entry, t);

    m_split_x = split_x;
    if (font0 && font1)
        draw_loading_progress_text(g, font0, font1, x0, y0, x_max, split_x, label, value);
}

void LoadingDrawer::draw_entry_(Lumo::Graphics& g, Entry& entry, float t) {
    lib::UniversalDrawer& drawer = entry.drawer;
    const float begin = entry.start_time + entry.appear_time;
    const float end = begin + drawer.cycle_time();
    // The timeline has three parts. With begin 1.5, cycle 2 and pause 0.5, the entry is drawn from
    // 1.5 to 3.5 and hidden until 4; after that only a looped drawer is shown, without further
    // pauses. One that is not looped stays hidden after its first cycle.
    if (t < begin)
        return;
    if (t < end) {
        if (drawer.is_playing())
            drawer.draw(g);
        return;
    }
    if (t < end + entry.alpha_dec_time || !drawer.is_looped())
        return;
    // A looped drawer may be standing still here, for instance when a long frame jumped over its
    // whole first cycle, so it is started before it is drawn.
    if (!drawer.is_playing())
        drawer.start();
    drawer.draw(g);
}

} // namespace zorva::game::gui
