#pragma once

#include "hamlib/HamlibConfig.h"
#include "rotator/Rotator.h"
#include "ui/RotatorChoice.h"

#include <QObject>

// The rotator the panel drives, made for the choice in use (the panel's own
// controller, RotatorSession, or a rotator Hamlib drives, HamlibSession),
// and made again when another is chosen: the new one first, so that the
// window and the servers are re-pointed (switched()) while the old one
// still exists; the old one is then stopped, given a moment for its Stop to
// leave, closed and freed.
class PanelRotator : public QObject {
    Q_OBJECT

public:
    explicit PanelRotator(const RotatorChoice &choice, QObject *parent = nullptr);

    Rotator *rotator() const { return m_rotator; }
    const RotatorChoice &choice() const { return m_choice; }

    // A rotator that knows its device (Hamlib's) is opened at once, and
    // waited for when it cannot be opened yet; the controller's port is
    // opened from the window's list, or by --open.
    void openIfItKnowsItsDevice();

    void switchTo(const RotatorChoice &choice);

Q_SIGNALS:
    void switched(Rotator *rotator);

private:
    static Rotator *make(const RotatorChoice &choice, QObject *parent);

    RotatorChoice m_choice;
    Rotator *m_rotator;
};
