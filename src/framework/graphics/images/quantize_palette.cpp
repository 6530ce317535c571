/*
 * Converts 32-bit pixels losslessly to byte indices and a palette. Each pixel is binary-searched
 * in a sorted side table, and a miss adds its value there and to the palette. Palette order is
 * therefore first appearance, not numeric.
 */
#include "framework/graphics/images/quantize_palette.h"

#include <cstddef>

namespace Lumo {

bool quantize_palette(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                      std::uint8_t* indices, std::uint32_t* palette) {
    const std::int64_t n = std::int64_t{width} * height;
    // An empty image succeeds with nothing written; otherwise pixels[0] can seed the tables.
    if (n <= 0 || width <= 0)
        return true;
    // Distinct values ascending, beside each its table index.
    std::uint32_t sorted[256];
    std::uint8_t sorted_index[256];
    int count = 1;
    sorted[0] = pixels[0];
    sorted_index[0] = 0;
    palette[0] = pixels[0];
    indices[0] = 0;
    for (std::int64_t p = 1; p < n; ++p) {
        const std::uint32_t value = pixels[p];
        int low = 0;
        int high = count - 1;
        int probe = (count - 1) / 2;
        bool found = false;
        while (high >= low) {
            if (value == sorted[probe]) {
                indices[p] = sorted_index[probe];
                found = true;
                break;
            }
            if (value < sorted[probe])
                high = probe - 1;
            else
                low = probe + 1;
            probe = (low + high) / 2;
        }
        if (found)
            continue;
        // A 257th distinct value fails, leaving the palette full and indices written only before
        // p.
        if (count == 256)
            return false;
        // With 10 and 30 sorted, a miss on 20 ends at low 1: 30 moves up, and 20 gets palette
        // index 2.
        int at = low;
        if (at < count && sorted[at] < value)
            ++at;
        for (int i = count; i > at; --i) {
            sorted[i] = sorted[i - 1];
            sorted_index[i] = sorted_index[i - 1];
        }
        sorted[at] = value;
        sorted_index[at] = static_cast<std::uint8_t>(count);
        palette[count] = value;
        indices[p] = static_cast<std::uint8_t>(count);
        ++count;
    }
    return true;
}

} // namespace Lumo
