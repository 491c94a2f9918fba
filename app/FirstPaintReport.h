#pragma once

#include <QObject>

class QWidget;

// With OMBREL_REPORT_FIRST_PAINT=1 the program prints, once, on standard
// error, how long after process start the main window's first frame was
// painted: "ombrelbeam: first paint 152.3 ms after process start". The
// start-up benchmark reads that line; without the variable nothing happens.
class FirstPaintReport : public QObject {
public:
    // Returns nullptr unless the variable asks for the report.
    static FirstPaintReport *installIfAsked(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstPaintReport(QWidget *window);

    QWidget *m_window;
};
