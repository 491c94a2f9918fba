#pragma once

#include <QByteArray>

// A country file of exactly bytes whose countries have no commas: one prefix
// each ("Q1", "Q2", ... in base 36, named "Country 1", ...), then blank
// lines. countries says how many there are. Such files once took minutes to
// read at the largest size allowed.
inline QByteArray commaLessCountryFile(qsizetype bytes, int *countries)
{
    QByteArray text;
    text.reserve(bytes);
    for (int index = 1;; ++index) {
        const QByteArray prefix = 'Q' + QByteArray::number(index, 36).toUpper();
        const QByteArray country = "Country " + QByteArray::number(index) +
                                   ": 14: 28: EU: 51.00: -10.00: -1.0: " + prefix + ":\n    " +
                                   prefix + ";\n";
        if (text.size() + country.size() > bytes) {
            *countries = index - 1;
            break;
        }
        text += country;
    }
    text.append(bytes - text.size(), '\n');
    return text;
}
