/*
 * Reads a decimal number in two passes. The first walks the token by hand and settles whether its
 * form is allowed; the second lets from_chars compute the value from a copy with the comma turned
 * into a point. Only the second can find that a value does not fit a double.
 */
#include "net/DecimalNumber.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>

namespace net {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> decimalNumber(QByteArrayView token)
{
    qsizetype i = 0;
    if (i < token.size() && (token.at(i) == '+' || token.at(i) == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < token.size() && isDigit(token.at(i))) {
        ++i;
        ++digits;
    }
    if (i < token.size() && (token.at(i) == '.' || token.at(i) == ',')) {
        ++i;
        while (i < token.size() && isDigit(token.at(i))) {
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point count together: ".5" and "5." pass, "." does not. An empty
    // token ends here too, so front() below has a character to read.
    if (digits == 0)
        return std::nullopt;
    if (i < token.size() && (token.at(i) == 'e' || token.at(i) == 'E')) {
        ++i;
        if (i < token.size() && (token.at(i) == '+' || token.at(i) == '-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < token.size() && isDigit(token.at(i)))
            ++i;
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != token.size())
        return std::nullopt;

    // from_chars takes no leading plus and no comma, and ignores the locale.
    const QByteArrayView number = token.sliced(token.front() == '+' ? 1 : 0);
    QVarLengthArray<char, 64> text(number.size());
    std::replace_copy(number.begin(), number.end(), text.begin(), ',', '.');
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.cbegin(), text.cend(), value, std::chars_format::general);
    // "1e999" passes the scan and is refused here as out of range.
    if (error != std::errc() || end != text.cend())
        return std::nullopt;
    return value;
}

} // namespace net
