// The table of the effects' writers: each effect's writer lives in a source file of its own in
// this folder and is named here, one declaration and one row.
#include "make_fx_demo/fx_demo.h"

namespace fx_demo {

// The writers, one line each.
void write_coins_data(FxDemo& demo);

const std::vector<FxWriter>& fx_writers() {
    static const std::vector<FxWriter> writers = {
        // One row each: {"<effect>", write_<effect>_data},
        {"coins", write_coins_data},
    };
    return writers;
}

} // namespace fx_demo
