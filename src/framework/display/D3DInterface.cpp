/*
 * Refuses to start and reports failure from each present, while the cleanup and release calls do
 * nothing.
 */
#include "framework/display/D3DInterface.h"

namespace Lumo {

bool D3DInterface::init(DDInterface*) {
    m_error_text = "no Direct3D device";
    return false;
}

bool D3DInterface::present() {
    return false;
}

void D3DInterface::cleanup() {}

void D3DInterface::remove_image(MemoryImage*) {}

void D3DInterface::release_textures() {}

} // namespace Lumo
