// The libraries the platform layer provides itself ("j2k-codec.dll", ...), registered with the
// module registry before its first use.
#pragma once

#include "platform/core/module.h"

#include <string>
#include <vector>

namespace win {

struct BuiltinModule {
    std::string name;
    std::vector<ModuleSymbol> symbols;
};

std::vector<BuiltinModule> builtin_modules();

} // namespace win
