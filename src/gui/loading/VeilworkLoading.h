// The start-up loading screen's second kind of animated picture, laid out under
// "menu/VeilworkLoading": the entries "/animation0", "/animation1", … each an animation spot over
// a frame strip from "data/Gui/Screens/Loading" or over a text rendered from the language file,
// faded in, revealed from left to right or shown at once, played, faded out, on a timeline from
// construction; drawn by depth over black with the percentage line, whose font changes where a
// left-to-right reveal (or else the progress) stands. The start-up loading screen owns one.
// Main thread only.
#pragma once

#include "Core/images/ShadowImagesCache.h"
#include "gui/loading/loading_helpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
}
namespace zorva::lumo {
class AnimationSpot;
}

namespace zorva::game::gui {

class VeilworkLoading {
public:
    struct Entry {
        int appear_type = appear_none;
        int play_while_loading = 0; // plays until the minimum time instead of its own play time
        std::shared_ptr<lumo::AnimationSpot> spot; // without a picture the entry is never drawn
        int level = 0;                             // lower levels are drawn first
        float start_time = 0;
        float appear_time = 0;
        float alpha_dec_time = 0; // the fade-out after the play time
        bool hide_at_end = true;  // a finished spot that does not loop shows nothing
        bool started = false;
        float play_time = 0; // 0 for an entry that plays while loading, until the minimum time
    };

    // Loads the common skin's group "VeilworkLoading" and the entries of the skin path; a missing
    // "level" or "start_time" of an entry with a picture raises the skin's error.
    explicit VeilworkLoading(const std::string& skin_path);
    // Gives the group back.
    ~VeilworkLoading();
    VeilworkLoading(const VeilworkLoading&) = delete;
    VeilworkLoading& operator=(const VeilworkLoading&) = delete;

    // Only the minimum-time state moves here; the entries move in draw.
    void set_progress(float progress);
    bool minimum_time_passed() const { return m_minimum_time_passed; }
    // Left-to-right reveals and entries that play while loading then end at the minimum time.
    void set_minimum_time(float seconds);
    float minimum_time() const { return m_minimum_time; }
    // Advances the entries by the time since the last draw and draws everything; the percentage
    // line's "x_max" is required.
    void draw(Lumo::Graphics& g);

    const std::vector<Entry>& entries() const { return m_entries; }
    float time_fraction() const { return m_time_fraction; }
    // What the value text shows: the progress, held back to the share of the minimum time.
    int percentage() const;
    int split_x() const { return m_split_x; }
    lib::ImagesCache& images() { return m_images; }

private:
    void load_entries_();
    void draw_entry_(Lumo::Graphics& g, Entry& entry, float t, int x0, int x_max, int& split_x);
    // Frame k of the entry's picture where the spot shows it, at the alpha.
    static void draw_frame_(Lumo::Graphics& g, const Entry& entry, unsigned frame, int alpha);

    std::string m_skin_path;
    core::ShadowImagesCache m_images; // the entries' pictures, the rendered texts among them
    std::vector<Entry> m_entries;
    float m_minimum_time = 0;
    bool m_minimum_time_passed = false; // once true, stays true
    float m_time_fraction = 0;          // of the minimum time, 0 to 1
    float m_progress = 0;
    int m_split_x = -1;   // where the percentage line changes font
    LoadingTimer m_timer; // the timeline, the first frame and the last frame's time
};

} // namespace zorva::game::gui
