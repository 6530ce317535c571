#include "platform/core/builtin_modules.h"

#include "platform/core/version_info.h"
#include "platform/win32/user32_module.h"

#include "platform/audio_libs/bass.h"
#include "platform/codecs/j2k_codec.h"
#include "platform/d3d8/d3d8.h"
#include "platform/ddraw/ddraw.h"
#include "platform/dsound/dsound.h"
#include "platform/sys/imagehlp.h"

namespace win {

std::vector<BuiltinModule> builtin_modules() {
    std::vector<BuiltinModule> modules = {
        {"j2k-codec.dll", j2k_codec_symbols()},  {"ddraw.dll", ddraw_module_symbols()},
        {"dsound.dll", dsound_module_symbols()}, {"d3d8.dll", d3d8_module_symbols()},
        {"bass.dll", bass_module_symbols()},     {"IMAGEHLP.DLL", imagehlp_module_symbols()},
    };
    // The application object's run-time bound libraries.
    modules.push_back({"version.dll", version_module_symbols()});
    modules.push_back({"user32.dll", user32_module_symbols()});
    return modules;
}

} // namespace win
