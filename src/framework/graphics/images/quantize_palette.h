// Lossless palette conversion of 32-bit pixels, used by the memory image's palettize.
#pragma once

#include <cstdint>

namespace Lumo {

// Fills one index per pixel and the colour table, entries in order of first appearance; false as
// soon as a 257th distinct value is met (the outputs then hold partial results).
bool quantize_palette(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                      std::uint8_t* indices, std::uint32_t* palette);

} // namespace Lumo
