#pragma once

#include <QDialog>

// The About box: the program's name and maker, a picture and the copyright
// line. It has no buttons; the operator closes it through its frame. Its
// controls keep the names operators' tools know them by (Label1, Label2,
// Label3, Panel1, Image1) as object names.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kPicturePath = ":/about/about.jpg";

    explicit AboutDialog(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
