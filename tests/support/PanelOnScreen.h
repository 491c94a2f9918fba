#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

// Runs xdotool with arguments (10 s at most; a --sync wait, 60 s) and returns what it printed.
QByteArray xdotool(const QStringList &arguments);

// The panel program's main window on the X display, clicked at with xdotool
// as an operator would.
class PanelOnScreen {
public:
    // Places within the window's client area, as laid out.
    static constexpr QPoint kSelectPort{416 + 8 + 56, 24 + 119 + 13};
    static constexpr QPoint kCompassCentre{18 + 189, 24 + 189};
    static constexpr int kRingRadius = 159;

    // Waits for the window of the program with that process id (0: any) to
    // show, then reads where its client area (below the menu bar) lies.
    bool find(qint64 pid = 0);

    QString windowId() const { return m_window; }
    QPoint clientOrigin() const { return m_clientOrigin; }
    void click(QPoint clientPoint) const;

    // The heading the drawn needle points at, from the red pixels on screen;
    // none while the needle cannot be seen.
    std::optional<double> needleHeading() const;
    // Pixels of the target marker (yellow) on screen, near the ring at a bearing.
    int markerPixelsNear(double bearing) const;

private:
    QString m_window;
    QPoint m_clientOrigin;
};
