// The effects' frames to look at: builds the named scene over a headless level desktop on the
// effects' demo data, runs it with the random draws seeded (win::srand(1)) and writes each frame
// ("frame_000.png", …) and a contact sheet of them all ("sheet.png") into the folder:
//     fx_frames <scene> <folder>
//
// Each effect adds its scenes in a source file of its own in this folder, picked up by the
// build: a function `void <name>_scene(Stage& stage)` that builds its effect on the stage's
// desktop from the objects of "demo_fx" (or draws by itself with Stage::capture) and runs a fixed
// number of updates of a fixed dt (Stage::run); then one declaration and one row in the table of
// scenes.cpp, where a penalty's scene also names the penalty's type its stage sets up. A scene that
// cannot run raises through fail(). An unknown scene, a scene that fails or one that kept no frame
// ends the program with a message and status 1 (2 for the usage).
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "fx_frames/stage.h"
#include "platform/crt/stdlib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

bool write_(const std::filesystem::path& path, const ImageLib::Image& image) {
    if (!ImageLib::write_png(path.string(), image)) {
        std::fprintf(stderr, "fx_frames: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

int run_(const fx_frames::Scene& scene, const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "fx_frames: cannot make %s\n", folder.string().c_str());
        return 1;
    }
    fx_frames::Stage stage(scene.foul_type);
    win::srand(1);
    scene.run(stage);
    const auto& frames = stage.frames();
    if (frames.empty())
        fx_frames::fail(std::string("the scene \"") + scene.name + "\" kept no frame");
    for (std::size_t n = 0; n < frames.size(); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%03zu.png", n);
        if (!write_(folder / name, *frames[n]))
            return 1;
    }
    if (!write_(folder / "sheet.png", *fx_frames::contact_sheet(frames)))
        return 1;
    std::printf("fx_frames: %s, %zu frames and sheet.png in %s\n", scene.name, frames.size(),
                folder.string().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("LUMO_PLATFORM", "headless", 1);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fx_frames <scene> <folder>\n");
        return 2;
    }
    // The folder is taken as given before the sandbox makes its own the current directory.
    const std::filesystem::path folder = std::filesystem::absolute(argv[2]);
    for (const fx_frames::Scene& scene : fx_frames::scenes())
        if (std::strcmp(scene.name, argv[1]) == 0) {
            try {
                return run_(scene, folder);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "fx_frames: %s: %s\n", scene.name, error.what());
                return 1;
            }
        }
    std::string known;
    for (const fx_frames::Scene& scene : fx_frames::scenes())
        known += std::string(known.empty() ? "" : ", ") + scene.name;
    std::fprintf(stderr, "fx_frames: no scene \"%s\"; the scenes: %s\n", argv[1],
                 known.empty() ? "none yet" : known.c_str());
    return 1;
}
