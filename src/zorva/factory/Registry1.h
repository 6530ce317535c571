// The legacy form of class identities, read from inputs without header: a new class is the u32
// name length (1 or more) and the name; a known one u32 0 and its u32 id.
#pragma once

#include "zorva/factory/BasicRegistry.h"

namespace zorva::io {

class Registry1 : public BasicRegistry {
public:
    bool write_factory(OStream& stream, const std::string& class_name) override;
    AbstractFactory* read_factory(IStream& stream, bool report_missing) override;
};

} // namespace zorva::io
