// Writes the effects' demo data into a data folder:
//     make_fx_demo <data folder>
//
// Each effect adds its part in a source file of its own in this folder, picked up by the build:
// a function `void write_<effect>_data(FxDemo& demo)` that writes its pictures, sounds and files
// through `demo` (pictures whose paths the game names at those paths, the rest below "fx/"),
// adds its common-skin nodes (`add_skin_nodes`) and the objects it shows in the level "demo_fx"
// (`add_object`); then one declaration and one row in the table of writers.cpp. The level's
// files, the skin file and the marking are written after every writer has run. The committed
// data must be what this writes: tests/logic/fx_demo compares them file by file.
#include "make_fx_demo/fx_demo.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fx_demo <data folder>\n";
        return 2;
    }
    const fx_demo::FxDemoResult result = fx_demo::write_fx_demo(argv[1], std::cerr);
    if (!result.ok)
        return 1;
    for (const std::string& file : result.files)
        std::cout << "wrote " << file << "\n";
    return 0;
}
