// The soft-brush reveal and erase engine: it paints one picture in, or rubs it out, along a stroke
// of timed points, either recorded live (the blot penalty, the brush editor) or replayed from a
// stroke data file over a chosen duration (the brush screen transition, the task-list and take
// disappearances). Only alpha changes, never colour. The picture is held in one of three forms:
// a plain memory copy, a copy cut into 10 by 10 parts (only touched parts upload again), or a
// grid of textured triangles whose vertex colours carry the alpha.
//
// The brush is the game library's lib::BrushParams; the parts image is lib::ImageParts.
#pragma once

#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::lib {
struct BrushParams;
class ImageParts;
class ImageRegularTriangles;
} // namespace zorva::game::lib

namespace zorva::game::logic {
struct BrushStroke;
}

namespace zorva::game::gui {

class BrushEffect {
public:
    // Image types: what the strokes work on.
    static constexpr int k_simple = 0;
    static constexpr int k_from_parts = 1;
    static constexpr int k_regular_triangles = 2;
    // Modes.
    static constexpr int k_reveal = 0;
    static constexpr int k_erase = 1;
    // States.
    static constexpr int k_idle = 0;
    static constexpr int k_recording = 1;
    static constexpr int k_playing = 2;

    // The type named "simple", "from_parts" or "regular_triangles"; an unknown name is reported
    // and gives 3, which nothing accepts.
    static int image_type_from_string(const std::string& name);

    // Idle, without a picture.
    BrushEffect();
    ~BrushEffect();
    BrushEffect(const BrushEffect&) = delete;
    BrushEffect& operator=(const BrushEffect&) = delete;

    // Copies the picture into the form of the type; the grid has a point every step pixels (at
    // least 2 each way). A null picture changes nothing; any type but 0 to 2 leaves no target.
    void set_picture(const std::shared_ptr<Lumo::Image>& picture, int type, int step);
    void set_brush_params(const lib::BrushParams& params);

    // A live stroke from the point: the target made ready for the mode, nothing stamped yet.
    void start_record(const math::Point2<float>& point, const lib::BrushParams& params, int mode);
    // While recording: the stroke goes on to the point, dt seconds later, and that piece is
    // stamped.
    void record_step(float dt, const math::Point2<float>& point);

    // Replays the loaded or recorded stroke in duration seconds, whatever its own length. A
    // stroke without points, a duration that is not above 0, or a stroke file that could not be
    // read gives a replay finished at once that stamps nothing.
    void start(int mode, float duration);
    // While playing: the replay goes on by dt and the piece passed is stamped.
    void update(float dt);
    void stop();
    // No picture any more (type -1).
    void reset();

    // Reads a stroke file and fits it to the picture's cel size. Only a whole file replaces the
    // stroke; otherwise the path is logged, the old stroke stays and the next replay is finished
    // at once. False then.
    bool load_strokes(const std::string& file_path);
    // The stroke with the picture's cel size; false when it could not be written.
    bool save(const std::string& file_path) const;

    int state() const;
    int image_type() const;
    // The painted copy (types 0 and 2); empty before set_picture.
    const std::shared_ptr<Lumo::MemoryImage>& image() const;
    lib::ImageParts& parts_image() const;
    lib::ImageRegularTriangles& grid() const;
    const lib::BrushParams& brush_params() const;
    const logic::BrushStroke& stroke() const;
    const std::string& strokes_path() const;
    float play_time() const;
    bool has_image() const;
    // The pixels of the plain painted copy within the brush's radius of the segment from a to b,
    // by the stamping's own distance rule, whose alpha is at least min_alpha; 0 for the other
    // forms.
    int count_pixels_near(const math::Point2<int>& a, const math::Point2<int>& b,
                          int min_alpha) const;
    // Where the replay stands, in picture coordinates; the picture's centre while there is
    // nothing to replay.
    math::Point2<float> current_point() const;
    // From the stroke's first time to its last; 0 without points.
    float record_length() const;
    // The replay's time in play seconds.
    float play_elapsed() const;
    // The replay has passed the stroke's end, or has nothing to replay.
    bool finished() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zorva::game::gui
