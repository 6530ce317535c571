// The log channels of the campaign and session core, defined with the core's start-up
// registrations.
#pragma once

#include "zorva/log/LogChannel.h"

namespace zorva::game::core {

// The profiles list: what its saving at exit could not do.
extern LogChannel log_profiles;
// The session.
extern LogChannel log_session;

} // namespace zorva::game::core
