/*
 * Turns a DirectX result code into its name through DXGetErrorString8A.
 */
#include "framework/services/system/directx_error.h"

#include "platform/core/dxerror.h"

namespace Lumo {

std::string directx_error_name(std::int32_t code) {
    return win::DXGetErrorString8A(code);
}

} // namespace Lumo
