#pragma once

#include <QAbstractSpinBox>

// Placeholder entry until the heading entry lands.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget *parent = nullptr);
    int Value() const;
    void setValue(int value);
};
