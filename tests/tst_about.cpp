/*
 * Checks the About box: its picture, its size and window buttons, its labels, and that it is freed
 * properly. Most tests build an AboutDialog directly; the last two go through
 * help::showAboutBox(), which blocks while the box is open. Those set a zero-delay timer
 * beforehand, which fires inside the box's own event loop, and look at the box from there.
 */
#include "ui/AboutDialog.h"
#include "ui/HelpAndLink.h"

#include <QApplication>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

// QTest runs the private slots as tests in the order declared, except that controls_data() only
// supplies the rows, and controls() runs once for each of them.
class TestAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pictureIsAColourJpegOf150By148();
    void window();
    void controls_data();
    void controls();
    void pictureDrawnUnscaledFromTopLeft();
    void creditsTheMapData();
    void twoBoxesOneAfterTheOther();
    void ownerClosedWhileBoxOpen();
};

void TestAbout::pictureIsAColourJpegOf150By148()
{
    // Without JPEG support in Qt the read below would fail whatever the picture is like, so this
    // is checked first.
    QVERIFY(QImageReader::supportedImageFormats().contains("jpeg"));
    QImageReader reader(QString::fromLatin1(AboutDialog::kPicturePath));
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage picture = reader.read();
    QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(picture.size(), QSize(150, 148));
    // allGray() looks at the colours of the pixels, so a grey picture stored in a colour format
    // fails here as well.
    QVERIFY(!picture.allGray());
}

void TestAbout::window()
{
    AboutDialog box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), QStringLiteral("About Vora Control"));
    // 283 px high, and the world map's credit below.
    QCOMPARE(box.size(), QSize(265, 331));
    QCOMPARE(box.font().pixelSize(), 11);
    QCOMPARE(box.font().family(), QStringLiteral("Tahoma"));
    QVERIFY(box.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(box.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(box.windowFlags() & Qt::WindowCloseButtonHint);
    // Resizable: nothing pins the size.
    QVERIFY(box.minimumSize() != box.maximumSize());
    // Limits that differ could still be too narrow, so the box is really made larger in both
    // directions.
    box.resize(400, 350);
    QCOMPARE(box.size(), QSize(400, 350));
}

void TestAbout::controls_data()
{
    // Each << in a row fills the next column, so values must keep this order and these types.
    // controls() fetches them by the same names.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("Label1 program and author")
        << "Label1"
        << "Ombrel Vora control by Tavrin Radio" << QPoint(27, 8) << 13;
    QTest::newRow("Label2 date") << "Label2"
                                 << "October 2015" << QPoint(79, 240) << 13;
    QTest::newRow("Label3 copyright line")
        << "Label3" << QString::fromUtf8("\u00A9 2026 Tavrin Radio Works") << QPoint(64, 262) << 13;
}

void TestAbout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QPoint, place);
    QFETCH(int, pixelSize);

    AboutDialog box;
    auto *label = box.findChild<QLabel *>(name);
    QVERIFY(label);
    // findChild() also finds labels nested deeper, and the expected place is relative to the
    // parent, so the parent has to be the box itself.
    QCOMPARE(label->parentWidget(), &box);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), place);
    QCOMPARE(label->font().pixelSize(), pixelSize);
    // Sized to its text.
    QCOMPARE(label->size(), label->sizeHint());
}

void TestAbout::creditsTheMapData()
{
    AboutDialog box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *credit = box.findChild<QLabel *>(QStringLiteral("MapCredit"));
    QVERIFY(credit);
    QCOMPARE(credit->text(), QStringLiteral("World map: GSHHG coastlines and borders by P. Wessel "
                                            "and W. H. F. Smith, under the GNU LGPL, version 3 "
                                            "or later"));
    // Below the copyright line, whole, inside the box.
    auto *copyright = box.findChild<QLabel *>(QStringLiteral("Label3"));
    QVERIFY(credit->y() >= copyright->geometry().bottom());
    // The credit is wrapped, so the height it needs depends on its width. A label lower than that
    // would cut off the last line.
    QVERIFY(credit->heightForWidth(credit->width()) <= credit->height());
    QVERIFY(box.rect().contains(credit->geometry()));
}

void TestAbout::pictureDrawnUnscaledFromTopLeft()
{
    AboutDialog box;
    auto *frame = box.findChild<QFrame *>(QStringLiteral("Panel1"));
    auto *image = box.findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(frame && image);
    QCOMPARE(frame->parentWidget(), &box);
    QCOMPARE(frame->geometry(), QRect(32, 43, 193, 186));
    QCOMPARE(frame->frameShadow(), QFrame::Raised);
    QCOMPARE(image->parentWidget(), frame);
    // The label is 153 by 145 and the picture 150 by 148: three columns stay free on the right and
    // three rows are cut off below.
    QCOMPARE(image->geometry(), QRect(16, 16, 153, 145));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // Both images are brought to one format, because images in different formats do not compare
    // equal even when they look alike.
    const QImage picture = QImage(QString::fromLatin1(AboutDialog::kPicturePath))
                               .convertToFormat(QImage::Format_RGB32);
    const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(153, 145));
    // Every visible pixel is the picture's own pixel at the same place: no
    // scaling, no centring; the bottom three rows fall outside.
    QCOMPARE(shown.copy(0, 0, 150, 145), picture.copy(0, 0, 150, 145));
    // The three columns to the right of the picture show the panel.
    const QRgb panel = frame->palette().color(QPalette::Window).rgb();
    // The first, middle and last visible rows stand for the whole strip.
    for (int y : {0, 72, 144}) {
        for (int x = 150; x < 153; ++x)
            QCOMPARE(shown.pixel(x, y), panel);
    }
}

void TestAbout::twoBoxesOneAfterTheOther()
{
    QWidget owner;
    // A fixed place gives the owner a known centre, about (600, 500), to compare the box's place
    // with.
    owner.setGeometry(300, 250, 600, 500);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    // The second round shows that closing the first box leaves nothing behind that keeps another
    // from opening.
    for (int round = 0; round < 2; ++round) {
        QPointer<AboutDialog> seen;
        bool wasModal = false;
        QRect placed;
        QTimer::singleShot(0, this, [&] {
            seen = qobject_cast<AboutDialog *>(QApplication::activeModalWidget());
            if (!seen)
                return;
            wasModal = seen->isModal() && seen->isVisible();
            // Copied out now, since the box is gone when it is checked. The check adds the
            // horizontal and vertical distances of the two centres: 12 and 9 pixels apart make 21,
            // just over the limit of 20.
            placed = seen->frameGeometry();
            // Lets showAboutBox() return; until the box closes, the test stands still there.
            seen->close();
        });
        help::showAboutBox(&owner);

        QVERIFY2(wasModal, "the About box was not the modal window");
        QVERIFY(seen.isNull()); // freed once closed
        QVERIFY(owner.findChildren<AboutDialog *>().isEmpty());
        // Not centred over the owner: the window system chose the place.
        QVERIFY((placed.center() - owner.frameGeometry().center()).manhattanLength() > 20);
    }
}

void TestAbout::ownerClosedWhileBoxOpen()
{
    // The program ending with the box still open tears down the owner, and
    // the box with it; the command must not free the box a second time.
    auto *owner = new QWidget;
    // The owner is on the heap because the timer below deletes it; an object on the stack would be
    // destroyed a second time at the end of the test.
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner));
    QPointer<AboutDialog> seen;
    bool wasOpen = false;
    QTimer::singleShot(0, this, [&] {
        seen = qobject_cast<AboutDialog *>(QApplication::activeModalWidget());
        wasOpen = !seen.isNull();
        // Takes the box along as its child, while the box's event loop is still running below
        // showAboutBox().
        delete owner;
    });
    help::showAboutBox(owner);
    // Needed beside the next check: a box that never opened would leave the pointer null as well.
    QVERIFY(wasOpen);
    QVERIFY(seen.isNull());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
