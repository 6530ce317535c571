// The device tests script: it keeps every state and logs every call like the software device,
// but leaves the pixels alone; its presents only count.
#pragma once

#include "platform/d3d8/device.h"

namespace win::d3d8_detail {

class RecordingDevice : public Device {
public:
    explicit RecordingDevice(const D3DPRESENT_PARAMETERS& parameters);

protected:
    void resize_back_buffer_(UINT, UINT) override {}
    void clear_(const RECT&, D3DCOLOR) override {}
    void draw_(D3DPRIMITIVETYPE, UINT, const BYTE*, UINT) override {}
    void present_() override {}
};

} // namespace win::d3d8_detail
