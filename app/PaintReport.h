#pragma once

#include <QObject>

// With OMBREL_REPORT_PAINTS=1 the program writes a line on standard error for
// every paint of one of its widgets, "ombrelbeam: paint Compass" (the
// widget's object name, or its class when it has none), after a first line
// "ombrelbeam: reporting paints", so that a program painting nothing can be
// told from one that cannot say. The idle benchmark and the idle test count
// these lines; without the variable nothing happens.
class PaintReport : public QObject {
public:
    // Returns nullptr unless the variable asks for the report.
    static PaintReport *installIfAsked(QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PaintReport(QObject *parent);
};
