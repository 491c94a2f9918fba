#include "support/PanelOnScreen.h"

#include <QMap>
#include <QProcess>
#include <QTest>

namespace {

// The laid-out client area's height; what is above it is the menu bar.
constexpr int kClientHeight = 532;

} // namespace

QByteArray xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

bool PanelOnScreen::find(qint64 pid)
{
    QStringList search = {QStringLiteral("search"), QStringLiteral("--sync"),
                          QStringLiteral("--onlyvisible")};
    if (pid > 0)
        search << QStringLiteral("--pid") << QString::number(pid);
    search << QStringLiteral("--name") << QStringLiteral("Ombrel Vora and Rig Control");
    m_window = QString::fromLatin1(xdotool(search).split('\n').value(0));
    if (m_window.isEmpty())
        return false;
    QTest::qWait(500); // first paint
    QMap<QByteArray, int> values;
    const QByteArray geometry =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window});
    for (const QByteArray &line : geometry.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(pair.at(0), pair.at(1).toInt());
    }
    const int menuBar = values.value("HEIGHT") - kClientHeight;
    if (!values.contains("X") || menuBar < 0 || menuBar >= 60)
        return false;
    m_clientOrigin = QPoint(values.value("X"), values.value("Y") + menuBar);
    return true;
}

void PanelOnScreen::click(QPoint clientPoint) const
{
    const QPoint screen = m_clientOrigin + clientPoint;
    xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}
