/*
 * Pairs a line edit with a label that is its sibling, not its child, so moving, showing and hiding
 * have to be passed on by hand.
 */
#include "widgets/TLabeledEdit.h"

#include <QLabel>

TLabeledEdit::TLabeledEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_label(new QLabel(parent))
{
    m_label->setBuddy(this);
}

void TLabeledEdit::setVisible(bool visible)
{
    QLineEdit::setVisible(visible);
    m_label->setVisible(visible);
}

void TLabeledEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void TLabeledEdit::placeLabel()
{
    m_label->adjustSize();
    m_label->move(x(), y() - m_label->height() - kLabelSpacing);
}
