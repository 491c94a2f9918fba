#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Draws the port list's rows no wider than the list, so a long path is
// shortened as the view's text elide mode says (in the middle, for ports)
// instead of running out under a horizontal scroll bar.
class PortListDelegate : public QStyledItemDelegate {
public:
    explicit PortListDelegate(QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QAbstractItemView *m_view;
};
