// A reduced fraction: the display's aspect (4 : 3 by default).
#pragma once

#include <cstdint>

namespace Lumo {

class Ratio {
public:
    Ratio();
    // Stores the fraction in lowest terms; 0 : 0 has none and gives 1 : 1.
    void set(std::int32_t numerator, std::int32_t denominator);

    std::int32_t m_numerator = 1;
    std::int32_t m_denominator = 1;
};

} // namespace Lumo
