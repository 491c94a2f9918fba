/*
 * Diverts one logging category's messages into a list by installing a Qt message handler, and
 * passes the others to the handler that was there before. The handler is a plain function, so its
 * state is global and captures must not overlap.
 */
#include "support/LogCapture.h"

#include <QByteArray>
#include <QLoggingCategory>

namespace {

QByteArray g_category;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;

void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && g_category == context.category)
        g_lines.append(message);
    else if (g_previous)
        g_previous(type, context, message);
}

} // namespace

LogCapture::LogCapture(const char *category)
{
    g_category = category;
    g_lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("%1.info=true").arg(QLatin1String(category)));
    // Installed last, once the category and the empty list are ready for the first message.
    g_previous = qInstallMessageHandler(&take);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines() const
{
    return g_lines;
}
