/*
 * Checks each translation file named by the build against the template, one test row per file.
 * Both sides go through the same XML reader into flat lists of messages; the translated ones are
 * then indexed by context and source text. One pass over the template finds texts that are absent,
 * marked or badly translated, and a second pass over the translation finds entries the template
 * lacks. Faults are gathered and reported together at the end, so a run shows the whole list
 * instead of its first entry.
 */
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

// The translations against the template the build keeps current: every text
// of the code translated in each language, with the same placeholders (a lost
// %2 would drop a path from a message) and the same number of mnemonics.
namespace {

struct Message {
    QString context;
    QString source;
    QStringList translations; // one, or one per plural form
    QString type;             // "unfinished", "vanished", "obsolete" or empty
};

// Writes to error only on failure, so the caller passes an empty string and tests it afterwards.
// On malformed XML the messages completed before the error are still returned, and the list alone
// doesn't tell success from failure.
QList<Message> readTs(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"name") {
                context = xml.readElementText();
            } else if (xml.name() == u"message") {
                // Starts from a blank message, so no translations or type carry over from the
                // previous one. The context is the last name read.
                message = Message{context, {}, {}, {}};
            } else if (xml.name() == u"source") {
                message.source = xml.readElementText();
            } else if (xml.name() == u"translation") {
                message.type = xml.attributes().value(QStringLiteral("type")).toString();
                // Plain text, or numerus forms inside.
                QString text;
                // Stops on the closing tag of the translation. Reading a numerusform leaves the
                // reader on that form's own end tag, so the loop goes on to the next form; atEnd
                // also ends it after a parse error.
                while (!(xml.isEndElement() && xml.name() == u"translation") && !xml.atEnd()) {
                    xml.readNext();
                    if (xml.isCharacters())
                        text += xml.text();
                    if (xml.isStartElement() && xml.name() == u"numerusform")
                        message.translations.append(xml.readElementText());
                }
                // With plural forms, text holds just the characters between them and is dropped.
                // Without them it is appended even when empty, so the list has at least one entry
                // and the test can report an empty translation.
                if (message.translations.isEmpty())
                    message.translations.append(text);
            }
        } else if (xml.isEndElement() && xml.name() == u"message") {
            messages.append(message);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// Sorted and without duplicates, so a translation may reorder or repeat placeholders: "%2 in %1,
// %1" gives %1 and %2, the same as "%1: %2".
QStringList placeholdersOf(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    QStringList found;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
        found.append(match.captured());
    found.sort();
    found.removeDuplicates();
    return found;
}

// A doubled ampersand is a literal one and goes first: "Cut && &Paste" counts 1, not 3.
int mnemonicsOf(const QString &text)
{
    QString plain = text;
    plain.remove(QStringLiteral("&&"));
    return int(plain.count(QLatin1Char('&')));
}

QString keyOf(const Message &message)
{
    return message.context + QLatin1Char('|') + message.source;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTextTranslated_data();
    void everyTextTranslated();
};

void TestTranslations::everyTextTranslated_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path :
         QStringLiteral(OMBREL_TRANSLATION_FILES).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        QTest::newRow(qPrintable(path.section(QLatin1Char('/'), -1))) << path;
}

void TestTranslations::everyTextTranslated()
{
    QFETCH(QString, path);
    QString error;
    const QList<Message> texts = readTs(QStringLiteral(OMBREL_TRANSLATION_TEMPLATE), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A template that parsed to nothing would otherwise pass, as the loop below would have no text
    // to check.
    QVERIFY(texts.size() > 100);
    const QList<Message> translated = readTs(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QHash<QString, Message> byKey;
    for (const Message &message : translated)
        byKey.insert(keyOf(message), message);
    QStringList faults;
    QSet<QString> inTemplate;
    for (const Message &text : texts) {
        inTemplate.insert(keyOf(text));
        const auto found = byKey.constFind(keyOf(text));
        if (found == byKey.cend()) {
            faults << QStringLiteral("missing: %1: %2").arg(text.context, text.source);
            continue;
        }
        if (!found->type.isEmpty()) {
            faults << QStringLiteral("%1: %2: %3").arg(found->type, text.context, text.source);
            continue;
        }
        // Plural forms are compared one by one with the source, so a %n there is required in each
        // form. The else-if chain reports at most one fault per form.
        for (const QString &translation : found->translations) {
            if (translation.isEmpty()) {
                faults << QStringLiteral("empty: %1: %2").arg(text.context, text.source);
            } else if (placeholdersOf(translation) != placeholdersOf(text.source)) {
                faults << QStringLiteral("placeholders differ: %1: \"%2\" / \"%3\"")
                              .arg(text.context, text.source, translation);
            } else if (mnemonicsOf(translation) != mnemonicsOf(text.source)) {
                faults << QStringLiteral("mnemonics differ: %1: \"%2\" / \"%3\"")
                              .arg(text.context, text.source, translation);
            }
        }
    }
    // Leftovers marked vanished or obsolete are accepted here; the same marks on a text still in
    // the template were reported above.
    for (const Message &message : translated) {
        if (!inTemplate.contains(keyOf(message)) && message.type != u"vanished" &&
            message.type != u"obsolete")
            faults
                << QStringLiteral("not in the code: %1: %2").arg(message.context, message.source);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_APPLESS_MAIN(TestTranslations)
#include "tst_translations.moc"
