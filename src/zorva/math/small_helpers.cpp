#include "zorva/math/small_helpers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace zorva::math {

namespace {

// The text after the first ";", or null when there is none.
const char* after_separator(const std::string& text) {
    const std::size_t separator = text.find(';');
    return separator == std::string::npos ? nullptr : text.c_str() + separator + 1;
}

float float_part(const char* text) {
    return text ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f;
}

// atoi's reading without its overflow: strtol saturates, and the int range holds the rest.
int int_part(const char* text) {
    if (!text)
        return 0;
    const int saved = errno;
    const long value = std::strtol(text, nullptr, 10);
    errno = saved;
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace

float wrap(float v, float low, float high) {
    const float range = high - low;
    if (!std::isfinite(v) || !(range > 0.0f) || !std::isfinite(range))
        return v;
    // Beyond a few ranges the loops below would take as many steps as there are ranges.
    if (v < low - 4.0f * range || v >= high + 4.0f * range)
        v = low + std::fmod(v - low, range);
    while (v < low)
        v += range;
    while (v >= high)
        v -= range;
    return v;
}

int wrap_int(int v, int low, int high) {
    if (high <= low)
        return v;
    const std::int64_t range = std::int64_t{high} - low;
    std::int64_t offset = (std::int64_t{v} - low) % range;
    if (offset < 0)
        offset += range;
    return static_cast<int>(low + offset);
}

int truncate_to_int(float v) {
    if (std::isnan(v))
        return 0;
    // 2^31 is a float exactly; every float below it and above -2^31 fits an int.
    if (v >= 2147483648.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(v);
}

Point2<float> point2f_from_string(const std::string& text) {
    return {float_part(text.c_str()), float_part(after_separator(text))};
}

Point2<int> point2i_from_string(const std::string& text) {
    return {int_part(text.c_str()), int_part(after_separator(text))};
}

} // namespace zorva::math
