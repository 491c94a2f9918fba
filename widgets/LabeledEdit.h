#pragma once

#include <QLineEdit>

class QLabel;

// An entry with its caption above it; both are shown, hidden and moved
// together. The caption is a sibling, so it needs the same parent.
class LabeledEdit : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int kLabelSpacing = 3;

    explicit LabeledEdit(QWidget *parent);

    QLabel *label() const { return m_label; }
    void setVisible(bool visible) override;

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    void placeLabel();

    QLabel *m_label;
};
