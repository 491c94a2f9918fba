/*
 * Logs widget paints on standard error through an application-wide event filter, installed only on
 * request and owned by the parent passed in.
 */
#include "app/PaintReport.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

PaintReport *PaintReport::installIfAsked(QObject *parent)
{
    if (qEnvironmentVariable("OMBREL_REPORT_PAINTS") != QLatin1String("1"))
        return nullptr;
    return new PaintReport(parent);
}

PaintReport::PaintReport(QObject *parent)
    : QObject(parent)
{
    std::fputs("ombrelbeam: reporting paints\n", stderr);
    std::fflush(stderr);
    QCoreApplication::instance()->installEventFilter(this);
}

bool PaintReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        const QString name = watched->objectName();
        std::fprintf(stderr, "ombrelbeam: paint %s\n",
                     name.isEmpty() ? watched->metaObject()->className() : qPrintable(name));
        std::fflush(stderr);
    }
    // False lets the event go on to its widget; true would stop the very paint being reported.
    return false;
}
