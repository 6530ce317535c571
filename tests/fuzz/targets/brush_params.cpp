// The brush parameters of the brush stroke data files: one record read through an object stream
// and, when it reads, rasterised into a mask, whatever size, strength or rim it holds.
#include "fuzz_target.h"

#include "lib/brush/BrushMask.h"
#include "lib/brush/BrushParams.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

namespace {

using zorva::game::lib::BrushParams;

std::string record_(const BrushParams& params) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        params.write(out);
    }
    return std::string(buffer.block(), buffer.data_size());
}

std::vector<std::string> seeds_() {
    BrushParams brush;
    brush.size = 10;
    brush.alpha_max = 200;
    brush.smooth_len = 3;
    const std::string written = record_(brush);
    // The older forms are the same record cut short behind another version byte.
    std::string version_0 = written.substr(0, 5);
    version_0[0] = 0;
    std::string version_1 = written.substr(0, 9);
    version_1[0] = 1;
    const std::vector<std::string> seeds{written, version_1, version_0};
    for (const std::string& seed : seeds) {
        zorva::io::MemBuf buffer;
        buffer.sputn(seed.data(), static_cast<std::streamsize>(seed.size()));
        zorva::io::IStream in(&buffer);
        in.exceptions(0);
        BrushParams read;
        lumo_fuzz::expect(read.read(in) && read.size == brush.size, "every seed reads");
    }
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(brush_params, seeds_) {
    zorva::io::MemBuf buffer;
    buffer.sputn(input.data(), static_cast<std::streamsize>(input.size()));
    zorva::io::IStream in(&buffer);
    in.exceptions(0);
    BrushParams params;
    if (!params.read(in))
        return;
    const auto mask = zorva::game::lib::create_brush_mask(params);
    lumo_fuzz::expect(mask != nullptr, "a mask is made for every record");
    const bool usable = params.size >= 0 && params.size <= zorva::game::lib::k_max_brush_size;
    lumo_fuzz::expect(usable || mask->entries.empty(), "a damaged size gives an empty mask");
    const int r = usable ? static_cast<int>(params.size * 0.5) + 1 : 0;
    for (const auto& entry : mask->entries)
        lumo_fuzz::expect(entry.strength > 0 && std::abs(entry.x) <= r && std::abs(entry.y) <= r,
                          "entries lie within the radius and have a strength");
}
