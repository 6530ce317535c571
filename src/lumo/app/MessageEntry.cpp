/*
 * Writes a queued window message as text or to an object stream and reads it back from the latter;
 * the stream operators return their stream so calls can be chained.
 */
#include "lumo/app/MessageEntry.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

namespace zorva::lumo {

namespace {

// Declared for the queued messages; nothing writes to it.
LogChannel g_message_entry_log("LumoWrapper.MessageEntry", 4, 0);

} // namespace

std::ostream& operator<<(std::ostream& out, const MessageEntry& entry) {
    return out << "{ message = " << entry.message << ", wparam = " << entry.wparam
               << ", lparam = " << entry.lparam << " }";
}

io::OStream& operator<<(io::OStream& out, const MessageEntry& entry) {
    return out << entry.message << entry.wparam << entry.lparam;
}

// The fields must be read in the order the writer above puts them out.
io::IStream& operator>>(io::IStream& in, MessageEntry& entry) {
    return in >> entry.message >> entry.wparam >> entry.lparam;
}

} // namespace zorva::lumo
