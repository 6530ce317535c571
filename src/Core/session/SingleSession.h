// The only concrete session: one player at a time over the application's profiles list.
#pragma once

#include "Core/session/Session.h"

namespace zorva::game::core {

class SingleSession : public Session {
public:
    // The list is borrowed: the application owns it and deletes it after the session.
    explicit SingleSession(ProfilesList& profiles);
    ~SingleSession() override;
};

} // namespace zorva::game::core
