#pragma once
// The error raised where the system says an operation "raises" to its caller.
#include <QString>
#include <stdexcept>

class ECorvaneError : public std::runtime_error {
public:
    explicit ECorvaneError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString text() const { return QString::fromStdString(what()); }
};

// A text that is not a number where a number was required.
class EConvertError : public ECorvaneError {
public:
    using ECorvaneError::ECorvaneError;
};
