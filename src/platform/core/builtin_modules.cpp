#include "platform/core/builtin_modules.h"

#include "platform/codecs/j2k_codec.h"

namespace win {

std::vector<BuiltinModule> builtin_modules() {
    return {
        {"j2k-codec.dll", j2k_codec_symbols()},
    };
}

} // namespace win
