// The table of the effects' writers: each effect's writer lives in a source file of its own in
// this folder and is named here, one declaration and one row.
#include "make_fx_demo/fx_demo.h"

namespace fx_demo {

// The writers, one line each.
void write_rain_data(FxDemo& demo);
void write_torch_data(FxDemo& demo);
void write_cyclic_data(FxDemo& demo);
void write_take_effects_data(FxDemo& demo);
void write_task_elements_data(FxDemo& demo);
void write_fouls_data(FxDemo& demo);
void write_items_data(FxDemo& demo);
void write_coins_data(FxDemo& demo);
void write_hint_data(FxDemo& demo);
void write_tips_data(FxDemo& demo);
void write_group_data(FxDemo& demo);
void write_brush_strokes_data(FxDemo& demo);

const std::vector<FxWriter>& fx_writers() {
    static const std::vector<FxWriter> writers = {
        // One row each: {"<effect>", write_<effect>_data},
        {"rain", write_rain_data},
        {"torch", write_torch_data},
        {"cyclic", write_cyclic_data},
        {"take_effects", write_take_effects_data},
        {"task_elements", write_task_elements_data},
        {"fouls", write_fouls_data},
        {"items", write_items_data},
        {"coins", write_coins_data},
        {"hint", write_hint_data},
        {"tips", write_tips_data},
        {"group", write_group_data},
        {"brush_strokes", write_brush_strokes_data},
    };
    return writers;
}

} // namespace fx_demo
