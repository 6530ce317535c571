#include "platform/core/builtin_modules.h"

#include "platform/audio_libs/bass.h"
#include "platform/codecs/j2k_codec.h"
#include "platform/d3d8/d3d8.h"
#include "platform/ddraw/ddraw.h"
#include "platform/dsound/dsound.h"
#include "platform/ole/flash_control.h"
#include "platform/sys/imagehlp.h"

#include "platform/core/version_info.h"
#include "platform/win32/user32_module.h"

namespace win {

std::vector<BuiltinModule> builtin_modules() {
    return {
        {"j2k-codec.dll", j2k_codec_symbols()},
        {"ddraw.dll", ddraw_module_symbols()},
        {"dsound.dll", dsound_module_symbols()},
        {"d3d8.dll", d3d8_module_symbols()},
        {"bass.dll", bass_module_symbols()},
        {"IMAGEHLP.DLL", imagehlp_module_symbols()},
        {"flash.ocx", flash_module_symbols()},
        // The application object's run-time bound libraries.
        {"version.dll", version_module_symbols()},
        {"user32.dll", user32_module_symbols()},
        // The dialog libraries "editor" and "property_wnd" are built in too, registered at start
        // by the game and by the application.
    };
}

} // namespace win
