#include "ui/AboutDialog.h"

#include "ui/MakerInfo.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace {

// The credit for the world map's data below the copyright line: three lines
// of the box's own font.
constexpr int kCreditTop = 284;
constexpr int kCreditMargin = 8;
constexpr int kBoxHeight = 331;

QFont tahoma(int pixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(tahoma(13));
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget *owner)
    : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("About Vora Control"));
    setFont(tahoma(11));
    resize(265, kBoxHeight);

    makeLabel(this, "Label1",
              tr("Ombrel Vora control by %1").arg(QString::fromUtf8(maker::kAuthor)), 27, 8);
    makeLabel(this, "Label2", tr("October 2015"), 79, 240);
    makeLabel(this, "Label3", QString::fromUtf8(maker::kCopyrightLine), 64, 262);

    // The world map's data is read from Debian's gmt-gshhg-low where installed.
    auto *mapCredit = new QLabel(tr("World map: GSHHG coastlines and borders by P. Wessel and "
                                    "W. H. F. Smith, under the GNU LGPL, version 3 or later"),
                                 this);
    mapCredit->setObjectName(QStringLiteral("MapCredit"));
    mapCredit->setWordWrap(true);
    mapCredit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mapCredit->setGeometry(kCreditMargin, kCreditTop, 265 - 2 * kCreditMargin,
                           kBoxHeight - kCreditTop - kCreditMargin / 2);

    auto *pictureFrame = new QFrame(this);
    pictureFrame->setObjectName(QStringLiteral("Panel1"));
    pictureFrame->setFrameShape(QFrame::Panel);
    pictureFrame->setFrameShadow(QFrame::Raised);
    pictureFrame->setLineWidth(1);
    pictureFrame->setAutoFillBackground(true);
    pictureFrame->setGeometry(32, 43, 193, 186);

    // The picture is a little taller and narrower than its place: it is drawn
    // at its own size from the top left, the bottom rows cut off.
    auto *picture = new QLabel(pictureFrame);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(16, 16, 153, 145);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setScaledContents(false);
    picture->setPixmap(QPixmap(QString::fromLatin1(kPicturePath)));
}

void AboutDialog::showEvent(QShowEvent *event)
{
    // QDialog would centre the box over its owner; the window system places it instead,
    // so QDialog's own handling is skipped on purpose.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    QWidget::showEvent(event);
}
