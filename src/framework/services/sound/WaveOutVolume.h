// The wave-out volume as the sound manager and the BASS music interface reach it: mixer device 0,
// its wave-out source line and that line's volume control, opened for one use.
#pragma once

#include "platform/audio/mixer_api.h"

namespace Lumo {

// One open of mixer device 0 reaching the wave-out line's volume control, as each volume call
// makes it.
struct WaveOutVolume {
    win::HMIXER mixer = nullptr;
    win::MIXERCONTROLA control;

    WaveOutVolume() {
        win::mixerOpen(&mixer, 0, 0, 0, 0);
        win::MIXERCAPSA caps;
        win::mixerGetDevCapsA(reinterpret_cast<win::UINT_PTR>(mixer), &caps, sizeof caps);
        win::MIXERLINEA line;
        line.cbStruct = sizeof line;
        line.dwComponentType = win::MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
        win::mixerGetLineInfoA(mixer, &line, win::MIXER_GETLINEINFOF_COMPONENTTYPE);
        win::MIXERLINECONTROLSA controls;
        controls.cbStruct = sizeof controls;
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = win::MIXERCONTROL_CONTROLTYPE_VOLUME;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof control;
        controls.pamxctrl = &control;
        win::mixerGetLineControlsA(mixer, &controls, win::MIXER_GETLINECONTROLSF_ONEBYTYPE);
    }
    ~WaveOutVolume() { win::mixerClose(mixer); }

    win::MIXERCONTROLDETAILS details_(win::MIXERCONTROLDETAILS_UNSIGNED& value) {
        win::MIXERCONTROLDETAILS details;
        details.cbStruct = sizeof details;
        details.dwControlID = control.dwControlID;
        details.cChannels = 1;
        details.cbDetails = sizeof value;
        details.paDetails = &value;
        return details;
    }
    win::DWORD read() {
        win::MIXERCONTROLDETAILS_UNSIGNED value;
        win::MIXERCONTROLDETAILS details = details_(value);
        win::mixerGetControlDetailsA(mixer, &details, win::MIXER_GETCONTROLDETAILSF_VALUE);
        return value.dwValue;
    }
    void write(win::DWORD volume) {
        win::MIXERCONTROLDETAILS_UNSIGNED value;
        value.dwValue = volume;
        win::MIXERCONTROLDETAILS details = details_(value);
        win::mixerSetControlDetails(mixer, &details, win::MIXER_SETCONTROLDETAILSF_VALUE);
    }
};

} // namespace Lumo
