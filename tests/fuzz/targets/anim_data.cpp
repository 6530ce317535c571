// The frame-animation file "_anim.dat": the stream header, the frame count (with its marker for
// a count that follows) and the frames, read through the archive input stream.
#include "fuzz_target.h"

#include "lumo/resources/AnimationData.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> anim_data_seeds_() {
    std::vector<std::string> seeds;
    zorva::lumo::AnimationOptimizedData data;
    data.set_frame_size({64, 32});
    const std::string path = lumo_fuzz::scratch_folder() + "/seed_anim.dat";
    for (int frames = 0; frames < 3; frames += 2) {
        for (int i = data.frame_count(); i < frames; ++i)
            data.add_frame({{i, -i}, Lumo::Rect(i * 8, 0, 8, 16)});
        if (data.write(path))
            seeds.push_back(lumo_fuzz::read_native_file(path));
    }
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(anim_data, anim_data_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("x_anim.dat", input);
    zorva::lumo::AnimationOptimizedData data;
    data.read(path);
    for (unsigned i = 0; i <= data.frame_count(); ++i)
        (void)data.frame(i).source.m_width;
    lumo_fuzz::reset_process_state();
}
