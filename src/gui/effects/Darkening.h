// A darkening picture laid over the scene with an intensity: a rain presentation darkens the
// level with one while it rains. Its drawer hands it to the level's lighting, which draws it.
#pragma once

#include <string>

namespace zorva::game::gui::lighting {

class Darkening {
public:
    // Intensity 1, changed.
    explicit Darkening(std::string image_path) : m_image_path(std::move(image_path)) {}

    const std::string& image_path() const { return m_image_path; }
    float intensity() const { return m_intensity; }
    // Marks the darkening changed only when the value differs.
    void set_intensity(float intensity) {
        if (intensity == m_intensity)
            return;
        m_intensity = intensity;
        m_changed = true;
    }
    // Drawn mirrored left to right.
    bool mirror() const { return m_mirror; }
    void set_mirror(bool mirror) {
        if (mirror == m_mirror)
            return;
        m_mirror = mirror;
        m_changed = true;
    }
    // Since it was made or the lighting last took its change.
    bool changed() const { return m_changed; }
    void clear_changed() { m_changed = false; }

private:
    std::string m_image_path;
    float m_intensity = 1.0f; // 0 darkens nothing; above 1 darker than the picture
    bool m_mirror = false;
    bool m_changed = true;
};

} // namespace zorva::game::gui::lighting
