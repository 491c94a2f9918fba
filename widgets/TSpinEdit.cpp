/*
 * Keeps the number only as the line edit's text; text that does not parse as an int reads as 0.
 */
#include "widgets/TSpinEdit.h"

#include <QLineEdit>

TSpinEdit::TSpinEdit(QWidget *parent) : QAbstractSpinBox(parent) { setValue(0); }

int TSpinEdit::Value() const
{
    bool ok = false;
    const int value = text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

void TSpinEdit::setValue(int value) { lineEdit()->setText(QString::number(value)); }
