// The brush reveal and erase engine that a brush disappearance of a task-list element owns: it
// works on a private copy of a picture and replays recorded brush strokes over it for a given
// time. So far it keeps the copy unchanged and only times the replay: the stroke data file is
// remembered, not yet read.
#pragma once

#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::gui {

class BrushEffect {
public:
    // Idle, without a picture.
    BrushEffect() = default;
    ~BrushEffect();
    BrushEffect(const BrushEffect&) = delete;
    BrushEffect& operator=(const BrushEffect&) = delete;

    // Mode 0 works on a private copy of the picture (the grid size is for the other modes); an
    // empty picture changes nothing.
    void set_picture(const std::shared_ptr<Lumo::Image>& picture, int mode, int grid_size);
    void load_strokes(const std::string& file_path);
    // Mode 1: the copy begins with the picture's own alpha and the strokes wipe it away in
    // duration seconds.
    void start(int mode, float duration);
    void update(float dt);
    // The replay time has passed its end.
    bool finished() const;
    // Where the replay stands, in picture coordinates; the origin while it has no stroke.
    math::Point2<float> current_point() const { return {}; }
    // The copy worked on; empty before set_picture.
    const std::shared_ptr<Lumo::MemoryImage>& image() const { return m_image; }
    const std::string& strokes_path() const { return m_strokes_path; }

private:
    std::shared_ptr<Lumo::MemoryImage> m_image; // the private copy
    std::string m_strokes_path;                 // the stroke data file
    bool m_playing = false;
    float m_time = 0.0f;     // of the replay, in seconds
    float m_duration = 0.0f; // the whole replay
};

} // namespace zorva::game::gui
