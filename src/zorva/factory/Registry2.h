// The current form of class identities: a new class is u32 0, the u32 name length and the
// name; a known one its u32 id. Every stream uses it but a legacy input.
#pragma once

#include "zorva/factory/BasicRegistry.h"

namespace zorva::io {

class Registry2 : public BasicRegistry {
public:
    bool write_factory(OStream& stream, const std::string& class_name) override;
    AbstractFactory* read_factory(IStream& stream, bool report_missing) override;
};

} // namespace zorva::io
