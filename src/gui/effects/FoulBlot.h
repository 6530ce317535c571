// The blot penalty of wrong clicks: ink blots over the scene that the player rubs out before the
// objects can be clicked again. The desktop builds it with the level, lets it read its settings
// at "menu/game/fouls/FoulBlot", updates and draws it every frame, resets its count when a level
// starts afresh and has it give the cursor back when the level screen is deactivated, and keeps
// its state in the level's saved game with the blots' picture beside it. While blots lie on the
// scene, clicks on it are off and every step rubs the blots under the mouse with an eraser.
#pragma once

#include "lib/brush/BrushParams.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace Lumo {
class Graphics;
class MemoryImage;
} // namespace Lumo
namespace zorva::game::core {
class Session;
}

namespace zorva::game::gui {

class BrushEffect;
class GameDesktop;

// The blots' picture beside a saved level game as the game's record names it: the game's path +
// "_foul_blot", a number of its own and ".png" (the saves service picks the number, so that a
// new game's picture never replaces the old game's before the new game is in place). Records
// that name none read the picture of the stem alone + ".png". The whole file name is kept, so
// that level ids with a dot never share one picture.
std::string foul_blot_picture_stem(const std::string& game_path);

// How many blots a penalty brings and at what scale, by the penalties counted so far: a start
// value, then a growth from a penalty count on.
struct FoulBlotGrowth {
    int blots_start = 1;       // "/blots_num": start_value
    int blots_inc_start = 1;   // inc_start_time
    int blots_inc_finish = 3;  // inc_finish_time
    int blots_inc = 1;         // inc_value
    float scale_start = 0.25f; // "/blot_scale": start_value
    int scale_inc_start = 3;   // inc_start_time
    float scale_inc = 0.25f;   // inc_value, up to a scale of 1

    int blots(int count) const;
    float scale(int count) const;
};

class FoulBlot {
public:
    // The eraser's size when the skin gives none: the brush's own default is of no size and
    // would rub nothing out.
    static constexpr float k_default_eraser_size = 40.0f;
    // The pictures of the blots: this path and a number from 0 up.
    static const char* const k_blot_picture;

    FoulBlot();
    ~FoulBlot();
    FoulBlot(const FoulBlot&) = delete;
    FoulBlot& operator=(const FoulBlot&) = delete;

    // The settings are read only when the session's penalty is the blots.
    void load_settings(core::Session& session, GameDesktop& desktop, const std::string& skin_path);
    // One more blot penalty of the level: its blots laid at random over the scene and the
    // rubbing begun, clicks on the scene off. Without any blot picture it lays none.
    void start();
    // The rubbing under the mouse; once enough of the blots is gone, clicks on again. A level
    // read from its saved game resumes its rubbing here.
    void update(float dt);
    // The blots while they are rubbed.
    void draw(Lumo::Graphics& g);
    // Gives back the cursor the eraser replaced, when it replaced one.
    void restore_cursor();
    // A level that starts afresh counts its blot penalties from 0.
    void reset_count() { m_count = 0; }

    int count() const { return m_count; }
    const std::string& skin_path() const { return m_skin_path; }
    // The blots as they stand: the rubbed picture while rubbing, else the picture a saved game
    // brought back; none once they are rubbed out.
    std::shared_ptr<Lumo::MemoryImage> painted() const;
    // The blots' picture as a saved game brings it back; the next update resumes the rubbing.
    void set_painted(std::shared_ptr<Lumo::MemoryImage> painted);
    bool rubbing() const;
    int visible_pixels() const { return m_visible_pixels; }
    int initial_visible_pixels() const { return m_initial_visible_pixels; }
    math::Point2<int> position() const { return {m_position[0], m_position[1]}; }
    const lib::BrushParams& brush_params() const { return m_brush; }
    int visible_pixel_alpha() const { return m_visible_pixel_alpha; }
    float erased_part_need() const { return m_erased_part_need; }
    const FoulBlotGrowth& growth() const { return m_growth; }
    const BrushEffect& brush_effect() const { return *m_effect; }

    // The state a saved level game holds: version 0, the count, the blots' position and the two
    // visible pixel counts, then the file name of the picture beside the game (empty for none).
    void write(io::OStream& stream, const std::string& picture_name) const;
    // The blots as they stand as a PNG at the path, and nowhere else; false, writing nothing,
    // when there are none, and when it could not be written.
    bool write_picture(const std::string& path) const;
    // The same fields; the blots come back from their picture beside the game's path when it is
    // there. A record that ends before the picture's name is one of the saves written before the
    // name was kept: its picture is the stem's alone. A damaged record that counts more visible
    // pixels than the picture shows takes the picture's count, so that the blots can always be
    // rubbed out.
    void read(io::IStream& stream, const std::string& game_path);

private:
    void begin_rubbing_();
    // Rubbed out: clicks on, the blots gone, the cursor back.
    void end_rubbing_();
    // Whether no more than the part allowed to stay is left.
    bool rubbed_out_() const;
    math::Point2<int> brush_point_() const;
    int count_visible_(Lumo::MemoryImage& image) const;
    int available_pictures_();

    GameDesktop* m_desktop = nullptr; // the owner; null until set up
    std::string m_skin_path;          // where the settings lie
    std::string m_saved_cursor;       // the cursor the eraser replaced; empty for none
    int m_visible_pixel_alpha = 100;  // a blot's pixel counts as visible from this alpha up
    float m_erased_part_need = 1.0f;  // part of the visible pixels to rub out
    lib::BrushParams m_brush;         // the eraser
    FoulBlotGrowth m_growth;
    math::Point2<int> m_last_point;      // of the eraser, in the blots' picture
    int m_count = 0;                     // blot penalties since the level began
    std::int32_t m_position[2] = {0, 0}; // where the blots lie
    std::int32_t m_visible_pixels = 0;   // of the blots not rubbed out yet
    std::int32_t m_initial_visible_pixels = 0;
    std::shared_ptr<Lumo::MemoryImage> m_blots; // null while there are none
    std::unique_ptr<BrushEffect> m_effect;      // rubs the blots
    bool m_no_pictures_reported = false;
    bool m_no_eraser_cursor = false; // the skin describes none
};

} // namespace zorva::game::gui
