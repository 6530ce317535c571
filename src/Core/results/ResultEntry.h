// One row of a best-results table: the player's name as the table shows it and the result,
// shared with whoever made it. The results manager stores and orders the rows.
#pragma once

#include <memory>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::core {

class PlayResultI;

class ResultEntry {
public:
    ResultEntry();
    ResultEntry(std::string name, std::shared_ptr<PlayResultI> result);
    ResultEntry(const ResultEntry&);
    ResultEntry& operator=(const ResultEntry&);
    virtual ~ResultEntry();

    // By the results; both entries must have one.
    bool operator<(const ResultEntry& other) const;

    // Version 0, the name, the result as a shared pointer of the stream.
    void write(io::OStream& stream) const;
    // The version is read and not checked.
    void read(io::IStream& stream);

    const std::string& name() const { return m_name; }
    const std::shared_ptr<PlayResultI>& result() const { return m_result; }

private:
    std::string m_name;
    std::shared_ptr<PlayResultI> m_result;
};

} // namespace zorva::game::core
