#include "framework/services/values/Ratio.h"

namespace Lumo {

Ratio::Ratio() = default;

void Ratio::set(std::int32_t numerator, std::int32_t denominator) {
    // Euclid in 64 bits: the remainder of INT32_MIN by -1 overflows in 32.
    std::int64_t a = numerator;
    std::int64_t b = denominator;
    while (b != 0) {
        std::int64_t rest = a % b;
        a = b;
        b = rest;
    }
    if (a == 0) {
        m_numerator = 1;
        m_denominator = 1;
        return;
    }
    m_numerator = static_cast<std::int32_t>(numerator / a);
    m_denominator = static_cast<std::int32_t>(denominator / a);
}

} // namespace Lumo
