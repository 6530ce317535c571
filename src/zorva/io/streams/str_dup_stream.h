// Pooled texts in object streams: written as an ordinary string (the empty text with length 0)
// and pooled again when read.
#pragma once

namespace zorva {
class BasicStrDup;
}

namespace zorva::io {

class IStream;
class OStream;

// The string form of IStream::read_string, pooled; the empty text (length 0 or -1) is the empty
// pooled text. False, and the text emptied, when the stream failed.
bool read_str_dup(IStream& stream, BasicStrDup& text);
bool write_str_dup(OStream& stream, const BasicStrDup& text);

} // namespace zorva::io
