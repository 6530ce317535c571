/*
 * Holds a tooltip handler and calls it on demand, doing nothing if it is empty.
 */
#include "logic/objdata/TooltipCallbacks.h"

#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

TooltipHandlerHolder::TooltipHandlerHolder(Handler handler, const char* check)
    : m_handler(std::move(handler)) {
    // The member is tested because the parameter has already been moved from.
    ZORVA_EXPECT_MSG(m_handler, check);
}

void TooltipHandlerHolder::operator()() const {
    if (m_handler)
        m_handler();
}

} // namespace zorva::game::logic
