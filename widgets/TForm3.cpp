#include "widgets/TForm3.h"

#include "widgets/MakerInfo.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace {

QFont tahoma(int pixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

QLabel *makeLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setFont(tahoma(13));
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TForm3::TForm3(QWidget *owner)
    : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About Vora Control"));
    setFont(tahoma(11));
    resize(265, 283);

    Label1 = makeLabel(this, QStringLiteral("Ombrel Vora control by ") + maker::kAuthor, 27, 8);
    Label2 = makeLabel(this, QStringLiteral("October 2015"), 79, 240);
    Label3 = makeLabel(this, QString::fromUtf8(maker::kCopyrightLine), 64, 262);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(32, 43, 193, 186);

    // The picture is a little taller and narrower than its place: it is drawn
    // at its own size from the top left, the bottom rows cut off.
    Image1 = new QLabel(Panel1);
    Image1->setGeometry(16, 16, 153, 145);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);
    Image1->setPixmap(QPixmap(QString::fromLatin1(kPicturePath)));
}

void TForm3::FormActivate(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm3::showEvent(QShowEvent *event)
{
    // QDialog would centre the box over its owner; the window system places it instead,
    // so QDialog's own handling is skipped on purpose.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    QWidget::showEvent(event);
}

void TForm3::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate(this);
}
