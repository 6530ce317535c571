// Small helpers of the application layer that several of its units share.
#pragma once

#include <string>

namespace zorva::lumo {

// The integer in decimal, padded on the left with "0" to at least five characters, as a stream
// of width 5 and fill "0" writes it: the numbers of repeated list elements ("level.00001").
std::string zero_padded_5(int value);

} // namespace zorva::lumo
