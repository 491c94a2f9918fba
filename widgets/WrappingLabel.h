#pragma once

#include <QLabel>

class QTextLayout;

// A label of plain text that wraps at word boundaries and, where one word is
// longer than the line (a typed text without blanks, a long path), inside
// that word. It asks its window for no width of its own: a long text makes it
// taller, never the window wider.
class WrappingLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of width pixels; returns its height.
    int layOut(QTextLayout &layout, int width) const;
};
