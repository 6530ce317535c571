// The plain visible object of a level: a material object that shows its state's own
// presentation and stands at its current position, or at its positions by parent state. The
// level game builds one for object data of the static kind.
#pragma once

#include "logic/objects/material/MaterialObj.h"
#include "zorva/factory/StreamName.h"

namespace zorva::game::logic {

class StaticObj : public MaterialObj {
public:
    StaticObj() = default;
    // The material part's copy, for the factory.
    StaticObj(const StaticObj& other) = default;
    StaticObj& operator=(const StaticObj&) = delete;

    // The material record, then the class's version byte.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;

    Positions positions() const override;
    void for_each_position(const std::function<void(Position&)>& func) override;
    BasicStrDup presentation_variant() const override;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::StaticObj, "class zorva::game::logic::StaticObj");
