// libFuzzer's entry for one target, named by LUMO_FUZZ_NAME when the program is built.
#include "fuzz_target.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const lumo_fuzz::Target* const target = [] {
        const lumo_fuzz::Target* found = lumo_fuzz::find_target(LUMO_FUZZ_NAME);
        if (!found) {
            std::fprintf(stderr, "no fuzz target named %s\n", LUMO_FUZZ_NAME);
            std::abort();
        }
        return found;
    }();
    target->run(lumo_fuzz::Input(reinterpret_cast<const char*>(data), size));
    return 0;
}
