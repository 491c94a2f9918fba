/*
 * Keeps a caption directly above its entry by placing it again whenever the entry moves.
 */
#include "widgets/LabeledEdit.h"

#include <QLabel>

LabeledEdit::LabeledEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_label(new QLabel(parent))
{
    m_label->setBuddy(this);
}

void LabeledEdit::setVisible(bool visible)
{
    QLineEdit::setVisible(visible);
    m_label->setVisible(visible);
}

void LabeledEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::placeLabel()
{
    // Sized first because the height counts: entry at y 50, caption 15 high, gives y 32.
    m_label->adjustSize();
    m_label->move(x(), y() - m_label->height() - kLabelSpacing);
}
