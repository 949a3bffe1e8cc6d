// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Reads a fuzzer's bytes front to back; past the end every read gives zero
// or nothing.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }

    std::uint32_t word()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return value;
    }

    // Up to `count` bytes.
    QByteArray bytes(std::size_t count)
    {
        const std::size_t n = count < m_size - m_at ? count : m_size - m_at;
        QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(n));
        m_at += n;
        return out;
    }

    QByteArray rest() { return bytes(m_size - m_at); }

    // A text of the next `count` bytes: UTF-8 when `raw` is false (so only
    // whole characters), else UTF-16 units two bytes each, little end first,
    // which also brings lone surrogates.
    static QString text(const QByteArray &bytes, bool raw)
    {
        if (!raw)
            return QString::fromUtf8(bytes);
        QString out;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            out += QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
        return out;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Stops the fuzzer with a message when the code and the model disagree.
#define FUZZ_CHECK(condition, ...)                                                                                     \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed: %s\n  ", #condition);                                                  \
            std::fprintf(stderr, __VA_ARGS__);                                                                         \
            std::fprintf(stderr, "\n");                                                                                \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
