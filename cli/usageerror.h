#pragma once
// A command line that cannot be run. The message names the offending option
// or value; main() prefixes the program name and exits with status 2.

#include <QString>

#include <stdexcept>

namespace cli {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace cli
