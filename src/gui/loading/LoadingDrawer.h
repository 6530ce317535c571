// The animated picture a loading screen can show in place of its progress bar: the entries
// "/animation_0", "/animation_1", … of its skin node, each an a3d animation or an image from
// "data/Gui/Screens/Loading", played on a timeline from the drawer's construction and drawn by
// depth over black, with the percentage line whose font changes where the progress stands. The
// loading screens own one, feed it the progress each step and ask it whether its minimum time
// has passed. Main thread only.
#pragma once

#include "gui/loading/loading_helpers.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lib/images/ImagesCache.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
}

namespace zorva::game::gui {

class LoadingDrawer {
public:
    struct Entry {
        int appear_type = appear_none;
        int breaking_after_cycle = 1; // its whole cycle counts in the default minimum time
        lib::UniversalDrawer drawer;
        int level = 0; // lower levels are drawn first
        float start_time = 0;
        float appear_time = 0;    // a plain delay after the start
        float alpha_dec_time = 0; // the pause after a cycle before a repeating drawer shows again
        bool started = false;
    };

    // Loads the common skin's group "LoadingDrawer" and the entries of the skin path.
    explicit LoadingDrawer(const std::string& skin_path);
    // Gives the group back.
    ~LoadingDrawer();
    LoadingDrawer(const LoadingDrawer&) = delete;
    LoadingDrawer& operator=(const LoadingDrawer&) = delete;

    // Only the minimum-time state moves here; the entries move in draw.
    void set_progress(float progress);
    bool minimum_time_passed() const { return m_minimum_time_passed; }
    // A left-to-right entry then ends its appearance at the minimum time.
    void set_minimum_time(float seconds);
    float minimum_time() const { return m_minimum_time; }
    // Advances the entries by the time since the last draw and draws everything.
    void draw(Lumo::Graphics& g);

    const std::vector<Entry>& entries() const { return m_entries; }
    float time_fraction() const { return m_time_fraction; }
    // What the value text shows: the progress, held back to the share of the minimum time.
    int percentage() const;
    int split_x() const { return m_split_x; }
    lib::ImagesCache& images() { return m_images; }

private:
    void load_entries_();
    // Textures of the entry's a3d animation replaced by randomly chosen "set_image_" pictures.
    void change_images_(Entry& entry, const std::vector<std::string>& names);
    void draw_entry_(Lumo::Graphics& g, Entry& entry, float t);

    std::vector<Entry> m_entries;
    std::string m_skin_path;
    lib::ImagesCache m_images; // the entries' pictures and animations
    float m_minimum_time = 0;
    bool m_minimum_time_passed = false; // once true, stays true
    float m_time_fraction = 0;          // of the minimum time, 0 to 1
    float m_progress = 0;
    int m_split_x = -1;   // where the percentage line changes font
    LoadingTimer m_timer; // the timeline, the first frame and the last frame's time
};

} // namespace zorva::game::gui
