/*
 * Answers mixer calls for a single made-up device and keeps no volume of its own: reads and writes
 * of the volume control go straight to the software mixer's output volume. A caller first takes a
 * handle from mixerOpen, finds the line by its component type, asks that line for its volume
 * control, and then passes the control's identifier to the detail calls. Each step checks the
 * identifier handed out by the step before. The only state here is the counter that handle values
 * come from.
 */
#include "platform/audio/mixer_api.h"

#include "platform/audio/mixer.h"

#include <atomic>
#include <cstring>

namespace win {

namespace {

constexpr DWORD k_wave_out_line = 0x10000; // the one source line's identifier
constexpr DWORD k_volume_control = 1;      // its volume control's identifier

// Each open hands out its own handle value; any of them reaches the one device.
std::atomic<std::uintptr_t> g_next_handle{0x4D580000};

// Accepts the values handed out so far, from 0x4D580000 up to but not including the next one.
// Before the first open the range is empty; after one open only 0x4D580000 passes.
bool is_mixer_(HMIXEROBJ mixer) {
    auto value = reinterpret_cast<std::uintptr_t>(mixer);
    return value >= 0x4D580000 && value < g_next_handle.load();
}

// A value request for the volume control: one unsigned value, the same for every channel.
MMRESULT check_details_(HMIXEROBJ mixer, const MIXERCONTROLDETAILS* details, DWORD flags,
                        DWORD wanted_flags) {
    // The handle is tested before anything is read through details, so a bad handle is reported
    // even when the other arguments are wrong too.
    if (!is_mixer_(mixer))
        return MMSYSERR_INVALHANDLE;
    if (!details || flags != wanted_flags || !details->paDetails ||
        details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED))
        return MMSYSERR_INVALPARAM;
    if (details->dwControlID != k_volume_control)
        return MIXERR_INVALCONTROL;
    return MMSYSERR_NOERROR;
}

} // namespace

MMRESULT mixerOpen(HMIXER* mixer, UINT device, DWORD_PTR, DWORD_PTR, DWORD) {
    if (!mixer)
        return MMSYSERR_INVALPARAM;
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    *mixer = reinterpret_cast<HMIXER>(g_next_handle.fetch_add(1));
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetDevCapsA(UINT_PTR device, MIXERCAPSA* caps, UINT size) {
    if (!caps || size < sizeof(MIXERCAPSA))
        return MMSYSERR_INVALPARAM;
    // The device may be given as number 0 or as an open handle; handle values start far above 0,
    // so the two can't be confused.
    if (device != 0 && !is_mixer_(reinterpret_cast<HMIXEROBJ>(device)))
        return MMSYSERR_BADDEVICEID;
    *caps = MIXERCAPSA{};
    std::strcpy(caps->szPname, "Lumo Mixer");
    caps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags) {
    if (!is_mixer_(mixer))
        return MMSYSERR_INVALHANDLE;
    if (!line || flags != MIXER_GETLINEINFOF_COMPONENTTYPE)
        return MMSYSERR_INVALPARAM;
    // Looks the line up by the component type the caller filled in; fields not assigned below keep
    // the caller's values.
    if (line->dwComponentType != MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT)
        return MIXERR_INVALLINE;
    line->dwLineID = k_wave_out_line;
    line->cChannels = 2;
    line->cControls = 1;
    std::strcpy(line->szShortName, "Wave");
    std::strcpy(line->szName, "Wave Out");
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls, DWORD flags) {
    if (!is_mixer_(mixer))
        return MMSYSERR_INVALHANDLE;
    if (!controls || flags != MIXER_GETLINECONTROLSF_ONEBYTYPE || !controls->pamxctrl)
        return MMSYSERR_INVALPARAM;
    if (controls->dwLineID != k_wave_out_line)
        return MIXERR_INVALLINE;
    if (controls->dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME)
        return MIXERR_INVALCONTROL;
    // Writes exactly one control into the caller's storage. The identifier set here is the one
    // check_details_ later insists on.
    MIXERCONTROLA& control = *controls->pamxctrl;
    control.dwControlID = k_volume_control;
    control.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    control.dwMinimum = 0;
    control.dwMaximum = 65535;
    std::strcpy(control.szShortName, "Volume");
    std::strcpy(control.szName, "Wave Volume");
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
    if (MMRESULT result = check_details_(mixer, details, flags, MIXER_GETCONTROLDETAILSF_VALUE))
        return result;
    static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue =
        audio::output_volume();
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
    if (MMRESULT result = check_details_(mixer, details, flags, MIXER_SETCONTROLDETAILSF_VALUE))
        return result;
    audio::set_output_volume(
        static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer) {
    return is_mixer_(mixer) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

} // namespace win
