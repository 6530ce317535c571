/*
 * Formats integers with leading zeros: 42 gives "00042", while 123456 stays whole.
 */
#include "zorva/lumo/utils.h"

#include <iomanip>
#include <sstream>

namespace zorva::lumo {

std::string zero_padded_5(int value) {
    std::ostringstream out;
    out << std::setw(5) << std::setfill('0') << value;
    return out.str();
}

} // namespace zorva::lumo
