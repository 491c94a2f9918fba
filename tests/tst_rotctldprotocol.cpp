/*
 * Checks the rotctld text protocol from raw bytes to reply bytes, without sockets or a real
 * rotator. Most tests are tables: a _data function fills rows and the function of the same name
 * replays each one through the protocol functions. Data runs from takeRequestLine(), which cuts
 * lines off a buffer, through parseRequestLine() to a Request, and on to respond(), which yields
 * either a finished reply or an action. An action's reply stays empty until its outcome is known,
 * and formatStatusReply() then words it; the helpers below play the session and the server for
 * that step. The tests share no state beyond constants.
 */
#include "net/RotctldProtocol.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace net::rotctld;

// QTest carries table columns through Qt's metatype system, so the types used in addColumn() and
// QFETCH() are declared to it here. The macro specialises a template of the global namespace, so
// these lines have to stay outside the unnamed namespace below.
Q_DECLARE_METATYPE(Request::Kind)
Q_DECLARE_METATYPE(HamlibStatus)
Q_DECLARE_METATYPE(RotatorAction::Kind)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Turns the variant's active alternative into a word that a table row can hold and a failed
// comparison can print. The lookup goes by position: index 0 gives "GetPosition", index 7 gives
// "Quit".
QString commandName(const Command &command)
{
    // The order must follow the alternatives of Command. Swapping two of them there without
    // swapping the names here still compiles, and rows then fail with the wrong command name.
    static const char *const kNames[] = {"GetPosition", "SetPosition", "Stop",      "Park",
                                         "Move",        "GetInfo",     "DumpState", "Quit"};
    // Catches an alternative added to or removed from Command, which would otherwise let the index
    // run past the array. It checks the number of names only, not their order.
    static_assert(std::size(kNames) == std::variant_size_v<Command>);
    return QString::fromLatin1(kNames[command.index()]);
}

// The session's state in the tables: port open and heading 123 unless a row
// says otherwise; -1 for no heading yet.
RotatorView view(bool portOpen, int heading)
{
    // Whatever is not set here keeps RotatorView's defaults. The expected replies rest on those:
    // limits of -180 to 540 in azimuth, and rot_type=Az for a rotator without elevation.
    RotatorView rotator;
    rotator.portOpen = portOpen;
    // A negative heading leaves the field untouched, which is how a row asks for a rotator that
    // has not reported yet. Zero is a real heading and is set.
    if (heading >= 0)
        rotator.heading = angle::AntennaBearing::fromWholeDegrees(heading);
    return rotator;
}

// The reply; for an action, the one the server sends when the session carried
// it out.
QByteArray respondTo(const QByteArray &line, bool portOpen = true, int heading = 123)
{
    // Runs a line through both stages, parsing and answering, so that a caller can compare nothing
    // but bytes in and bytes out.
    const Request request = parseRequestLine(line);
    const Response response = respond(request, view(portOpen, heading));
    // respond() leaves the reply empty when it hands out an action, so the success status is
    // written here in the server's place. Queries and refusals carry no action and come back with
    // the reply respond() made: "P 123 0" gives "RPRT 0\n" from here, "P -200 0" gives "RPRT -1\n"
    // from the line below.
    if (response.action.kind != RotatorAction::Kind::None)
        return formatStatusReply(request, HamlibStatus::Ok);
    return response.reply;
}

// The version macro has to expand to a string literal, because it is joined to the text before it
// by literal concatenation at compile time.
const QByteArray kInfo = QByteArrayLiteral("Ombrelbeam " OMBREL_VERSION);

} // namespace

// QTest finds a table by name: a slot called x takes its rows from x_data. Renaming one of a pair
// without the other leaves the test without its rows, so both have to change together. The slots
// must stay private slots for QTest to run them.
class TestRotctldProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitsLines_data();
    void splitsLines();
    void parsesLines_data();
    void parsesLines();
    void setPositionArguments_data();
    void setPositionArguments();
    void moveArguments_data();
    void moveArguments();
    void goToHeading_data();
    void goToHeading();
    void actions_data();
    void actions();
    void replies_data();
    void replies();
    void repliesAsRotctldWrites_data();
    void repliesAsRotctldWrites();
    // This slot and the next have no _data partner, so each runs once with its values written in
    // the body.
    void dumpStateAsRotctlReadsIt();
    void statusReplyForOutsideFailures();
    void rotatorWithElevation_data();
    void rotatorWithElevation();
};

void TestRotctldProtocol::splitsLines_data()
{
    // The columns are the buffer as received, the lines that should come out of it in order, and
    // the bytes that should remain for the next read.
    QTest::addColumn<QByteArray>("pending");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("rest");

    QTest::newRow("line feed") << QByteArray("p\n") << QByteArrayList{"p"} << QByteArray();
    QTest::newRow("carriage return and line feed")
        << QByteArray("P 10 0\r\n") << QByteArrayList{"P 10 0"} << QByteArray();
    QTest::newRow("carriage return alone")
        << QByteArray("p\rS\r") << QByteArrayList{"p", "S"} << QByteArray();
    // The three line ends in one buffer. The underscore after the last one has no end of its own,
    // so it stays behind as the start of a later request.
    QTest::newRow("mixed ends") << QByteArray("p\r\nS\nK\r_") << QByteArrayList{"p", "S", "K"}
                                << QByteArray("_");
    QTest::newRow("no end yet") << QByteArray("P 12") << QByteArrayList{} << QByteArray("P 12");
    QTest::newRow("empty lines kept empty")
        << QByteArray("\n\r\n\rp\n") << QByteArrayList{"", "", "", "p"} << QByteArray();
    // Only carriage return followed by line feed counts as one end. In the opposite order the line
    // feed closes "p", the carriage return closes an empty line, and "S" follows.
    QTest::newRow("line feed then carriage return is two ends")
        << QByteArray("p\n\rS\n") << QByteArrayList{"p", "", "S"} << QByteArray();
    // The line is handed out at once, although a line feed may still arrive in the next read.
    // Waiting would hang a client that ends its lines with a bare carriage return. A late line
    // feed then reads as an empty line, which gets no reply.
    QTest::newRow("carriage return last waits for nothing")
        << QByteArray("p\r") << QByteArrayList{"p"} << QByteArray();
    // Both lengths are given because the constructor taking a plain C string stops at the first
    // nul byte and would build just "p".
    QTest::newRow("nul bytes stay in the line")
        << QByteArray("p\0q\n", 4) << QByteArrayList{QByteArray("p\0q", 3)} << QByteArray();
}

void TestRotctldProtocol::splitsLines()
{
    QFETCH(QByteArray, pending);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, rest);

    QByteArrayList taken;
    // takeRequestLine() removes what it returns from pending, so the loop advances until no
    // complete line is left. The condition tests whether there is a line, not whether it has text,
    // so an empty line does not end the loop.
    while (const std::optional<QByteArray> line = takeRequestLine(pending))
        taken.append(*line);
    QCOMPARE(taken, lines);
    // The remainder is checked as well as the lines, since a lost or repeated byte here would
    // corrupt the next request on the connection.
    QCOMPARE(pending, rest);
}

void TestRotctldProtocol::parsesLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Request::Kind>("kind");
    // Columns without a meaning for a row still hold a fixed value: an empty command name for
    // blank and refused lines, and Ok as the refusal for those that are not refused.
    QTest::addColumn<QString>("command");      // when kind is Command
    QTest::addColumn<HamlibStatus>("refusal"); // when kind is Refused
    QTest::addColumn<bool>("extended");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArray>("echo");

    const auto command = Request::Kind::Command;
    const auto refused = Request::Kind::Refused;
    const auto blank = Request::Kind::Blank;
    const auto ok = HamlibStatus::Ok;
    const auto invalid = HamlibStatus::InvalidParameter;
    const auto unknown = HamlibStatus::NotImplemented;

    // Short and long names.
    QTest::newRow("p") << QByteArray("p") << command << "GetPosition" << ok << false << '\n'
                       << QByteArray("get_pos:");
    QTest::newRow("\\get_pos") << QByteArray("\\get_pos") << command << "GetPosition" << ok << false
                               << '\n'
                               << QByteArray("get_pos:");
    // The echo is built from the long name without its backslash, a colon, and the arguments
    // joined by single blanks. It is filled for plain requests too, though only extended replies
    // print it: "P 90 45" gives "set_pos: 90 45".
    QTest::newRow("P") << QByteArray("P 90 45") << command << "SetPosition" << ok << false << '\n'
                       << QByteArray("set_pos: 90 45");
    QTest::newRow("\\set_pos") << QByteArray("\\set_pos 135 22.5") << command << "SetPosition" << ok
                               << false << '\n'
                               << QByteArray("set_pos: 135 22.5");
    QTest::newRow("S") << QByteArray("S") << command << "Stop" << ok << false << '\n'
                       << QByteArray("stop:");
    QTest::newRow("\\stop") << QByteArray("\\stop") << command << "Stop" << ok << false << '\n'
                            << QByteArray("stop:");
    QTest::newRow("K") << QByteArray("K") << command << "Park" << ok << false << '\n'
                       << QByteArray("park:");
    QTest::newRow("\\park") << QByteArray("\\park") << command << "Park" << ok << false << '\n'
                            << QByteArray("park:");
    QTest::newRow("M") << QByteArray("M 8 50") << command << "Move" << ok << false << '\n'
                       << QByteArray("move: 8 50");
    QTest::newRow("\\move") << QByteArray("\\move 16 0") << command << "Move" << ok << false << '\n'
                            << QByteArray("move: 16 0");
    QTest::newRow("_") << QByteArray("_") << command << "GetInfo" << ok << false << '\n'
                       << QByteArray("get_info:");
    QTest::newRow("\\get_info") << QByteArray("\\get_info") << command << "GetInfo" << ok << false
                                << '\n'
                                << QByteArray("get_info:");
    QTest::newRow("\\dump_state") << QByteArray("\\dump_state") << command << "DumpState" << ok
                                  << false << '\n'
                                  << QByteArray("dump_state:");
    QTest::newRow("q") << QByteArray("q") << command << "Quit" << ok << false << '\n'
                       << QByteArray("quit:");
    QTest::newRow("Q") << QByteArray("Q") << command << "Quit" << ok << false << '\n'
                       << QByteArray("quit:");
    QTest::newRow("\\quit") << QByteArray("\\quit") << command << "Quit" << ok << false << '\n'
                            << QByteArray("quit:");

    // The extended response protocol.
    QTest::newRow("+p") << QByteArray("+p") << command << "GetPosition" << ok << true << '\n'
                        << QByteArray("get_pos:");
    // The prefix picks the separator between the records of the reply. A plus sign means line
    // feed, while the other three prefixes stand for themselves.
    QTest::newRow(";p") << QByteArray(";p") << command << "GetPosition" << ok << true << ';'
                        << QByteArray("get_pos:");
    QTest::newRow("|\\get_pos") << QByteArray("|\\get_pos") << command << "GetPosition" << ok
                                << true << '|' << QByteArray("get_pos:");
    QTest::newRow(",\\set_pos") << QByteArray(",\\set_pos 1 2") << command << "SetPosition" << ok
                                << true << ',' << QByteArray("set_pos: 1 2");
    QTest::newRow("+\\dump_state")
        << QByteArray("+\\dump_state") << command << "DumpState" << ok << true << '\n'
        << QByteArray("dump_state:");
    QTest::newRow(";q") << QByteArray(";q") << command << "Quit" << ok << true << ';'
                        << QByteArray("quit:");
    // Only the first character is taken as a prefix. What is left, ";p", is then looked up as a
    // command name and not found, yet the request stays extended with the plus sign's separator.
    QTest::newRow("two prefixes") << QByteArray("+;p") << refused << "" << unknown << true << '\n'
                                  << QByteArray();
    QTest::newRow("other punctuation is no prefix")
        << QByteArray("*p") << refused << "" << unknown << false << '\n'
        << QByteArray();
    QTest::newRow("prefix alone") << QByteArray("+") << refused << "" << unknown << true << '\n'
                                  << QByteArray();
    // The name has to follow the prefix directly. Blanks are dropped at the ends of a line and
    // between words, but not here, so this is an unknown command and not a get_pos.
    QTest::newRow("prefix apart from the command")
        << QByteArray("+ p") << refused << "" << unknown << true << '\n'
        << QByteArray();

    // Blanks and line ends.
    QTest::newRow("empty line") << QByteArray("") << blank << "" << ok << false << '\n'
                                << QByteArray();
    QTest::newRow("blanks only") << QByteArray(" \t \r") << blank << "" << ok << false << '\n'
                                 << QByteArray();
    // Carriage returns count as blanks at the end of a line, so a line passed in with one still
    // attached parses like the bare command.
    QTest::newRow("carriage return left on the line")
        << QByteArray("p\r") << command << "GetPosition" << ok << false << '\n'
        << QByteArray("get_pos:");
    QTest::newRow("blanks around and between")
        << QByteArray("  P\t 90   45 \t") << command << "SetPosition" << ok << false << '\n'
        << QByteArray("set_pos: 90 45");

    // Unknown commands, including rotctld's own that this panel does not take.
    QTest::newRow("unknown letter") << QByteArray("x") << refused << "" << unknown << false << '\n'
                                    << QByteArray();
    QTest::newRow("unknown long name")
        << QByteArray("\\foo") << refused << "" << unknown << false << '\n'
        << QByteArray();
    QTest::newRow("long name without backslash")
        << QByteArray("get_pos") << refused << "" << unknown << false << '\n'
        << QByteArray();
    QTest::newRow("long name in capitals")
        << QByteArray("\\GET_POS") << refused << "" << unknown << false << '\n'
        << QByteArray();
    // For an unknown name the echo stays empty, because there is no long name to put before the
    // colon. This is why such a refusal gets no header even in extended form.
    QTest::newRow("backslash alone")
        << QByteArray("\\") << refused << "" << unknown << false << '\n'
        << QByteArray();
    QTest::newRow("dump_state has no short name")
        << QByteArray("d") << refused << "" << unknown << false << '\n'
        << QByteArray();
    QTest::newRow("send_cmd") << QByteArray("w P") << refused << "" << unknown << false << '\n'
                              << QByteArray();
    QTest::newRow("\\send_cmd") << QByteArray("+\\send_cmd O") << refused << "" << unknown << true
                                << '\n'
                                << QByteArray();
    QTest::newRow("set_conf") << QByteArray("C timeout 1") << refused << "" << unknown << false
                              << '\n'
                              << QByteArray();
    QTest::newRow("reset") << QByteArray("R 1") << refused << "" << unknown << false << '\n'
                           << QByteArray();
    QTest::newRow("dump_caps") << QByteArray("1") << refused << "" << unknown << false << '\n'
                               << QByteArray();
    QTest::newRow("two commands run together")
        << QByteArray("pS") << refused << "" << unknown << false << '\n'
        << QByteArray();
    // The name reaches up to the first blank, so this asks for a command called "P10". It is
    // therefore refused as unknown, not for a malformed argument, and its echo is empty.
    QTest::newRow("argument run into the name")
        << QByteArray("P10 0") << refused << "" << unknown << false << '\n'
        << QByteArray();

    // Missing, extra and malformed arguments.
    QTest::newRow("set_pos without arguments")
        << QByteArray("P") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos:");
    // Once the name is known, a refusal keeps the echo with the arguments that were given, so an
    // extended client can still match the error to its request.
    QTest::newRow("set_pos without elevation")
        << QByteArray("+P 90") << refused << "" << invalid << true << '\n'
        << QByteArray("set_pos: 90");
    QTest::newRow("set_pos with a third number")
        << QByteArray("P 90 0 7") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 90 0 7");
    QTest::newRow("a second command after set_pos")
        << QByteArray("P 90 0 p") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 90 0 p");
    // A line holds one request. Whatever follows the command is an argument, and get_pos takes
    // none, so neither command is carried out.
    QTest::newRow("two commands on one line")
        << QByteArray("p S") << refused << "" << invalid << false << '\n'
        << QByteArray("get_pos: S");
    QTest::newRow("stop with an argument")
        << QByteArray("S 1") << refused << "" << invalid << false << '\n'
        << QByteArray("stop: 1");
    QTest::newRow("quit with arguments")
        << QByteArray("q x y") << refused << "" << invalid << false << '\n'
        << QByteArray("quit: x y");
    QTest::newRow("azimuth a word")
        << QByteArray("+P abc 0") << refused << "" << invalid << true << '\n'
        << QByteArray("set_pos: abc 0");
    QTest::newRow("azimuth with a unit")
        << QByteArray("P 90x 0") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 90x 0");
    QTest::newRow("elevation a word")
        << QByteArray("P 90 x") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 90 x");
    QTest::newRow("decimal comma and point in one number")
        << QByteArray("P 90,5.1 0") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 90,5.1 0");
    QTest::newRow("two decimal commas")
        << QByteArray("P 1,000,5 0") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 1,000,5 0");
    QTest::newRow("comma alone") << QByteArray("P , 0") << refused << "" << invalid << false << '\n'
                                 << QByteArray("set_pos: , 0");
    // The commas are read as decimal points, giving 90.5 and 10.25, so the command is accepted. In
    // the echo they turn into question marks, because with this prefix a comma separates the
    // records and would split the header.
    QTest::newRow("decimal comma, comma as separator")
        << QByteArray(",P 90,5 10,25") << command << "SetPosition" << ok << true << ','
        << QByteArray("set_pos: 90?5 10?25");
    // C's strtod() would accept this form and the two below it, nan and inf. The protocol takes
    // plain decimal notation only, so a parser swapped in here has to reject them itself.
    QTest::newRow("hexadecimal") << QByteArray("P 0x10 0") << refused << "" << invalid << false
                                 << '\n'
                                 << QByteArray("set_pos: 0x10 0");
    QTest::newRow("nan") << QByteArray("P nan 0") << refused << "" << invalid << false << '\n'
                         << QByteArray("set_pos: nan 0");
    QTest::newRow("inf") << QByteArray("P inf 0") << refused << "" << invalid << false << '\n'
                         << QByteArray("set_pos: inf 0");
    QTest::newRow("1e309 overflows")
        << QByteArray("P 1e309 0") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 1e309 0");
    // A value too small for a double is refused instead of being read as zero. Subnormal values
    // still count as representable: setPositionArguments_data() has 1e-310 going through.
    QTest::newRow("1e-400 underflows")
        << QByteArray("P 1e-400 0") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 1e-400 0");
    QTest::newRow("elevation 1e309")
        << QByteArray("P 1 1e309") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 1 1e309");
    QTest::newRow("sign alone") << QByteArray("P - 0") << refused << "" << invalid << false << '\n'
                                << QByteArray("set_pos: - 0");
    QTest::newRow("point alone") << QByteArray("P . 0") << refused << "" << invalid << false << '\n'
                                 << QByteArray("set_pos: . 0");
    QTest::newRow("exponent without digits")
        << QByteArray("P 1e 0") << refused << "" << invalid << false << '\n'
        << QByteArray("set_pos: 1e 0");
    QTest::newRow("two points") << QByteArray("P 1.2.3 0") << refused << "" << invalid << false
                                << '\n'
                                << QByteArray("set_pos: 1.2.3 0");
    QTest::newRow("move without speed")
        << QByteArray("M 8") << refused << "" << invalid << false << '\n'
        << QByteArray("move: 8");
    QTest::newRow("move without arguments")
        << QByteArray("\\move") << refused << "" << invalid << false << '\n'
        << QByteArray("move:");
    QTest::newRow("move direction a word")
        << QByteArray("M x 0") << refused << "" << invalid << false << '\n'
        << QByteArray("move: x 0");
    QTest::newRow("move direction a fraction")
        << QByteArray("M 8.5 0") << refused << "" << invalid << false << '\n'
        << QByteArray("move: 8.5 0");
    // The keywords are matched with their case. LEFT in capitals parses, as moveArguments_data()
    // shows.
    QTest::newRow("move keyword in small letters")
        << QByteArray("M left 0") << refused << "" << invalid << false << '\n'
        << QByteArray("move: left 0");
    QTest::newRow("move speed a word")
        << QByteArray("M 8 x") << refused << "" << invalid << false << '\n'
        << QByteArray("move: 8 x");
    // The number is 2 to the power of 32, plus 8. Cut down to 32 bits it would become 8, a valid
    // turn to the left, so a range check has to come before any narrowing.
    QTest::newRow("move direction beyond int")
        << QByteArray("M 4294967304 0") << refused << "" << invalid << false << '\n'
        << QByteArray("move: 4294967304 0");

    // Arguments go back in the header with nothing that could break its records.
    QTest::newRow("control bytes echoed as question marks")
        << QByteArray("+P \x1b[2J 0") << refused << "" << invalid << true << '\n'
        << QByteArray("set_pos: ?[2J 0");
    // The semicolon is replaced because it is this request's separator. A comma in a request with
    // another separator is echoed as it came, as in the row with 90,5.1.
    QTest::newRow("separator inside an argument echoed as question mark")
        << QByteArray(";P 1;2 0") << refused << "" << invalid << true << ';'
        << QByteArray("set_pos: 1?2 0");
    // Replacement goes byte by byte: this one letter takes two bytes in UTF-8 and so gives two
    // question marks.
    QTest::newRow("non-ASCII echoed as question marks")
        << QByteArray("+M \xc3\xa9 0") << refused << "" << invalid << true << '\n'
        << QByteArray("move: ?? 0");
}

void TestRotctldProtocol::parsesLines()
{
    QFETCH(QByteArray, line);
    QFETCH(Request::Kind, kind);
    QFETCH(QString, command);
    QFETCH(HamlibStatus, refusal);
    QFETCH(bool, extended);
    QFETCH(char, separator);
    QFETCH(QByteArray, echo);

    const Request request = parseRequestLine(line);
    // The kind comes first because it decides which of the other fields mean something. A failed
    // QCOMPARE leaves the function, so the later checks run only on a request of the expected
    // kind.
    QCOMPARE(request.kind, kind);
    // A blank or refused request names no command, so whatever its command field holds is left
    // unchecked.
    if (kind == Request::Kind::Command)
        QCOMPARE(commandName(request.command), command);
    // Checked for every kind, so a command or a blank line must also leave the refusal at Ok.
    QCOMPARE(request.refusal, refusal);
    QCOMPARE(request.extended, extended);
    QCOMPARE(request.separator, separator);
    QCOMPARE(request.echo, echo);
}

void TestRotctldProtocol::setPositionArguments_data()
{
    // Rows hold numbers the parser must accept, whether or not a rotator could go there. Range is
    // judged later, when the request is turned into an action.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("elevation");

    QTest::newRow("whole numbers") << QByteArray("P 123 0") << 123.0 << 0.0;
    QTest::newRow("as rotctl -m 2 writes them")
        << QByteArray("P 123.000000 0.000000") << 123.0 << 0.0;
    QTest::newRow("fractions") << QByteArray("\\set_pos 135.25 22.5") << 135.25 << 22.5;
    QTest::newRow("signs") << QByteArray("P +90 -0") << 90.0 << 0.0;
    // Refused further on for lying below -180, but that is not the parser's concern. Keeping the
    // two steps apart lets the range depend on the rotator.
    QTest::newRow("negative azimuth parses") << QByteArray("P -200 0") << -200.0 << 0.0;
    QTest::newRow("exponent") << QByteArray("P 1e2 0") << 100.0 << 0.0;
    // An exponent may use either case of the letter and carry a sign: 12.5E+1 is 125 and -4e-1 is
    // -0.4.
    QTest::newRow("exponent with sign") << QByteArray("P 12.5E+1 -4e-1") << 125.0 << -0.4;
    QTest::newRow("leading point") << QByteArray("P .5 0.") << 0.5 << 0.0;
    QTest::newRow("elevation beyond the sky parses") << QByteArray("P 10 720") << 10.0 << 720.0;
    // Smaller than the least normal double but still representable, so it must not be mistaken for
    // an underflow.
    QTest::newRow("subnormal") << QByteArray("P 1e-310 0") << 1e-310 << 0.0;
    QTest::newRow("largest double elevation")
        << QByteArray("P 0 -1.7976931348623157e308") << 0.0 << -1.7976931348623157e308;
    // Leading zeros carry no value, and their number must neither refuse the argument nor push out
    // the digits that matter.
    QTest::newRow("many digits") << QByteArray("P 000000000000000000000000123.0000000000001 0")
                                 << 123.0000000000001 << 0.0;
    // gpredict in a locale with a decimal comma; rotctld reads them as points.
    QTest::newRow("decimal commas, as gpredict writes them in German")
        << QByteArray("P 230,72 10,49") << 230.72 << 10.49;
    QTest::newRow("decimal comma, leading and trailing") << QByteArray("P ,5 90,") << 0.5 << 90.0;
    // The comma is replaced before the exponent applies: -1,295E2 is -1.295 times 100, hence
    // -129.5, and +0,5e1 is 5.
    QTest::newRow("decimal comma with exponent and sign")
        << QByteArray("P -1,295E2 +0,5e1") << -129.5 << 5.0;
    // The comma form has to manage long arguments too. A copy made into a short fixed buffer to
    // swap the comma would cut off the digits at the end.
    QTest::newRow("decimal comma, long")
        << QByteArray(
               "P 0000000000000000000000000000000000000000000000000000000000000000000012,5 0")
        << 12.5 << 0.0;
}

void TestRotctldProtocol::setPositionArguments()
{
    QFETCH(QByteArray, line);
    QFETCH(double, azimuth);
    QFETCH(double, elevation);

    const Request request = parseRequestLine(line);
    QCOMPARE(request.kind, Request::Kind::Command);
    // get_if() yields null when the variant holds another command. The QVERIFY below returns in
    // that case, before the pointer is used.
    const auto *setPosition = std::get_if<SetPosition>(&request.command);
    QVERIFY(setPosition != nullptr);
    // QCOMPARE allows doubles a small tolerance, so the values need not match to the last bit.
    QCOMPARE(setPosition->azimuth, azimuth);
    QCOMPARE(setPosition->elevation, elevation);
}

void TestRotctldProtocol::moveArguments_data()
{
    QTest::addColumn<QByteArray>("line");
    // Keywords and numbers end up in the same int: LEFT and CCW are 8, RIGHT and CW are 16, UP is
    // 2 and DOWN is 4. Later stages need not know which form the client used.
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("speed");

    QTest::newRow("left") << QByteArray("M 8 50") << 8 << 50;
    // The speed is passed on as given. Neither -1 here nor 1000 in the last row is limited or
    // refused.
    QTest::newRow("right, no speed change") << QByteArray("M 16 -1") << 16 << -1;
    QTest::newRow("up") << QByteArray("M 2 0") << 2 << 0;
    // Any whole number that fits is taken as a direction here; actions_data() shows that 32 then
    // leads to no action.
    QTest::newRow("undocumented direction parses") << QByteArray("M 32 0") << 32 << 0;
    QTest::newRow("LEFT") << QByteArray("M LEFT 0") << 8 << 0;
    QTest::newRow("CCW") << QByteArray("M CCW 1") << 8 << 1;
    QTest::newRow("RIGHT") << QByteArray("M RIGHT 0") << 16 << 0;
    QTest::newRow("CW") << QByteArray("\\move CW 100") << 16 << 100;
    QTest::newRow("UP") << QByteArray("M UP 0") << 2 << 0;
    QTest::newRow("DOWN") << QByteArray("M DOWN 0") << 4 << 0;
    // The number is read as decimal despite its leading zero. Guessing the base from the prefix
    // would make this octal, where 8 is not a digit.
    QTest::newRow("plus sign and leading zero") << QByteArray("M +08 1000") << 8 << 1000;
}

void TestRotctldProtocol::moveArguments()
{
    QFETCH(QByteArray, line);
    QFETCH(int, direction);
    QFETCH(int, speed);

    const Request request = parseRequestLine(line);
    QCOMPARE(request.kind, Request::Kind::Command);
    // Null for any other command, and the check below stops the test before it is dereferenced.
    const auto *move = std::get_if<Move>(&request.command);
    QVERIFY(move != nullptr);
    QCOMPARE(move->direction, direction);
    QCOMPARE(move->speed, speed);
}

void TestRotctldProtocol::goToHeading_data()
{
    QTest::addColumn<double>("azimuth");
    // One column serves two questions: -1 means that no bearing may come back, and any other value
    // is the bearing's whole degree.
    QTest::addColumn<int>("heading"); // -1: refused

    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("minus zero") << -0.0 << 0;
    QTest::newRow("0.4 rounds down") << 0.4 << 0;
    // Halves go up to the next degree. Rounding halves to the nearest even number would give 0
    // here and 122 in the next row.
    QTest::newRow("0.5 rounds up") << 0.5 << 1;
    QTest::newRow("122.5 rounds up") << 122.5 << 123;
    QTest::newRow("122.49 rounds down") << 122.49 << 122;
    QTest::newRow("123") << 123.0 << 123;
    QTest::newRow("359") << 359.0 << 359;
    QTest::newRow("359.4 rounds to 359") << 359.4 << 359;
    // The bearing's whole degree: north, whose go-to (359 or 0) is the travel's.
    QTest::newRow("359.5 rounds to north") << 359.5 << 0;
    // Rounding gives 360, which has to wrap to 0. Taking the modulo only before rounding would
    // leave 360 as the whole degree.
    QTest::newRow("359.6 rounds to north") << 359.6 << 0;
    QTest::newRow("360 is north") << 360.0 << 0;
    QTest::newRow("360.4") << 360.4 << 0;
    QTest::newRow("360.5 rounds up") << 360.5 << 1;
    // -180..180, as gpredict's "-180 -> 0 -> +180" type sends them.
    QTest::newRow("-0.1 is just west of north, rounds to north") << -0.1 << 0;
    // The modulo turns -0.6 into 359.4, which rounds to 359.
    QTest::newRow("-0.6") << -0.6 << 359;
    QTest::newRow("-1") << -1.0 << 359;
    QTest::newRow("-129.34") << -129.34 << 231;
    QTest::newRow("-180") << -180.0 << 180;
    // The order of steps shows here. The modulo gives 180.5, which rounds up to 181. Rounding
    // -179.5 away from zero first would give -180 and end at 180.
    QTest::newRow("-179.5 rounds away from zero after the modulo") << -179.5 << 181;
    // Adding 360 to so small a number gives exactly 360 in a double, so a result of the modulo may
    // sit on the upper bound itself and must still come out as north.
    QTest::newRow("smallest negative is north") << -std::numeric_limits<double>::denorm_min() << 0;
    // 0..450 and beyond, as overlapping rotators' programs send them.
    QTest::newRow("400") << 400.0 << 40;
    QTest::newRow("450") << 450.0 << 90;
    // Wraps to 179.6 and rounds to 180, so the part beyond a full turn is folded back before
    // rounding.
    QTest::newRow("539.6") << 539.6 << 180;
    QTest::newRow("-0.4 then 359.6 rounds to north") << -0.4 << 0;
    QTest::newRow("540") << 540.0 << 180;
    // Outside -180..540: refused.
    QTest::newRow("just below -180") << std::nextafter(-180.0, -181.0) << -1;
    // Together with the nextafter() rows this fixes both ends: -180 and 540 are inside, and the
    // next double beyond either is outside. The range therefore has to be tested on the unrounded
    // value.
    QTest::newRow("-200") << -200.0 << -1;
    QTest::newRow("just above 540") << std::nextafter(540.0, 541.0) << -1;
    QTest::newRow("720") << 720.0 << -1;
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << -1;
    QTest::newRow("lowest double") << std::numeric_limits<double>::lowest() << -1;
    // NaN compares false with everything. A test that only asks whether the value is below the
    // minimum or above the maximum would let it pass.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << -1;
    QTest::newRow("inf") << infinity << -1;
    QTest::newRow("-inf") << -infinity << -1;
}

void TestRotctldProtocol::goToHeading()
{
    QFETCH(double, azimuth);
    QFETCH(int, heading);

    const std::optional<angle::AntennaBearing> bearing = bearingFor(azimuth);
    QCOMPARE(bearing.has_value(), heading >= 0);
    // Refusals have nothing more to compare, and reading through an empty optional would be
    // undefined.
    if (bearing)
        QCOMPARE(bearing->wholeDegrees(), heading);
}

void TestRotctldProtocol::actions_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<RotatorAction::Kind>("kind");
    // Compared for go-to rows only; the others carry 0 to fill the column.
    QTest::addColumn<int>("heading");

    const auto none = RotatorAction::Kind::None;
    const auto goTo = RotatorAction::Kind::GoTo;
    QTest::newRow("set_pos 123") << QByteArray("P 123 0") << goTo << 123;
    QTest::newRow("set_pos as rotctl -m 2 writes it")
        << QByteArray("P 123.000000 0.000000") << goTo << 123;
    // Without a rotator that has elevation, the value is checked for range but does not change the
    // action: only the azimuth of 45 is used.
    QTest::newRow("set_pos elevation ignored") << QByteArray("+\\set_pos 45 30") << goTo << 45;
    QTest::newRow("set_pos 122.5") << QByteArray("P 122.5 0") << goTo << 123;
    QTest::newRow("set_pos 359.4") << QByteArray("P 359.4 0") << goTo << 359;
    QTest::newRow("set_pos 359.6") << QByteArray("P 359.6 0") << goTo << 0;
    QTest::newRow("set_pos 360.0") << QByteArray("P 360.0 0") << goTo << 0;
    QTest::newRow("set_pos -0") << QByteArray("P -0 0") << goTo << 0;
    QTest::newRow("set_pos -0.1") << QByteArray("P -0.1 0") << goTo << 0;
    QTest::newRow("set_pos -129.34, as gpredict's -180..180 type sends it")
        << QByteArray("P -129.34 19.47") << goTo << 231;
    QTest::newRow("set_pos decimal commas") << QByteArray("P 230,72 10,49") << goTo << 231;
    QTest::newRow("set_pos -129,34 decimal commas") << QByteArray("P -129,34 19,47") << goTo << 231;
    QTest::newRow("set_pos 450") << QByteArray("P 450 0") << goTo << 90;
    // Would round to -180 with halves going up, and to a bearing that exists, yet it is refused:
    // the limits apply to the number as sent.
    QTest::newRow("set_pos -180.5") << QByteArray("P -180.5 0") << none << 0;
    QTest::newRow("set_pos 540.5") << QByteArray("P 540.5 0") << none << 0;
    QTest::newRow("set_pos elevation 90") << QByteArray("P 10 90") << goTo << 10;
    QTest::newRow("set_pos elevation -90") << QByteArray("P 10 -90") << goTo << 10;
    // With no elevation axis the accepted range is -90 to 180 inclusive, wider than the 0 to 90
    // that dump_state reports. The two rows below step just outside it.
    QTest::newRow("set_pos elevation 180") << QByteArray("P 10 180") << goTo << 10;
    QTest::newRow("set_pos elevation 180.01") << QByteArray("P 10 180.01") << none << 0;
    QTest::newRow("set_pos elevation -90.01") << QByteArray("P 10 -90.01") << none << 0;
    QTest::newRow("set_pos elevation 1e300") << QByteArray("P 10 1e300") << none << 0;
    QTest::newRow("set_pos nan") << QByteArray("P nan 0") << none << 0;
    QTest::newRow("set_pos inf") << QByteArray("P inf 0") << none << 0;
    QTest::newRow("set_pos 1e309") << QByteArray("P 1e309 0") << none << 0;
    QTest::newRow("set_pos missing elevation") << QByteArray("P 123") << none << 0;
    QTest::newRow("set_pos extra argument") << QByteArray("P 123 0 0") << none << 0;
    QTest::newRow("move 8") << QByteArray("M 8 0") << RotatorAction::Kind::TurnAnticlockwise << 0;
    QTest::newRow("move CCW") << QByteArray(";M CCW 5") << RotatorAction::Kind::TurnAnticlockwise
                              << 0;
    QTest::newRow("move 16") << QByteArray("\\move 16 0") << RotatorAction::Kind::TurnClockwise
                             << 0;
    QTest::newRow("move RIGHT") << QByteArray("M RIGHT -1") << RotatorAction::Kind::TurnClockwise
                                << 0;
    // The direction parses, but only 8 and 16 turn an azimuth rotator. Up and down give no action,
    // and replies_data() shows the client getting RPRT -1.
    QTest::newRow("move 2 (up)") << QByteArray("M 2 0") << none << 0;
    QTest::newRow("move 4 (down)") << QByteArray("M 4 0") << none << 0;
    QTest::newRow("move 32") << QByteArray("M 32 0") << none << 0;
    QTest::newRow("move 0") << QByteArray("M 0 0") << none << 0;
    QTest::newRow("move -8") << QByteArray("M -8 0") << none << 0;
    // 24 is the sum of 8 and 16. The direction is compared as a whole value and not bit by bit, so
    // a combination cannot start a turn either way.
    QTest::newRow("move 24 (left and right)") << QByteArray("M 24 0") << none << 0;
    QTest::newRow("stop") << QByteArray("S") << RotatorAction::Kind::Stop << 0;
    QTest::newRow("\\stop extended") << QByteArray("|\\stop") << RotatorAction::Kind::Stop << 0;
    QTest::newRow("park") << QByteArray("K") << RotatorAction::Kind::Park << 0;
    QTest::newRow("get_pos") << QByteArray("p") << none << 0;
    QTest::newRow("get_info") << QByteArray("_") << none << 0;
    QTest::newRow("dump_state") << QByteArray("\\dump_state") << none << 0;
    QTest::newRow("quit") << QByteArray("q") << none << 0;
    QTest::newRow("empty") << QByteArray() << none << 0;
    QTest::newRow("send_cmd") << QByteArray("w O") << none << 0;
}

void TestRotctldProtocol::actions()
{
    QFETCH(QByteArray, line);
    QFETCH(RotatorAction::Kind, kind);
    QFETCH(int, heading);

    // A go-to's bearing as a whole degree; the go-to for it is the travel's.
    const auto matches = [&](const RotatorAction &action) {
        // The bearing means something only in a go-to, so other kinds match on the kind alone.
        return action.kind == kind &&
               (kind != RotatorAction::Kind::GoTo || action.bearing.wholeDegrees() == heading);
    };
    const Request request = parseRequestLine(line);
    // The action is first derived from the request alone, with no view of the rotator, and then
    // compared again inside respond()'s answer below.
    QVERIFY(matches(actionFor(request)));
    // respond() hands the same action to the session, whose outcome is the
    // answer (whether the port is open is the session's to say); the reply
    // waits for it.
    for (const bool portOpen : {true, false}) {
        // No row expects 200, so a bearing taken by mistake from the current heading instead of
        // from the request would show up.
        const Response response = respond(request, view(portOpen, 200));
        QVERIFY(matches(response.action));
        // A reply here would be sent before the outcome is known, and the client would then read
        // two answers to one request.
        if (kind != RotatorAction::Kind::None)
            QCOMPARE(response.reply, QByteArray());
    }
}

void TestRotctldProtocol::replies_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<int>("heading"); // -1: none yet
    QTest::addColumn<QByteArray>("reply");
    // True only where the client asked to quit. A refused line keeps the connection open.
    QTest::addColumn<bool>("hangUp");

    // get_pos from the session's state.
    QTest::newRow("get_pos") << QByteArray("p") << true << 123 << QByteArray("123.00\n0.00\n")
                             << false;
    // Due north held as 360 is reported as 360.00 and not folded to 0.00, while a go-to for north
    // has the whole degree 0.
    QTest::newRow("get_pos north")
        << QByteArray("p") << true << 360 << QByteArray("360.00\n0.00\n") << false;
    QTest::newRow("get_pos one digit")
        << QByteArray("\\get_pos") << true << 5 << QByteArray("5.00\n0.00\n") << false;
    // An open port without a heading yet answers -5. Sending 0.00 instead would tell the client
    // that the antenna points north.
    QTest::newRow("get_pos before the first heading")
        << QByteArray("p") << true << -1 << QByteArray("RPRT -5\n") << false;
    QTest::newRow("get_pos with the port closed")
        << QByteArray("p") << false << 123 << QByteArray("RPRT -6\n") << false;
    // The closed port outranks the missing heading, so the answer is -6 and not -5.
    QTest::newRow("get_pos with the port closed, no heading")
        << QByteArray("p") << false << -1 << QByteArray("RPRT -6\n") << false;
    // Extended form adds the echo as a header, labels on the values and a closing status. The
    // plain form above carries a status only when something fails.
    QTest::newRow("+get_pos") << QByteArray("+p") << true << 123
                              << QByteArray("get_pos:\nAzimuth: 123.00\nElevation: 0.00\nRPRT 0\n")
                              << false;
    // The separator stands between the records, but the last one still ends in a line feed, so a
    // client can find the end of the reply.
    QTest::newRow(",get_pos") << QByteArray(",\\get_pos") << true << 42
                              << QByteArray("get_pos:,Azimuth: 42.00,Elevation: 0.00,RPRT 0\n")
                              << false;
    QTest::newRow("+get_pos with the port closed")
        << QByteArray("+p") << false << 123 << QByteArray("get_pos:\nRPRT -6\n") << false;
    QTest::newRow(";get_pos before the first heading")
        << QByteArray(";p") << true << -1 << QByteArray("get_pos:;RPRT -5\n") << false;

    // set_pos, move, stop: refused for their arguments whatever the port;
    // otherwise answered by the server from what the session did (empty here).
    QTest::newRow("set_pos") << QByteArray("P 123 0") << true << 1 << QByteArray() << false;
    QTest::newRow("set_pos out of range")
        << QByteArray("P 540.5 0") << true << 1 << QByteArray("RPRT -1\n") << false;
    QTest::newRow("set_pos elevation out of range")
        << QByteArray("P 123 -91") << true << 1 << QByteArray("RPRT -1\n") << false;
    QTest::newRow("set_pos with the port closed")
        << QByteArray("P 123 0") << false << -1 << QByteArray() << false;
    // The range can be judged without the rotator, so the client hears -1 and not the -6 of a
    // closed port.
    QTest::newRow("set_pos out of range with the port closed")
        << QByteArray("P -181 0") << false << -1 << QByteArray("RPRT -1\n") << false;
    QTest::newRow("set_pos malformed with the port closed")
        << QByteArray("P abc 0") << false << -1 << QByteArray("RPRT -1\n") << false;
    QTest::newRow("+set_pos out of range")
        << QByteArray("+P 600 0") << true << 1 << QByteArray("set_pos: 600 0\nRPRT -1\n") << false;
    QTest::newRow("+set_pos missing elevation")
        << QByteArray("+P 10") << true << 1 << QByteArray("set_pos: 10\nRPRT -1\n") << false;
    QTest::newRow("move left") << QByteArray("M 8 0") << true << 1 << QByteArray() << false;
    QTest::newRow("move up") << QByteArray("M 2 0") << true << 1 << QByteArray("RPRT -1\n")
                             << false;
    // Refusals use the requested separator as well, between the echoed header and the status.
    QTest::newRow("|move up") << QByteArray("|M 2 0") << true << 1
                              << QByteArray("move: 2 0|RPRT -1\n") << false;
    QTest::newRow("move with the port closed")
        << QByteArray("M 16 0") << false << 1 << QByteArray() << false;
    QTest::newRow("stop") << QByteArray("S") << true << 1 << QByteArray() << false;
    QTest::newRow("stop with the port closed")
        << QByteArray("\\stop") << false << 1 << QByteArray() << false;
    QTest::newRow("+stop with the port closed")
        << QByteArray("+S") << false << 1 << QByteArray() << false;

    // park: answered by the server from what the session did (-4 without a
    // park position).
    QTest::newRow("park") << QByteArray("K") << true << 1 << QByteArray() << false;
    QTest::newRow("+park with the port closed")
        << QByteArray("+\\park") << false << -1 << QByteArray() << false;

    // get_info, dump_state, quit.
    QTest::newRow("get_info") << QByteArray("_") << true << 1 << kInfo + '\n' << false;
    // The text does not come from the rotator, so neither a closed port nor a missing heading
    // changes it.
    QTest::newRow("get_info with the port closed")
        << QByteArray("\\get_info") << false << -1 << kInfo + '\n'
        << false;
    QTest::newRow(";get_info") << QByteArray(";\\get_info") << true << 1
                               << "get_info:;Info: " + kInfo + ";RPRT 0\n"
                               << false;
    QTest::newRow("dump_state") << QByteArray("\\dump_state") << false << -1
                                << QByteArray("1\n2\nmin_az=-180.000000\nmax_az=540.000000\n"
                                              "min_el=0.000000\nmax_el=90.000000\nsouth_zero=0\n"
                                              "rot_type=Az\ndone\n")
                                << false;
    // The numbers get labels here, but the rot_type and done lines stay as in the plain form. The
    // header and the final status stand around them.
    QTest::newRow("+dump_state")
        << QByteArray("+\\dump_state") << true << 1
        << QByteArray("dump_state:\nrotctld Protocol Ver: 1\nRotor Model: 2\n"
                      "Minimum Azimuth: -180.000000\nMaximum Azimuth: 540.000000\n"
                      "Minimum Elevation: 0.000000\nMaximum Elevation: 90.000000\n"
                      "South Zero: 0\nrot_type=Az\ndone\nRPRT 0\n")
        << false;
    QTest::newRow("q") << QByteArray("q") << true << 1 << QByteArray() << true;
    QTest::newRow("Q") << QByteArray("Q") << false << -1 << QByteArray() << true;
    QTest::newRow("\\quit") << QByteArray("\\quit") << true << 1 << QByteArray() << true;
    // Even the extended form gets no header and no status; closing the connection is the whole
    // answer.
    QTest::newRow("+q") << QByteArray("+q") << true << 1 << QByteArray() << true;
    // The extra argument turns the line into a refused request, so it is answered with -1 and does
    // not count as a quit.
    QTest::newRow("quit with an argument stays")
        << QByteArray("q 1") << true << 1 << QByteArray("RPRT -1\n") << false;

    // Blank and unknown lines.
    QTest::newRow("empty line") << QByteArray() << true << 1 << QByteArray() << false;
    // No reply at all, not even a status. An error for the empty line would put a client out of
    // step with its answers.
    QTest::newRow("blank line") << QByteArray(" \t") << true << 1 << QByteArray() << false;
    QTest::newRow("unknown") << QByteArray("x") << true << 1 << QByteArray("RPRT -4\n") << false;
    // The echo of an unknown command is empty, so the extended form falls back to the bare status
    // line.
    QTest::newRow("+unknown") << QByteArray("+\\foo") << true << 1 << QByteArray("RPRT -4\n")
                              << false;
}

void TestRotctldProtocol::replies()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, portOpen);
    QFETCH(int, heading);
    QFETCH(QByteArray, reply);
    QFETCH(bool, hangUp);

    // Both fields come from one call, so a reply and a hang-up cannot be checked against different
    // states.
    const Response response = respond(parseRequestLine(line), view(portOpen, heading));
    QCOMPARE(response.reply, reply);
    QCOMPARE(response.hangUp, hangUp);
}

// Requests and the bytes Hamlib 4.5.4's `rotctld -m 1` answered to them (the
// dummy resting at azimuth 123, elevation 0): ours must be the same.
void TestRotctldProtocol::repliesAsRotctldWrites_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("recorded");

    QTest::newRow("p") << QByteArray("p") << QByteArray("123.00\n0.00\n");
    QTest::newRow("+p") << QByteArray("+p")
                        << QByteArray("get_pos:\nAzimuth: 123.00\nElevation: 0.00\nRPRT 0\n");
    QTest::newRow(";p") << QByteArray(";p")
                        << QByteArray("get_pos:;Azimuth: 123.00;Elevation: 0.00;RPRT 0\n");
    QTest::newRow("|\\get_pos") << QByteArray("|\\get_pos")
                                << QByteArray("get_pos:|Azimuth: 123.00|Elevation: 0.00|RPRT 0\n");
    QTest::newRow(",p") << QByteArray(",p")
                        << QByteArray("get_pos:,Azimuth: 123.00,Elevation: 0.00,RPRT 0\n");
    // Commands that move the rotator get their "RPRT 0" from respondTo(), which stands in for a
    // session that succeeded.
    QTest::newRow("P 123 0") << QByteArray("P 123 0") << QByteArray("RPRT 0\n");
    QTest::newRow("+P 90 45") << QByteArray("+P 90 45") << QByteArray("set_pos: 90 45\nRPRT 0\n");
    QTest::newRow(";P 90 45") << QByteArray(";P 90 45") << QByteArray("set_pos: 90 45;RPRT 0\n");
    QTest::newRow("|\\set_pos 135 22.5")
        << QByteArray("|\\set_pos 135 22.5") << QByteArray("set_pos: 135 22.5|RPRT 0\n");
    // The header repeats the client's own text. Formatting the parsed numbers again would turn
    // 45.10 into something else and break the match.
    QTest::newRow("+P 90.000 45.10")
        << QByteArray("+P 90.000 45.10") << QByteArray("set_pos: 90.000 45.10\nRPRT 0\n");
    // Runs of blanks shrink to one and the trailing blank vanishes, so the header differs from the
    // raw line in spacing.
    QTest::newRow("+P  90   45 ") << QByteArray("+P  90   45 ")
                                  << QByteArray("set_pos: 90 45\nRPRT 0\n");
    QTest::newRow("+\\set_pos 1e2 0")
        << QByteArray("+\\set_pos 1e2 0") << QByteArray("set_pos: 1e2 0\nRPRT 0\n");
    QTest::newRow("+P abc 0") << QByteArray("+P abc 0") << QByteArray("set_pos: abc 0\nRPRT -1\n");
    QTest::newRow(";P abc 0") << QByteArray(";P abc 0") << QByteArray("set_pos: abc 0;RPRT -1\n");
    QTest::newRow("P abc 0") << QByteArray("P abc 0") << QByteArray("RPRT -1\n");
    QTest::newRow("P -200 0") << QByteArray("P -200 0") << QByteArray("RPRT -1\n");
    QTest::newRow("P inf 0") << QByteArray("P inf 0") << QByteArray("RPRT -1\n");
    QTest::newRow("P 1e309 0") << QByteArray("P 1e309 0") << QByteArray("RPRT -1\n");
    QTest::newRow("M 8 50") << QByteArray("M 8 50") << QByteArray("RPRT 0\n");
    QTest::newRow("M 32 0") << QByteArray("M 32 0") << QByteArray("RPRT -1\n");
    QTest::newRow("+M 32 0") << QByteArray("+M 32 0") << QByteArray("move: 32 0\nRPRT -1\n");
    QTest::newRow("+M LEFT 0") << QByteArray("+M LEFT 0") << QByteArray("move: LEFT 0\nRPRT 0\n");
    QTest::newRow(";\\move 16 0") << QByteArray(";\\move 16 0")
                                  << QByteArray("move: 16 0;RPRT 0\n");
    QTest::newRow("M x 0") << QByteArray("M x 0") << QByteArray("RPRT -1\n");
    QTest::newRow("M 8 x") << QByteArray("M 8 x") << QByteArray("RPRT -1\n");
    QTest::newRow("S") << QByteArray("S") << QByteArray("RPRT 0\n");
    QTest::newRow("+S") << QByteArray("+S") << QByteArray("stop:\nRPRT 0\n");
    QTest::newRow(";\\stop") << QByteArray(";\\stop") << QByteArray("stop:;RPRT 0\n");
    // The carriage return is left on purpose, as in a line cut at the line feed alone, and must
    // not alter the reply.
    QTest::newRow("p CR LF") << QByteArray("p\r") << QByteArray("123.00\n0.00\n");
    QTest::newRow("+P 10 0 CR LF")
        << QByteArray("+P 10 0\r") << QByteArray("set_pos: 10 0\nRPRT 0\n");
    QTest::newRow("leading tab") << QByteArray("\tp") << QByteArray("123.00\n0.00\n");
    QTest::newRow("P tabs") << QByteArray("P\t20\t0") << QByteArray("RPRT 0\n");
    QTest::newRow("empty line") << QByteArray("") << QByteArray();
    QTest::newRow("q") << QByteArray("q") << QByteArray();
    QTest::newRow("+q") << QByteArray("+q") << QByteArray();
}

void TestRotctldProtocol::repliesAsRotctldWrites()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, recorded);

    QCOMPARE(respondTo(line, true, 123), recorded);
}

// rotctl -m 2 reads dump_state line by line until "done"; the layout and the
// number format are those of rotctld for an azimuth-only back end (recorded
// with -m 611, GS-232B azimuth), with our limits and model number.
void TestRotctldProtocol::dumpStateAsRotctlReadsIt()
{
    const QByteArray recorded611("1\n611\nmin_az=-180.000000\nmax_az=450.000000\n"
                                 "min_el=0.000000\nmax_el=0.000000\nsouth_zero=0\n"
                                 "rot_type=Az\ndone\n");
    // The text ends in a line feed, so the split yields an empty element after "done": ten
    // elements for nine lines.
    const QByteArrayList theirs = recorded611.split('\n');
    const QByteArrayList ours = respondTo("\\dump_state").split('\n');
    // Has to come before the loop, which indexes both lists with one counter. It returns on a
    // mismatch, so the loop cannot run past the shorter one.
    QCOMPARE(ours.size(), theirs.size());
    for (qsizetype i = 0; i < ours.size(); ++i) {
        // Only the part up to and including the equals sign is compared, since the limits differ.
        // In "max_az=450.000000" that is "max_az=". A line without the sign gives -1, so left(0)
        // compares two empty strings and the line passes; the numbers at the top are covered by
        // replies_data().
        const qsizetype keyEnd = theirs.at(i).indexOf('=');
        QCOMPARE(ours.at(i).left(keyEnd + 1), theirs.at(i).left(keyEnd + 1));
    }
    QVERIFY(ours.contains("min_az=-180.000000"));
    QVERIFY(ours.contains("max_az=540.000000"));
    QVERIFY(ours.contains("min_el=0.000000"));
    QVERIFY(ours.contains("max_el=90.000000"));
    QVERIFY(ours.contains("rot_type=Az"));
    // The last element is the empty one after the final line feed, so "done" is the one before it.
    // The client reads until that word, so nothing may follow it.
    QCOMPARE(ours.at(ours.size() - 2), QByteArray("done"));
}

void TestRotctldProtocol::statusReplyForOutsideFailures()
{
    // A default request is not extended and has no echo, so just the status line comes out. This
    // form needs no parsed line behind it.
    QCOMPARE(formatStatusReply(Request{}, HamlibStatus::InvalidParameter), QByteArray("RPRT -1\n"));
    // The request is valid and the failure comes from carrying it out. The status passed in
    // decides the number, not anything stored in the request.
    QCOMPARE(formatStatusReply(parseRequestLine("P 10 0"), HamlibStatus::IoError),
             QByteArray("RPRT -6\n"));
    QCOMPARE(formatStatusReply(parseRequestLine(";P 10 0"), HamlibStatus::IoError),
             QByteArray("set_pos: 10 0;RPRT -6\n"));
    QCOMPARE(formatStatusReply(parseRequestLine("+S"), HamlibStatus::Ok),
             QByteArray("stop:\nRPRT 0\n"));
    // A timeout uses -5, the same number get_pos gives while no heading has arrived.
    QCOMPARE(formatStatusReply(parseRequestLine("+P 10 0"), HamlibStatus::TimedOut),
             QByteArray("set_pos: 10 0\nRPRT -5\n"));
}

void TestRotctldProtocol::rotatorWithElevation_data()
{
    // Hamlib's dummy as the panel drives it with an offset of 10: its range
    // -170..460 in the antenna's frame, elevation 0..90, pointing at 123/45.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");                // empty: an action
    QTest::addColumn<std::optional<double>>("elevation"); // passed with the go-to
    QTest::newRow("p reads the elevation")
        << QByteArray("p") << QByteArray("123.00\n45.00\n") << std::optional<double>();
    QTest::newRow("extended p") << QByteArray("+p")
                                << QByteArray(
                                       "get_pos:\nAzimuth: 123.00\nElevation: 45.00\nRPRT 0\n")
                                << std::optional<double>();
    // Limits are printed from the view with six decimals, and rot_type changes from Az to AzEl for
    // a rotator with elevation. The model number stays 2.
    QTest::newRow("dump_state, the rotator's limits")
        << QByteArray("\\dump_state")
        << QByteArray("1\n2\nmin_az=-170.000000\nmax_az=460.000000\nmin_el=0.000000\n"
                      "max_el=90.000000\nsouth_zero=0\nrot_type=AzEl\ndone\n")
        << std::optional<double>();
    // The fraction reaches the rotator as sent; elevation is not rounded to whole degrees as the
    // azimuth is.
    QTest::newRow("P passes the elevation")
        << QByteArray("P 200 30.5") << QByteArray() << std::optional<double>(30.5);
    // Allowed because 455 lies below this rotator's limit of 460, though it is more than a full
    // turn.
    QTest::newRow("P in the overlap past a full turn")
        << QByteArray("P 455 0") << QByteArray() << std::optional<double>(0.0);
    // Within the default limit of 540 but past the 460 set for this rotator, so the row fails if
    // respond() checks against the default range.
    QTest::newRow("P past the range")
        << QByteArray("P 470 10") << QByteArray("RPRT -1\n") << std::optional<double>();
    // Without an elevation axis -5 would pass and be ignored. Here the rotator would have to move
    // there, so its own limits of 0 to 90 apply.
    QTest::newRow("P below the horizon")
        << QByteArray("P 200 -5") << QByteArray("RPRT -1\n") << std::optional<double>();
    QTest::newRow("P past the zenith")
        << QByteArray("P 200 95") << QByteArray("RPRT -1\n") << std::optional<double>();
}

void TestRotctldProtocol::rotatorWithElevation()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    QFETCH(std::optional<double>, elevation);
    RotatorView rotator = view(true, 123);
    // Set after view() because that helper builds a rotator without elevation, which is what the
    // other tables need.
    rotator.elevation = 45.0;
    // The values go by position: lowest and highest azimuth, whether there is elevation, then
    // lowest and highest elevation. Reordering the members of the limits would silently shift
    // them.
    rotator.limits = {-170.0, 460.0, true, 0.0, 90.0};
    const Response response = respond(parseRequestLine(line), rotator);
    QCOMPARE(response.reply, reply);
    // The optional is compared whole, so queries and refusals must leave it empty. A leftover
    // value would not pass as zero.
    QCOMPARE(response.elevation, elevation);
    // Ties the two outcomes together: in this table a row without a reply is a go-to, and a row
    // with one must not move the rotator.
    QCOMPARE(response.action.kind == RotatorAction::Kind::GoTo, reply.isEmpty());
}

// Provides main() without creating an application object, which is enough because nothing here
// needs an event loop. The moc file is included after the class because Q_OBJECT is used in a
// source file, and the generated code needs the full class definition before it.
QTEST_APPLESS_MAIN(TestRotctldProtocol)

#include "tst_rotctldprotocol.moc"
