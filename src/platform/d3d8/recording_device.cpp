/*
 * Parameters are applied here because base-constructor virtual calls cannot reach these overrides.
 */
#include "platform/d3d8/recording_device.h"

namespace win::d3d8_detail {

RecordingDevice::RecordingDevice(const D3DPRESENT_PARAMETERS& parameters) : Device(parameters) {
    apply_parameters_(parameters);
}

} // namespace win::d3d8_detail
