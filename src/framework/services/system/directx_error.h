// The name of a DirectX result code, for the failure texts of the display and the renderer.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

std::string directx_error_name(std::int32_t code);

} // namespace Lumo
