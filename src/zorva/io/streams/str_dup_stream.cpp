/*
 * Moves pooled texts through object streams: reading goes by way of a temporary std::string that
 * is pooled afterwards, writing passes the text's own bytes without a copy.
 */
#include "zorva/io/streams/str_dup_stream.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/text/BasicStrDup.h"

#include <string>

namespace zorva::io {

bool read_str_dup(IStream& stream, BasicStrDup& text) {
    std::string read;
    bool ok = stream.read_string(read);
    text = ok ? BasicStrDup(read) : BasicStrDup();
    return ok;
}

bool write_str_dup(OStream& stream, const BasicStrDup& text) {
    std::string_view view = text.view();
    return stream.write_string(view.data(), view.size());
}

} // namespace zorva::io
