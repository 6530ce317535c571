// The interface of every serialisable object: it writes its members to an object stream and
// reads them back in the same fixed order. Object records call these; factories create the
// objects by their class stream names when a stream is read.
#pragma once

namespace zorva::io {

class IStream;
class OStream;

class Object {
public:
    virtual void write(OStream& stream) const = 0;
    virtual void read(IStream& stream) = 0;
    virtual ~Object() = default;
};

} // namespace zorva::io
