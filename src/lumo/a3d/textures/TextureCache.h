// The one process-wide, reference-counted table of the textures that a3d maps hold: maps acquire
// their textures when the loader resolves an animation and release exactly what they acquired
// when they go. Images come from the skin's shared images (outside_services.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {
class DDImage;
}

namespace zorva::lumo {
class Skin;
}

namespace zorva::lumo::a3d {

class TextureCache {
public:
    using Image = std::shared_ptr<Lumo::DDImage>;

    // Missing texture reports: a log line, a message box, or none (the entry is made with an
    // empty image).
    static constexpr std::int32_t k_log_missing = 0;
    static constexpr std::int32_t k_box_missing = 1;

    // The texture of the name in the folder; empty when the name is empty or the texture is
    // missing. counted (when given) tells whether a count was taken, which the caller gives
    // back with release.
    static Image acquire(const std::string& name, const std::string& folder, Skin* skin,
                         std::int32_t error_mode, bool* counted = nullptr);
    // Drops one count; at none the entry goes. A key the table does not hold is ignored.
    static void release(const std::string& name, const std::string& folder);

    // The folder and the name cut at its last ".".
    static std::string key(const std::string& name, const std::string& folder);
    // The count under the key; 0 when there is no entry.
    static std::int32_t count(const std::string& key);
    // Every entry goes (between tests).
    static void clear_for_testing();
    // Ends the table as process exit does, or brings it back.
    static void end_for_testing(bool ended);
};

} // namespace zorva::lumo::a3d
