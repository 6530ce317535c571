/*
 * Builds the concrete session by handing its base a SingleSession_Impl_ that refers back to it.
 */
#include "Core/session/SingleSession.h"

#include "Core/session/Session_Impl_.h"

namespace zorva::game::core {

SingleSession::SingleSession(ProfilesList& profiles) {
    set_impl_(std::make_unique<SingleSession_Impl_>(*this, profiles));
}

SingleSession::~SingleSession() = default;

} // namespace zorva::game::core
