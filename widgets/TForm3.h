#pragma once

#include <QDialog>

class QFrame;
class QLabel;

// The About box: the program's name and maker, a picture and the copyright
// line. It has no buttons; the operator closes it through its frame.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kPicturePath = ":/about/about.jpg";

    explicit TForm3(QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;

public Q_SLOTS:
    void FormActivate(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
};
