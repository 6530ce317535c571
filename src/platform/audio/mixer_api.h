// The multimedia mixer calls through which the system reads and sets the wave-out volume. One
// mixer device (0) with one wave-out source line carrying one volume control, 0 to 65535, over
// the software mixer's output volume.
#pragma once

#include "platform/core/types.h"

namespace win {

using MMRESULT = UINT;
// Declared but not defined here: handles are plain numbers cast to this pointer type and are not
// to be dereferenced. HMIXER and HMIXEROBJ are the same type, so an opened handle passes to every
// call without a cast.
struct HMIXER__;
using HMIXER = HMIXER__*;
using HMIXEROBJ = HMIXER__*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIXERR_INVALLINE = 1024;
constexpr MMRESULT MIXERR_INVALCONTROL = 1025;

constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 0x3;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYTYPE = 0x2;
constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0x0;
constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0x0;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1008;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;

// Filled by mixerGetDevCapsA, which resets the whole structure first, so whatever it doesn't set
// reads as zero.
struct MIXERCAPSA {
    WORD wMid = 0;
    WORD wPid = 0;
    DWORD vDriverVersion = 0;
    char szPname[32] = {};
    DWORD fdwSupport = 0;
    DWORD cDestinations = 0;
};

// The caller sets dwComponentType; mixerGetLineInfoA answers with the line identifier, the two
// counts and the names.
struct MIXERLINEA {
    DWORD cbStruct = 0;
    DWORD dwDestination = 0;
    DWORD dwSource = 0;
    DWORD dwLineID = 0;
    DWORD fdwLine = 0;
    DWORD_PTR dwUser = 0;
    DWORD dwComponentType = 0;
    DWORD cChannels = 0;
    DWORD cConnections = 0;
    DWORD cControls = 0;
    char szShortName[16] = {};
    char szName[64] = {};
};

struct MIXERCONTROLA {
    DWORD cbStruct = 0;
    DWORD dwControlID = 0;
    DWORD dwControlType = 0;
    DWORD fdwControl = 0;
    DWORD cMultipleItems = 0;
    char szShortName[16] = {};
    char szName[64] = {};
    DWORD dwMinimum = 0;
    DWORD dwMaximum = 0;
};

// Going in, dwLineID comes from mixerGetLineInfoA and pamxctrl points to storage the caller owns,
// with room for one MIXERCONTROLA.
struct MIXERLINECONTROLSA {
    DWORD cbStruct = 0;
    DWORD dwLineID = 0;
    DWORD dwControlType = 0; // the type asked for with MIXER_GETLINECONTROLSF_ONEBYTYPE
    DWORD cControls = 0;
    DWORD cbmxctrl = 0;
    MIXERCONTROLA* pamxctrl = nullptr;
};

struct MIXERCONTROLDETAILS_UNSIGNED {
    DWORD dwValue = 0;
};

// Carries a value either way. paDetails points to the caller's MIXERCONTROLDETAILS_UNSIGNED and
// cbDetails must be at least its size; dwControlID is the one returned by mixerGetLineControlsA.
struct MIXERCONTROLDETAILS {
    DWORD cbStruct = 0;
    DWORD dwControlID = 0;
    DWORD cChannels = 0;
    DWORD cMultipleItems = 0;
    DWORD cbDetails = 0;
    void* paDetails = nullptr;
};

// On success stores a new handle in *mixer, which the calls below take; device must be 0, and the
// callback, instance and flags have no effect.
MMRESULT mixerOpen(HMIXER* mixer, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT mixerGetDevCapsA(UINT_PTR device, MIXERCAPSA* caps, UINT size);
MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags);
MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls, DWORD flags);
MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);
MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);
MMRESULT mixerClose(HMIXER mixer);

} // namespace win
