/*
 * Caps the width a row asks for at the viewport's present width and leaves the height to the base
 * class.
 */
#include "ui/PortListDelegate.h"

#include <QAbstractItemView>

PortListDelegate::PortListDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QSize PortListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(qMin(size.width(), m_view->viewport()->width()));
    return size;
}
