// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace platform {

// The error that a handler raises and the application's error display shows.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text could not be converted (a number, a date).
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

} // namespace platform
