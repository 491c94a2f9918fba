#pragma once

#include <QByteArrayView>

#include <optional>

namespace net {

// A number as other programs write it in their requests: an optional sign,
// digits with a decimal point or a decimal comma (programs in such locales
// write one), an optional exponent. Nothing else: no hex, no "nan" or "inf",
// no blanks, nothing after the number, no value a double cannot hold (beyond
// 1.8e308, or so near zero that it would round to it). The locale plays no part.
std::optional<double> decimalNumber(QByteArrayView token);

} // namespace net
