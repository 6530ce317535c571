// The program-wide lock under the names the game's units use: the framework's recursive
// critical section and its scoped lock, one implementation for every layer above it.
#pragma once

#include "framework/services/values/CriticalSection.h"

namespace zorva {

using CriticalSection = Lumo::CriticalSection;
using CriticalSectionLock = Lumo::CriticalSectionLock;

} // namespace zorva
