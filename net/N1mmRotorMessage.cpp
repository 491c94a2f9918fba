/*
 * Turns the bytes of one datagram into a RotorMessage or a reason for refusing it.
 * parseRotorMessage() reads the document twice: the first pass checks only its form, the second
 * gathers the text of the known elements into Fields, which are then turned into numbers and
 * checked against the limits. No field is taken from a document before the first pass has accepted
 * the whole of it. isForRotor(), bearingFor() and endsOf() then work on the finished message.
 */
#include "net/N1mmRotorMessage.h"

#include "net/DecimalNumber.h"

#include <QXmlStreamReader>

#include <cmath>

namespace net::n1mm {

namespace {

std::optional<RotorMessage> refuse(RefusalReason *why, RefusalReason reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

// The fields a message may carry, read as they come.
struct Fields {
    // Unset means the element was absent, which differs from present but empty: no offset counts
    // as 0, an empty one is a bad number.
    std::optional<QString> rotor;
    std::optional<QString> azimuth;
    std::optional<QString> offset;
    std::optional<QString> bidirectional;
    std::optional<QString> band;
    bool stop = false;
};

// Reads the children of the current element into fields; <stop> holds the
// same children as a go-to (a <stop> inside it counts for nothing more).
// Errors stay in xml.
void readChildren(QXmlStreamReader &xml, Fields &fields, bool insideStop = false)
{
    // Every branch reads up to the end tag of its child, so the next call finds a sibling or
    // returns false at the end of the parent. An element that comes twice leaves its last text.
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"stop" && !insideStop) {
            fields.stop = true;
            // With insideStop set, a further <stop> is skipped with its contents, so this function
            // calls itself one level deep at most.
            readChildren(xml, fields, true);
        } else if (name == u"rotor") {
            fields.rotor = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"goazi") {
            fields.azimuth = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"offset") {
            fields.offset = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"bidirectional") {
            fields.bidirectional = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"freqband") {
            fields.band = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
            xml.skipCurrentElement();
        }
    }
}

// The whole document read once: well-formed, and without a document type
// anywhere, so that nothing of a message can come from declarations of its
// own or from elsewhere.
bool wellFormedWithoutDocumentType(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    bool rootSeen = false;
    // atEnd() also turns true on an error, so broken XML ends the loop and hasError() tells of it
    // below.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD() || xml.isEntityReference())
            return false;
        rootSeen = rootSeen || xml.isStartElement();
    }
    return rootSeen && !xml.hasError();
}

std::optional<double> finiteNumber(const QString &text)
{
    // toLatin1() puts a substitute, usually a question mark, for what Latin-1 lacks, and
    // decimalNumber() refuses that.
    const QByteArray latin = text.trimmed().toLatin1();
    const std::optional<double> value = decimalNumber(latin);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<RotorMessage> parseRotorMessage(QByteArrayView datagram, RefusalReason *why)
{
    if (datagram.size() > kMaxDatagramBytes)
        return refuse(why, RefusalReason::Oversize);
    // NUL bytes after the root element are not allowed in XML, so trailing ones are cut off; they
    // still count towards the size limit above.
    while (!datagram.isEmpty() && datagram.back() == '\0')
        datagram.chop(1);

    const QByteArray document = datagram.toByteArray();
    if (!wellFormedWithoutDocumentType(document))
        return refuse(why, RefusalReason::NotXml);
    QXmlStreamReader xml(document);
    if (!xml.readNextStartElement() || xml.name() != u"N1MMRotor")
        return refuse(why, RefusalReason::NotRotorMessage);
    Fields fields;
    readChildren(xml, fields);
    if (xml.hasError())
        return refuse(why, RefusalReason::NotXml);

    RotorMessage message;
    message.rotor = fields.rotor.value_or(QString()).trimmed();
    message.band = fields.band.value_or(QString()).trimmed();
    // A stop returns before goazi and offset are looked at, so one with a missing or broken
    // azimuth is still taken as a stop.
    if (fields.stop) {
        message.kind = RotorMessage::Kind::Stop;
        return message;
    }
    if (!fields.azimuth)
        return refuse(why, RefusalReason::NoAzimuth);
    const std::optional<double> azimuth = finiteNumber(*fields.azimuth);
    const std::optional<double> offset =
        fields.offset ? finiteNumber(*fields.offset) : std::optional<double>(0.0);
    if (!azimuth || !offset || !std::isfinite(*azimuth + *offset))
        return refuse(why, RefusalReason::BadNumber);
    const auto inRange = [](double value) {
        return value >= kMinAzimuth && value <= kMaxAzimuth;
    };
    // goazi has to be in range by itself too: an offset that brings the sum back inside does not
    // save it.
    if (!inRange(*azimuth) || !inRange(*azimuth + *offset))
        return refuse(why, RefusalReason::OutOfRange);
    message.kind = RotorMessage::Kind::GoTo;
    message.azimuth = *azimuth;
    message.offset = *offset;
    const QString bidirectional = fields.bidirectional.value_or(QString()).trimmed();
    // Any other text, or no such element, means false.
    message.bidirectional =
        bidirectional == u"1" || bidirectional.compare(u"true", Qt::CaseInsensitive) == 0;
    return message;
}

bool isForRotor(const RotorMessage &message, const QString &wanted)
{
    const QString name = wanted.trimmed();
    // A wanted name of nothing but blanks counts as none and matches every message. The message's
    // own name was trimmed when parsed.
    return name.isEmpty() || message.rotor.compare(name, Qt::CaseInsensitive) == 0;
}

angle::AntennaBearing bearingFor(const RotorMessage &message)
{
    // Both parts were in range when parsed, so the sum is finite.
    return angle::AntennaBearing::fromDegrees(message.azimuth + message.offset)
        .value_or(angle::AntennaBearing::north());
}

angle::Ends endsOf(const RotorMessage &message)
{
    return message.bidirectional ? angle::Ends::Both : angle::Ends::One;
}

} // namespace net::n1mm
