/*
 * Supplies the default precompute step, which ignores its settings argument and runs an
 * overridable hook that does nothing here.
 */
#include "minigames/base/MiniGamePrecomputeDataBase.h"

namespace zorva::game::lib {

MiniGamePrecomputeDataBase::MiniGamePrecomputeDataBase() = default;

MiniGamePrecomputeDataBase::~MiniGamePrecomputeDataBase() = default;

void MiniGamePrecomputeDataBase::precompute(MiniGameSettingsBase*) {
    on_precompute();
}

void MiniGamePrecomputeDataBase::on_precompute() {}

} // namespace zorva::game::lib
