// The order of the object-data tables keyed by pooled texts: byte-wise by text, so that the
// tables, their queries and the saves made from them keep one order from run to run. Equal
// texts are one pooled entry, which answers "equal" without comparing.
#pragma once

#include "zorva/text/BasicStrDup.h"

namespace zorva::game::lib {

struct StrDupLess {
    bool operator()(const BasicStrDup& a, const BasicStrDup& b) const {
        return a != b && a.view() < b.view();
    }
};

} // namespace zorva::game::lib
