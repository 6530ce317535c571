// The Direct3D renderer's face towards the display: started by the display's init in 3D, handed
// each present, told when images go. Until the renderer exists it has no device and cannot
// start, so asking for 3D ends in the renderer failure of init.
#pragma once

#include <string>

namespace Lumo {

class DDInterface;
class MemoryImage;

class D3DInterface {
public:
    // False with the reason in m_error_text.
    bool init(DDInterface* display);
    bool present();
    void cleanup();
    void remove_image(MemoryImage* image);
    void release_textures();
    bool has_device() const { return false; }

    std::string m_error_text; // the last failure
};

} // namespace Lumo
