#pragma once

// String raw values of the small choice enumerations (widget look, accent theme, speaking style,
// request keys): the form in which they are stored, sent and compared. Each enumeration numbers
// its cases 0, 1, 2, ... in declaration order and specialises RawValues with their strings.

#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace orvanta {

template <typename E>
struct RawValues; // static constexpr std::array<std::string_view, N> strings;

template <typename E>
concept RawValueEnum = std::is_enum_v<E> && requires { RawValues<E>::strings; };

template <RawValueEnum E>
QString rawValue(E value)
{
    const std::string_view s = RawValues<E>::strings.at(std::size_t(value));
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Exact match: case-sensitive and of the whole string.
template <RawValueEnum E>
std::optional<E> fromRawValue(const QString &raw)
{
    for (std::size_t i = 0; i < RawValues<E>::strings.size(); ++i) {
        if (raw == rawValue(E(i)))
            return E(i);
    }
    return std::nullopt;
}

template <RawValueEnum E>
QList<E> allCases()
{
    QList<E> cases;
    for (std::size_t i = 0; i < RawValues<E>::strings.size(); ++i)
        cases.append(E(i));
    return cases;
}

} // namespace orvanta
