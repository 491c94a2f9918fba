<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Vora Control</source>
        <translation>Über Vora Control</translation>
    </message>
    <message>
        <source>Ombrel Vora control by %1</source>
        <translation>Ombrel Vora Control, %1</translation>
    </message>
    <message>
        <source>October 2015</source>
        <translation>Oktober 2015</translation>
    </message>
    <message>
        <source>World map: GSHHG coastlines and borders by P. Wessel and W. H. F. Smith, under the GNU LGPL, version 3 or later</source>
        <translation>Weltkarte: Küsten und Grenzen aus GSHHG von P. Wessel und W. H. F. Smith, unter der GNU LGPL, Version 3 oder später</translation>
    </message>
</context>
<context>
    <name>AimDialog</name>
    <message>
        <source>%1°</source>
        <translation>%1°</translation>
    </message>
    <message>
        <source>Aim at</source>
        <translation>Ausrichten auf</translation>
    </message>
    <message>
        <source>&amp;Aim at:</source>
        <translation>&amp;Ausrichten auf:</translation>
    </message>
    <message>
        <source>That is:</source>
        <translation>Das ist:</translation>
    </message>
    <message>
        <source>Short path:</source>
        <translation>Kurzweg:</translation>
    </message>
    <message>
        <source>Long path:</source>
        <translation>Langweg:</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>Entfernung:</translation>
    </message>
    <message>
        <source>&amp;Station...</source>
        <translation>&amp;Standort...</translation>
    </message>
    <message>
        <source>&amp;Country file...</source>
        <translation>&amp;Länderdatei...</translation>
    </message>
    <message>
        <source>Aim</source>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>&amp;Long path</source>
        <translation>Lang&amp;weg</translation>
    </message>
    <message>
        <source>Reading the country file %1...</source>
        <translation>Die Länderdatei %1 wird gelesen...</translation>
    </message>
    <message>
        <source>Callsigns cannot be looked up; the other forms work.</source>
        <translation>Rufzeichen lassen sich nicht nachschlagen; alles andere geht.</translation>
    </message>
    <message numerus="yes">
        <source>Country file %1 (%n countries).</source>
        <translation>
            <numerusform>Länderdatei %1 (%n Land).</numerusform>
            <numerusform>Länderdatei %1 (%n Länder).</numerusform>
        </translation>
    </message>
    <message>
        <source>No country file.</source>
        <translation>Keine Länderdatei.</translation>
    </message>
    <message>
        <source>Station %1 (%2).</source>
        <translation>Standort %1 (%2).</translation>
    </message>
    <message>
        <source>The station&apos;s location is not set: bearings to places need it.</source>
        <translation>Der Standort der Station ist nicht eingestellt: Peilungen zu Orten brauchen ihn.</translation>
    </message>
    <message>
        <source>Looking it up once the country file is read...</source>
        <translation>Wird nachgeschlagen, sobald die Länderdatei gelesen ist...</translation>
    </message>
    <message>
        <source>Heading %1</source>
        <translation>Richtung %1</translation>
    </message>
    <message>
        <source>Locator %1, centre %2</source>
        <translation>Locator %1, Mitte %2</translation>
    </message>
    <message>
        <source>%1, locator %2</source>
        <translation>%1, Locator %2</translation>
    </message>
    <message>
        <source>%1 (%2), CQ zone %3, ITU zone %4, %5</source>
        <translation>%1 (%2), CQ-Zone %3, ITU-Zone %4, %5</translation>
    </message>
    <message>
        <source>%1 (long path %2)</source>
        <translation>%1 (Langweg %2)</translation>
    </message>
    <message>
        <source>Set the station&apos;s location first: &quot;Station...&quot;.</source>
        <translation>Zuerst den Standort der Station einstellen: „Standort...“.</translation>
    </message>
    <message>
        <source>JN58td, %1, DL1ABC, VK, 270</source>
        <translation>JN58td; %1; DL1ABC; VK; 270</translation>
    </message>
</context>
<context>
    <name>Aiming</name>
    <message>
        <source>A locator has 4, 6, 8 or 10 characters.</source>
        <translation>Ein Locator hat 4, 6, 8 oder 10 Zeichen.</translation>
    </message>
    <message>
        <source>Not a locator: its first two letters run from A to R.</source>
        <translation>Kein Locator: Die ersten beiden Buchstaben reichen von A bis R.</translation>
    </message>
    <message>
        <source>Not a locator: its third and fourth characters are digits.</source>
        <translation>Kein Locator: Das dritte und vierte Zeichen sind Ziffern.</translation>
    </message>
    <message>
        <source>Not a locator: its fifth and sixth letters run from A to X.</source>
        <translation>Kein Locator: Der fünfte und sechste Buchstabe reichen von A bis X.</translation>
    </message>
    <message>
        <source>Not a locator: its seventh and eighth characters are digits.</source>
        <translation>Kein Locator: Das siebte und achte Zeichen sind Ziffern.</translation>
    </message>
    <message>
        <source>Not a locator: its ninth and tenth letters run from A to X.</source>
        <translation>Kein Locator: Der neunte und zehnte Buchstabe reichen von A bis X.</translation>
    </message>
    <message>
        <source>Latitude %1 is beyond 90.</source>
        <translation>Die Breite %1 liegt jenseits von 90.</translation>
    </message>
    <message>
        <source>Longitude %1 is beyond 180.</source>
        <translation>Die Länge %1 liegt jenseits von 180.</translation>
    </message>
    <message>
        <source>Give the side with a sign or with a letter (N, S, E, W), not both.</source>
        <translation>Die Seite mit einem Vorzeichen oder mit einem Buchstaben (N, S, E, W) angeben, nicht mit beidem.</translation>
    </message>
    <message>
        <source>One number is a latitude (N or S), the other a longitude (E or W).</source>
        <translation>Eine Zahl ist eine Breite (N oder S), die andere eine Länge (E oder W).</translation>
    </message>
    <message>
        <source>Type a locator, coordinates, a callsign or a prefix.</source>
        <translation>Einen Locator, Koordinaten, ein Rufzeichen oder ein Präfix eingeben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a locator, coordinates, a heading or a callsign.</source>
        <translation>„%1“ ist weder Locator noch Koordinaten, Richtung oder Rufzeichen.</translation>
    </message>
    <message>
        <source>A heading runs from 0 to 359.</source>
        <translation>Eine Richtung reicht von 0 bis 359.</translation>
    </message>
    <message>
        <source>%1 looks like a callsign, but no country file is loaded to look it up in.</source>
        <translation>%1 sieht aus wie ein Rufzeichen, aber es ist keine Länderdatei geladen, in der es nachzuschlagen wäre.</translation>
    </message>
    <message>
        <source>%1 is not a known callsign or prefix.</source>
        <translation>%1 ist kein bekanntes Rufzeichen oder Präfix.</translation>
    </message>
    <message>
        <source>Give the station&apos;s locator or its coordinates.</source>
        <translation>Den Locator oder die Koordinaten der Station angeben.</translation>
    </message>
    <message>
        <source>The country file %1 does not exist.</source>
        <translation>Die Länderdatei %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>The country file %1 cannot be read: %2.</source>
        <translation>Die Länderdatei %1 lässt sich nicht lesen: %2.</translation>
    </message>
    <message>
        <source>The country file %1 is not a regular file.</source>
        <translation>Die Länderdatei %1 ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>%1 is too large for a country file (more than %2 MB).</source>
        <translation>%1 ist zu groß für eine Länderdatei (mehr als %2 MB).</translation>
    </message>
    <message>
        <source>%1 holds no country: it is not a country file in the CTY format.</source>
        <translation>%1 enthält kein Land: Es ist keine Länderdatei im CTY-Format.</translation>
    </message>
    <message>
        <source>a country&apos;s first line needs eight fields, each ended by a colon</source>
        <translation>die erste Zeile eines Landes braucht acht Felder, jedes mit einem Doppelpunkt am Ende</translation>
    </message>
    <message>
        <source>a CQ or ITU zone is not a number in range</source>
        <translation>eine CQ- oder ITU-Zone ist keine Zahl im gültigen Bereich</translation>
    </message>
    <message>
        <source>a latitude or longitude is not a number in range</source>
        <translation>eine Breite oder Länge ist keine Zahl im gültigen Bereich</translation>
    </message>
    <message>
        <source>a UTC offset is not a number</source>
        <translation>ein UTC-Versatz ist keine Zahl</translation>
    </message>
    <message>
        <source>a prefix is empty</source>
        <translation>ein Präfix ist leer</translation>
    </message>
    <message>
        <source>an override in brackets is not closed or not a number</source>
        <translation>eine Angabe in Klammern ist nicht geschlossen oder keine Zahl</translation>
    </message>
    <message>
        <source>the last country&apos;s prefixes lack their semicolon</source>
        <translation>den Präfixen des letzten Landes fehlt das Semikolon</translation>
    </message>
    <message>
        <source>it holds control characters</source>
        <translation>sie enthält Steuerzeichen</translation>
    </message>
    <message>
        <source>%1 is not a country file in the CTY format: line %2: %3.</source>
        <translation>%1 ist keine Länderdatei im CTY-Format: Zeile %2: %3.</translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>%1° %2, %3° %4</source>
        <translation>%1° %2, %3° %4</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>E</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Aim</source>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>Aim at...</source>
        <translation>Ausrichten auf...</translation>
    </message>
    <message>
        <source>Station...</source>
        <translation>Standort...</translation>
    </message>
    <message>
        <source>Country file...</source>
        <translation>Länderdatei...</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>Edit presets...</source>
        <translation>Speicher bearbeiten...</translation>
    </message>
    <message>
        <source>%1 (long path)</source>
        <translation>%1 (Langweg)</translation>
    </message>
    <message>
        <source>The presets file cannot be read</source>
        <translation>Die Speicherdatei lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>No presets yet</source>
        <translation>Noch keine Speicher</translation>
    </message>
    <message>
        <source>Country file</source>
        <translation>Länderdatei</translation>
    </message>
    <message>
        <source>Country files (*.dat *.DAT);;All files (*)</source>
        <translation>Länderdateien (*.dat *.DAT);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; aims nowhere: %2</source>
        <translation>Der Speicher „%1“ zeigt nirgendwohin: %2</translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; aims at a place, and the station&apos;s location is not set.</source>
        <translation>Der Speicher „%1“ zeigt auf einen Ort, und der Standort der Station ist nicht eingestellt.</translation>
    </message>
    <message>
        <source>Not a locator: its character %1 (%2) is out of range; the first two letters run from A to R.</source>
        <translation>Kein Locator: Sein Zeichen %1 (%2) liegt außerhalb; die ersten beiden Buchstaben reichen von A bis R.</translation>
    </message>
    <message>
        <source>Not a locator: its character %1 (%2) is out of range; the fifth and sixth letters run from A to X.</source>
        <translation>Kein Locator: Sein Zeichen %1 (%2) liegt außerhalb; der fünfte und sechste Buchstabe reichen von A bis X.</translation>
    </message>
    <message>
        <source>Not a locator: its character %1 (%2) is out of range; the ninth and tenth letters run from A to X.</source>
        <translation>Kein Locator: Sein Zeichen %1 (%2) liegt außerhalb; der neunte und zehnte Buchstabe reichen von A bis X.</translation>
    </message>
    <message>
        <source>Not coordinates: write them as %1 or as %2.</source>
        <translation>Keine Koordinaten: Schreiben Sie sie als %1 oder als %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a place: give the station&apos;s locator (such as JN58td) or its coordinates (such as %2).</source>
        <translation>„%1“ ist kein Ort: Den Locator der Station (etwa JN58td) oder ihre Koordinaten (etwa %2) angeben.</translation>
    </message>
    <message>
        <source>Reading the country file %1 was stopped.</source>
        <translation>Das Lesen der Länderdatei %1 wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>AntennaCommand</name>
    <message>
        <source>--set-antenna %1: %2.</source>
        <translation>--set-antenna %1: %2.</translation>
    </message>
    <message>
        <source>Nothing was changed: correct the line or remove the file, then try again.</source>
        <translation>Nichts wurde geändert: Berichtigen Sie die Zeile oder entfernen Sie die Datei, dann versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>Antenna settings stored in %1:</source>
        <translation>Antenneneinstellungen gespeichert in %1:</translation>
    </message>
</context>
<context>
    <name>AntennaDialog</name>
    <message>
        <source>Antenna</source>
        <translation>Antenne</translation>
    </message>
    <message>
        <source>How the antenna is mounted and how the rotator turns it. Angles are in degrees, clockwise from north.</source>
        <translation>Wie die Antenne montiert ist und wie der Rotor sie dreht. Winkel in Grad, von Norden im Uhrzeigersinn.</translation>
    </message>
    <message>
        <source>The defaults are shown; OK replaces the file.</source>
        <translation>Angezeigt sind die Vorgaben; OK ersetzt die Datei.</translation>
    </message>
    <message>
        <source>degrees</source>
        <translation>Grad</translation>
    </message>
    <message>
        <source>Calibration &amp;offset:</source>
        <translation>Kalibrier&amp;versatz:</translation>
    </message>
    <message>
        <source>How far clockwise of the controller&apos;s heading the antenna points (negative: anticlockwise), -180 to 180. The rose, the digits, aiming and other programs see and send the antenna&apos;s own bearing.</source>
        <translation>Um wie viel die Antenne im Uhrzeigersinn von der Richtung des Steuergeräts abweicht (negativ: gegen den Uhrzeigersinn), -180 bis 180. Kompassrose, Ziffern, Zielen und andere Programme sehen und senden die Richtung der Antenne selbst.</translation>
    </message>
    <message>
        <source>&amp;Park position:</source>
        <translation>&amp;Parkposition:</translation>
    </message>
    <message>
        <source>Where &quot;Park&quot; turns the antenna, a bearing from 0 to 359.9. Not ticked: there is no park position.</source>
        <translation>Wohin „Parken“ die Antenne dreht, eine Richtung von 0 bis 359,9. Nicht angekreuzt: keine Parkposition.</translation>
    </message>
    <message>
        <source>Movement &amp;threshold:</source>
        <translation>Bewegungs&amp;schwelle:</translation>
    </message>
    <message>
        <source>A new target no further than this from where the antenna is going, or stands, sends nothing: the motor does not start for it. 0 to 20; 1 is the controller&apos;s step.</source>
        <translation>Ein neues Ziel, das nicht weiter als dies von dort entfernt ist, wohin die Antenne gerade fährt oder wo sie steht, sendet nichts: Der Motor läuft dafür nicht an. 0 bis 20; 1 ist der Schritt des Steuergeräts.</translation>
    </message>
    <message>
        <source>S&amp;wing allowance:</source>
        <translation>Spiel&amp;raum am Anschlag:</translation>
    </message>
    <message>
        <source>How far past the end stop a target may lie while the antenna waits at the stop; further past, it swings the long way round, once. 0 to 90.</source>
        <translation>Wie weit ein Ziel jenseits des Endanschlags liegen darf, während die Antenne am Anschlag wartet; liegt es weiter jenseits, schwenkt sie einmal den langen Weg herum. 0 bis 90.</translation>
    </message>
    <message>
        <source>At north</source>
        <translation>Im Norden</translation>
    </message>
    <message>
        <source>None, turns freely</source>
        <translation>Keiner, dreht frei</translation>
    </message>
    <message>
        <source>&amp;End stop:</source>
        <translation>&amp;Endanschlag:</translation>
    </message>
    <message>
        <source>Where the rotator&apos;s travel ends: at north, from where it turns clockwise round to north again, as most rotators do; or none, for one that turns freely.</source>
        <translation>Wo der Drehbereich des Rotors endet: im Norden, von wo er im Uhrzeigersinn herum bis wieder Norden dreht, wie die meisten Rotoren; oder keiner, für einen, der frei dreht.</translation>
    </message>
    <message>
        <source>&amp;Beamwidth:</source>
        <translation>&amp;Keulenbreite:</translation>
    </message>
    <message>
        <source>The width of the main lobe between its half-power points, 1 to 180, as the map draws it.</source>
        <translation>Die Breite der Hauptkeule zwischen ihren Halbwertspunkten, 1 bis 180, wie die Karte sie zeichnet.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>cannot listen there: %1</source>
        <translation>dort kann nicht gelauscht werden: %1</translation>
    </message>
    <message>
        <source>Control panel for the remote antenna rotator.</source>
        <translation>Bedienfeld für den Rotor der entfernten Antenne.</translation>
    </message>
    <message>
        <source>path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Open the serial port at &lt;path&gt; at start, as &quot;Select port&quot; would (it is offered in the list as with --port). With --headless, a port that cannot be opened yet is waited for, as a lost one is.</source>
        <translation>Die serielle Schnittstelle unter &lt;Pfad&gt; beim Start öffnen, wie es „Port öffnen“ täte (sie wird wie mit --port in der Liste angeboten). Mit --headless wird auf einen Port, der sich noch nicht öffnen lässt, gewartet wie auf einen verlorenen.</translation>
    </message>
    <message>
        <source>Run without a window and without a display, on a machine beside the controller: the serial port of --open, steered through --rotctld or --n1mm (one at least). Logs to standard error; SIGTERM ends it cleanly.</source>
        <translation>Ohne Fenster und ohne Bildschirm laufen, auf einem Rechner neben dem Steuergerät: die serielle Schnittstelle von --open, gesteuert über --rotctld oder --n1mm (mindestens eines). Protokolliert auf die Standardfehlerausgabe; SIGTERM beendet sauber.</translation>
    </message>
    <message>
        <source>Set the password that guards the remote power commands, then exit.</source>
        <translation>Das Passwort setzen, das die Fernschaltbefehle schützt, und beenden.</translation>
    </message>
    <message>
        <source>Let other programs (gpredict, rotctl -m 2, loggers) steer the antenna through Hamlib&apos;s rotctld protocol on TCP. [host:]port: a port alone listens on 127.0.0.1; --rotctld with no value means 127.0.0.1:4533; the host is an IPv4 address (0.0.0.0: every interface) or an IPv6 address in brackets ([::1]:4533; [::]: every interface). Anyone who can reach the port can turn the antenna: keep it on 127.0.0.1 unless a firewall or an SSH tunnel guards it.</source>
        <translation>Andere Programme (gpredict, rotctl -m 2, Logbücher) die Antenne über Hamlibs rotctld-Protokoll per TCP steuern lassen. [Rechner:]Port: ein Port allein lauscht auf 127.0.0.1; --rotctld ohne Wert heißt 127.0.0.1:4533; der Rechner ist eine IPv4-Adresse (0.0.0.0: alle Schnittstellen) oder eine IPv6-Adresse in eckigen Klammern ([::1]:4533; [::]: alle Schnittstellen). Wer den Port erreicht, kann die Antenne drehen: Bleiben Sie bei 127.0.0.1, sofern keine Firewall und kein SSH-Tunnel ihn schützt.</translation>
    </message>
    <message>
        <source>[host:]port</source>
        <translation>[Rechner:]Port</translation>
    </message>
    <message>
        <source>Take the rotor messages of N1MM Logger+ and compatible contest loggers by UDP (go to a heading, stop). [host:]port as for --rotctld; --n1mm with no value means 127.0.0.1:12040. Anyone who can reach the port can turn the antenna: keep it on 127.0.0.1 unless a firewall guards it.</source>
        <translation>Die Rotor-Meldungen von N1MM Logger+ und verwandten Contest-Logbüchern per UDP annehmen (Richtung anfahren, anhalten). [Rechner:]Port wie bei --rotctld; --n1mm ohne Wert heißt 127.0.0.1:12040. Wer den Port erreicht, kann die Antenne drehen: Bleiben Sie bei 127.0.0.1, sofern keine Firewall ihn schützt.</translation>
    </message>
    <message>
        <source>Take only the N1MM rotor messages for the rotor called &lt;name&gt; (letter case aside).</source>
        <translation>Nur die N1MM-Rotor-Meldungen für den Rotor namens &lt;Name&gt; annehmen (ohne Rücksicht auf Groß- und Kleinschreibung).</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Set where the antenna stands, then exit: a Maidenhead locator (JN58td) or coordinates (&quot;48.15, 11.58&quot; or &quot;48.15N 11.58E&quot;).</source>
        <translation>Den Standort der Antenne setzen und beenden: ein Maidenhead-Locator (JN58td) oder Koordinaten („48.15, 11.58“ oder „48.15N 11.58E“).</translation>
    </message>
    <message>
        <source>place</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>--headless needs --open PATH (the controller&apos;s serial port) and --rotctld or --n1mm (what steers it)</source>
        <translation>--headless braucht --open PFAD (die serielle Schnittstelle des Steuergeräts) und --rotctld oder --n1mm (was es steuert)</translation>
    </message>
    <message>
        <source>--n1mm-rotor has no effect without --n1mm</source>
        <translation>--n1mm-rotor wirkt nicht ohne --n1mm</translation>
    </message>
    <message>
        <source>Also offer the serial device at &lt;path&gt; (a virtual port) while it exists.</source>
        <translation>Auch die serielle Schnittstelle unter &lt;Pfad&gt; anbieten (einen virtuellen Port), solange es sie gibt.</translation>
    </message>
    <message>
        <source>Set one of the antenna&apos;s settings, then exit; more pairs may follow: offset (-180..180 degrees), park (a bearing, or none), threshold (0..20 degrees), allowance (0..90 degrees), stop (north or none), beamwidth (1..180 degrees).</source>
        <translation>Eine Einstellung der Antenne setzen, dann beenden; weitere Paare dürfen folgen: offset (-180..180 Grad), park (eine Richtung, oder none), threshold (0..20 Grad), allowance (0..90 Grad), stop (north oder none), beamwidth (1..180 Grad).</translation>
    </message>
    <message>
        <source>key=value</source>
        <translation>schlüssel=wert</translation>
    </message>
    <message>
        <source>--set-antenna and --set-station: one at a time</source>
        <translation>--set-antenna und --set-station: eines nach dem anderen</translation>
    </message>
    <message>
        <source>--open names this controller&apos;s serial port; a Hamlib rotator&apos;s is --hamlib-device</source>
        <translation>--open nennt die serielle Schnittstelle dieses Steuergeräts; die eines Hamlib-Rotors ist --hamlib-device</translation>
    </message>
    <message>
        <source>--open has no effect: the rotator chosen with &quot;Rotator...&quot; is one that Hamlib drives</source>
        <translation>--open bleibt ohne Wirkung: der mit „Rotor...“ gewählte Rotor ist einer, den Hamlib ansteuert</translation>
    </message>
</context>
<context>
    <name>CompassRose</name>
    <message>
        <source> N </source>
        <translation> N </translation>
    </message>
    <message>
        <source> E </source>
        <translation> O </translation>
    </message>
    <message>
        <source> S </source>
        <translation> S </translation>
    </message>
    <message>
        <source> W </source>
        <translation> W </translation>
    </message>
    <message>
        <source>Set the station (Aim &gt; Station...) to see the map</source>
        <translation>Für die Karte den Standort setzen (Ausrichten &gt; Standort...)</translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation>%1 km</translation>
    </message>
</context>
<context>
    <name>HamlibCatalog</name>
    <message>
        <source>Hamlib model %1</source>
        <translation>Hamlib-Modell %1</translation>
    </message>
</context>
<context>
    <name>HamlibOptions</name>
    <message>
        <source>Drive the rotator of Hamlib&apos;s model &lt;number&gt; (see --hamlib-list) instead of the panel&apos;s own controller.</source>
        <translation>Den Rotor von Hamlibs Modell &lt;number&gt; (siehe --hamlib-list) statt der eigenen Steuerung des Panels ansteuern.</translation>
    </message>
    <message>
        <source>number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>The Hamlib rotator&apos;s serial device, or HOST:PORT for one reached over the network.</source>
        <translation>Die serielle Schnittstelle des Hamlib-Rotors, oder HOST:PORT für einen, der über das Netz erreicht wird.</translation>
    </message>
    <message>
        <source>device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>The Hamlib rotator&apos;s serial speed in baud.</source>
        <translation>Die serielle Geschwindigkeit des Hamlib-Rotors in Baud.</translation>
    </message>
    <message>
        <source>baud</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>Further Hamlib settings for the rotator, as rotctl -C takes them.</source>
        <translation>Weitere Hamlib-Einstellungen für den Rotor, wie rotctl -C sie nimmt.</translation>
    </message>
    <message>
        <source>key=value,...</source>
        <translation>schlüssel=wert,...</translation>
    </message>
    <message>
        <source>Print the rotator models Hamlib knows, and exit.</source>
        <translation>Die Rotormodelle ausgeben, die Hamlib kennt, und beenden.</translation>
    </message>
    <message>
        <source>%1 needs --hamlib-model</source>
        <translation>%1 braucht --hamlib-model</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a whole number above 0</source>
        <translation>%1: „%2“ ist keine ganze Zahl über 0</translation>
    </message>
    <message>
        <source>%1: Hamlib has no rotator model %2 (--hamlib-list shows them)</source>
        <translation>%1: Hamlib hat kein Rotormodell %2 (--hamlib-list zeigt sie)</translation>
    </message>
    <message>
        <source>%1: no device given</source>
        <translation>%1: kein Gerät angegeben</translation>
    </message>
    <message>
        <source>%1: model %2 (%3) is reached through no device</source>
        <translation>%1: Modell %2 (%3) wird über kein Gerät erreicht</translation>
    </message>
    <message>
        <source>%1: model %2 (%3) is reached over the network: give HOST:PORT, not &quot;%4&quot;</source>
        <translation>%1: Modell %2 (%3) wird über das Netz erreicht: Geben Sie HOST:PORT an, nicht „%4“</translation>
    </message>
    <message>
        <source>%1: model %2 (%3) is not reached through a serial line</source>
        <translation>%1: Modell %2 (%3) wird nicht über eine serielle Leitung erreicht</translation>
    </message>
    <message>
        <source>%1: model %2 (%3) takes %4 to %5 baud, not %6</source>
        <translation>%1: Modell %2 (%3) nimmt %4 bis %5 Baud, nicht %6</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not KEY=VALUE</source>
        <translation>%1: „%2“ ist nicht SCHLÜSSEL=WERT</translation>
    </message>
    <message>
        <source>%1: model %2 (%3) has no setting &quot;%4&quot;</source>
        <translation>%1: Modell %2 (%3) hat keine Einstellung „%4“</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Maker</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>HeadlessPanel</name>
    <message>
        <source>%1 Until it is corrected, or replaced with --set-antenna, the panel uses the antenna&apos;s default settings.</source>
        <translation>%1 Bis sie berichtigt oder mit --set-antenna ersetzt sind, verwendet das Bedienfeld die Standardeinstellungen der Antenne.</translation>
    </message>
    <message>
        <source>%1: the controller answers again</source>
        <translation>%1: das Steuergerät antwortet wieder</translation>
    </message>
    <message>
        <source>%1 is open; polling the controller</source>
        <translation>%1 ist geöffnet; das Steuergerät wird abgefragt</translation>
    </message>
    <message>
        <source>%1: no reply from the controller</source>
        <translation>%1: keine Antwort vom Steuergerät</translation>
    </message>
    <message>
        <source>waiting for %1</source>
        <translation>warte auf %1</translation>
    </message>
    <message>
        <source>%1 is gone; waiting for it to come back</source>
        <translation>%1 ist verschwunden; warte auf seine Rückkehr</translation>
    </message>
    <message>
        <source>%1 is back; opening it again</source>
        <translation>%1 ist zurück; wird wieder geöffnet</translation>
    </message>
    <message>
        <source>%1: the line takes no bytes (stalled)</source>
        <translation>%1: die Leitung nimmt keine Bytes an (hängt)</translation>
    </message>
    <message>
        <source>%1 closed</source>
        <translation>%1 geschlossen</translation>
    </message>
    <message>
        <source>heading %1</source>
        <translation>Richtung %1</translation>
    </message>
    <message>
        <source>%1; trying again</source>
        <translation>%1; neuer Versuch folgt</translation>
    </message>
    <message>
        <source>%1 is there now; opening it</source>
        <translation>%1 ist jetzt da; wird geöffnet</translation>
    </message>
    <message>
        <source>no longer waiting for %1</source>
        <translation>warte nicht mehr auf %1</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>The help file %1 was not found. It was looked for in: %2.</source>
        <translation>Die Hilfedatei %1 wurde nicht gefunden. Gesucht wurde in: %2.</translation>
    </message>
    <message>
        <source>No program could open the help file %1. Install a viewer for it, such as xchm (sudo apt-get install xchm).</source>
        <translation>Kein Programm konnte die Hilfedatei %1 öffnen. Installieren Sie ein Anzeigeprogramm dafür, etwa xchm (sudo apt-get install xchm).</translation>
    </message>
    <message>
        <source>No program could open the help file %1, and no web browser was found for its pages. The same pages are in %2: open index.html there in a web browser, or install a viewer for the help file, such as xchm (sudo apt-get install xchm).</source>
        <translation>Kein Programm konnte die Hilfedatei %1 öffnen, und für ihre Seiten wurde kein Webbrowser gefunden. Dieselben Seiten liegen in %2: Öffnen Sie dort index.html in einem Webbrowser, oder installieren Sie ein Anzeigeprogramm für die Hilfedatei, etwa xchm (sudo apt-get install xchm).</translation>
    </message>
</context>
<context>
    <name>Link</name>
    <message>
        <source>No such port</source>
        <translation>Diesen Port gibt es nicht</translation>
    </message>
    <message>
        <source>%1 is not a serial device</source>
        <translation>%1 ist keine serielle Schnittstelle</translation>
    </message>
    <message>
        <source>The port is in use by another program</source>
        <translation>Der Port wird von einem anderen Programm benutzt</translation>
    </message>
    <message>
        <source>%1. Add your account to the dialout group: sudo adduser $USER dialout, then log in again</source>
        <translation>%1. Nehmen Sie Ihr Konto in die Gruppe dialout auf: sudo adduser $USER dialout, dann neu anmelden</translation>
    </message>
    <message>
        <source>The port is locked by a program that has ended (lock file %1 of user %2): remove it (sudo rm %1) and try again</source>
        <translation>Der Port ist von einem beendeten Programm gesperrt (Sperrdatei %1 von Benutzer %2): Entfernen Sie sie (sudo rm %1) und versuchen Sie es noch einmal</translation>
    </message>
    <message>
        <source>%1 is not open. Serial port is not connected.</source>
        <translation>%1 ist nicht geöffnet. Die serielle Schnittstelle ist nicht verbunden.</translation>
    </message>
    <message>
        <source>Cannot connect to %1 . %2</source>
        <translation>Keine Verbindung mit %1 möglich. %2</translation>
    </message>
    <message>
        <source>Hamlib has no rotator model %1</source>
        <translation>Hamlib hat kein Rotormodell %1</translation>
    </message>
    <message>
        <source>No such host %1</source>
        <translation>Den Rechner %1 gibt es nicht</translation>
    </message>
    <message>
        <source>Hamlib does not take the setting %1</source>
        <translation>Hamlib nimmt die Einstellung %1 nicht an</translation>
    </message>
    <message>
        <source>The rotator does not answer</source>
        <translation>Der Rotor antwortet nicht</translation>
    </message>
    <message>
        <source>The rotator&apos;s answer was not understood</source>
        <translation>Die Antwort des Rotors war nicht zu verstehen</translation>
    </message>
    <message>
        <source>The rotator has no such command</source>
        <translation>Der Rotor hat diesen Befehl nicht</translation>
    </message>
    <message>
        <source>The position is outside the rotator&apos;s range</source>
        <translation>Die Position liegt außerhalb des Bereichs des Rotors</translation>
    </message>
    <message>
        <source>The rotator refused the command</source>
        <translation>Der Rotor hat den Befehl abgelehnt</translation>
    </message>
    <message>
        <source>%1 is not open. The rotator is not connected.</source>
        <translation>%1 ist nicht geöffnet. Der Rotor ist nicht verbunden.</translation>
    </message>
    <message>
        <source>%1 did not carry out the command. %2</source>
        <translation>%1 hat den Befehl nicht ausgeführt. %2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Park</source>
        <translation>Parken</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Ombrel Vora and Rig Control</source>
        <translation>Ombrel Vora und Rig-Steuerung</translation>
    </message>
    <message>
        <source>Anticlockwise</source>
        <translation>Linksrum</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>Rechtsrum</translation>
    </message>
    <message>
        <source>Stop rotate</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Go to heading</source>
        <translation>Anfahren</translation>
    </message>
    <message>
        <source>Power OFF</source>
        <translation>Strom AUS</translation>
    </message>
    <message>
        <source>This will turn Dorrick&apos;s WIFI off</source>
        <translation>Schaltet Dorricks WLAN aus</translation>
    </message>
    <message>
        <source>Power ON</source>
        <translation>Strom EIN</translation>
    </message>
    <message>
        <source>This will create noise in the RX</source>
        <translation>Erzeugt Störungen im Empfänger</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Select port</source>
        <translation>Port öffnen</translation>
    </message>
    <message>
        <source>Close port</source>
        <translation>Port schließen</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>%1 holds no port path; the port is preselected by its place in the list until a port is selected again.</source>
        <translation>%1 enthält keinen Port-Pfad; der Port wird nach seinem Platz in der Liste vorgewählt, bis wieder ein Port geöffnet wird.</translation>
    </message>
    <message>
        <source>Select a COM port first</source>
        <translation>Zuerst einen COM-Port wählen</translation>
    </message>
    <message>
        <source>Not connected, choose port and select</source>
        <translation>Nicht verbunden: Port wählen und öffnen</translation>
    </message>
    <message>
        <source>Type the heading as a whole number, 0 to 359</source>
        <translation>Die Richtung als ganze Zahl eingeben, 0 bis 359</translation>
    </message>
    <message>
        <source>Are you sure you want to turn ON Dorrick&apos;s modem?</source>
        <translation>Soll Dorricks Modem wirklich EINgeschaltet werden?</translation>
    </message>
    <message>
        <source>Are you sure you want to turn OFF Dorrick&apos;s modem?</source>
        <translation>Soll Dorricks Modem wirklich AUSgeschaltet werden?</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>No reply</source>
        <translation>Keine Antwort</translation>
    </message>
    <message>
        <source>Port lost, waiting</source>
        <translation>Port weg, warte</translation>
    </message>
    <message>
        <source>Reopening</source>
        <translation>Öffne erneut</translation>
    </message>
    <message>
        <source>Line stalled</source>
        <translation>Leitung hängt</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Remote WIFI is ON</source>
        <translation>WLAN vor Ort EIN</translation>
    </message>
    <message>
        <source>Remote WIFI is OFF</source>
        <translation>WLAN vor Ort AUS</translation>
    </message>
    <message>
        <source> deg       </source>
        <translation> Grad      </translation>
    </message>
    <message>
        <source>Antenna...</source>
        <translation>Antenne...</translation>
    </message>
    <message>
        <source>Until it is corrected, or replaced through &quot;Menu&quot;, &quot;Antenna...&quot;, the panel uses the antenna&apos;s default settings.</source>
        <translation>Bis sie berichtigt oder über „Menü“, „Antenne...“ ersetzt ist, verwendet das Bedienfeld die Vorgaben für die Antenne.</translation>
    </message>
    <message>
        <source>No remote power switch</source>
        <translation>Kein Stromschalter vor Ort</translation>
    </message>
    <message>
        <source>%1 deg elev.</source>
        <translation>%1 Grad Elev.</translation>
    </message>
    <message>
        <source>Rotator...</source>
        <translation>Rotor...</translation>
    </message>
    <message>
        <source>Until it is corrected, or replaced through &quot;Menu&quot;, &quot;Rotator...&quot;, the panel drives this controller.</source>
        <translation>Bis sie berichtigt oder über „Menü“, „Rotor...“ ersetzt ist, steuert das Bedienfeld dieses Steuergerät.</translation>
    </message>
</context>
<context>
    <name>N1mmReceiver</name>
    <message>
        <source>bidirectional antenna: its front turns to %1</source>
        <translation>zweiseitige Antenne: ihre Vorderseite dreht nach %1</translation>
    </message>
    <message>
        <source>bidirectional antenna: its back turns to %1, its front to %2, which needs less travel</source>
        <translation>zweiseitige Antenne: ihre Rückseite dreht nach %1, ihre Vorderseite nach %2, das braucht weniger Weg</translation>
    </message>
    <message>
        <source>too long for a rotor message</source>
        <translation>zu lang für eine Rotor-Meldung</translation>
    </message>
    <message>
        <source>not well-formed XML</source>
        <translation>kein wohlgeformtes XML</translation>
    </message>
    <message>
        <source>not an N1MMRotor message</source>
        <translation>keine N1MMRotor-Meldung</translation>
    </message>
    <message>
        <source>neither goazi nor stop</source>
        <translation>weder goazi noch stop</translation>
    </message>
    <message>
        <source>goazi or offset is not a number</source>
        <translation>goazi oder offset ist keine Zahl</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>abgelehnt</translation>
    </message>
    <message>
        <source>message from %1 for rotor %2 ignored (this is %3)</source>
        <translation>Meldung von %1 für Rotor %2 übergangen (dies ist %3)</translation>
    </message>
    <message>
        <source>the serial port is not open</source>
        <translation>die serielle Schnittstelle ist nicht geöffnet</translation>
    </message>
    <message>
        <source>stop from %1 for rotor %2</source>
        <translation>Stopp von %1 für Rotor %2</translation>
    </message>
    <message>
        <source>go to %1 from %2 for rotor %3 (goazi %4 offset %5 band %6)</source>
        <translation>anfahren %1 von %2 für Rotor %3 (goazi %4 offset %5 Band %6)</translation>
    </message>
    <message>
        <source>datagram from %1 ignored: %2</source>
        <translation>Datagramm von %1 übergangen: %2</translation>
    </message>
    <message>
        <source>go to %1: the controller does not answer</source>
        <translation>anfahren %1: das Steuergerät antwortet nicht</translation>
    </message>
    <message>
        <source>go to %1: the serial line takes no bytes</source>
        <translation>anfahren %1: die serielle Leitung nimmt keine Bytes an</translation>
    </message>
    <message>
        <source>stop from %1 for rotor %2 kept: the serial line takes no bytes; it goes out once it does</source>
        <translation>Stopp von %1 für Rotor %2 zurückgehalten: die serielle Leitung nimmt keine Bytes an; er geht hinaus, sobald sie es tut</translation>
    </message>
    <message>
        <source>stop from %1 for rotor %2 sent, but the controller does not answer</source>
        <translation>Stopp von %1 für Rotor %2 gesendet, aber das Steuergerät antwortet nicht</translation>
    </message>
    <message>
        <source>go to %1 from %2 for rotor %3: the antenna is there or on its way there, nothing sent</source>
        <translation>anfahren %1 von %2 für Rotor %3: die Antenne ist dort oder schon auf dem Weg dorthin, nichts gesendet</translation>
    </message>
    <message>
        <source>goazi or goazi plus offset is outside %1 to %2</source>
        <translation>goazi oder goazi plus offset liegt außerhalb von %1 bis %2</translation>
    </message>
    <message>
        <source>other senders</source>
        <translation>anderen Absendern</translation>
    </message>
    <message>
        <source>%1 more datagrams from %2 ignored in the last %3 s, not logged one by one</source>
        <translation>%1 weitere Datagramme von %2 in den letzten %3 s übergangen, nicht einzeln protokolliert</translation>
    </message>
</context>
<context>
    <name>PasswordCommand</name>
    <message>
        <source>Cannot read the terminal settings: %1</source>
        <translation>Die Terminal-Einstellungen lassen sich nicht lesen: %1</translation>
    </message>
    <message>
        <source>Cannot switch the terminal echo off: %1</source>
        <translation>Das Terminal-Echo lässt sich nicht abschalten: %1</translation>
    </message>
    <message>
        <source>the power password is too long (at most %1 bytes)</source>
        <translation>das Schaltpasswort ist zu lang (höchstens %1 Bytes)</translation>
    </message>
    <message>
        <source>cannot read the power password from standard input</source>
        <translation>das Schaltpasswort lässt sich nicht von der Standardeingabe lesen</translation>
    </message>
    <message>
        <source>New power password: </source>
        <translation>Neues Schaltpasswort: </translation>
    </message>
    <message>
        <source>Repeat it: </source>
        <translation>Wiederholen: </translation>
    </message>
    <message>
        <source>the two entries differ; nothing was stored</source>
        <translation>die beiden Eingaben unterscheiden sich; nichts wurde gespeichert</translation>
    </message>
    <message>
        <source>the power password is not valid UTF-8 text; nothing was stored</source>
        <translation>das Schaltpasswort ist kein gültiger UTF-8-Text; nichts wurde gespeichert</translation>
    </message>
    <message>
        <source>%1; nothing was stored</source>
        <translation>%1; nichts wurde gespeichert</translation>
    </message>
    <message>
        <source>Power password hash stored in %1</source>
        <translation>Hash des Schaltpassworts gespeichert in %1</translation>
    </message>
</context>
<context>
    <name>PeerOptions</name>
    <message>
        <source>expected [HOST:]PORT, such as %1 or 127.0.0.1:%1</source>
        <translation>erwartet [RECHNER:]PORT, etwa %1 oder 127.0.0.1:%1</translation>
    </message>
    <message>
        <source>the port must be a number from 1 to 65535</source>
        <translation>der Port muss eine Zahl von 1 bis 65535 sein</translation>
    </message>
    <message>
        <source>the address before the colon is missing</source>
        <translation>die Adresse vor dem Doppelpunkt fehlt</translation>
    </message>
    <message>
        <source>an IPv6 address goes in brackets, such as [::1]:%1</source>
        <translation>eine IPv6-Adresse gehört in eckige Klammern, etwa [::1]:%1</translation>
    </message>
    <message>
        <source>expected [IPv6 address]:PORT, such as [::1]:%1</source>
        <translation>erwartet [IPv6-Adresse]:PORT, etwa [::1]:%1</translation>
    </message>
    <message>
        <source>the brackets hold no address (write [::1] for this machine alone, [::] for every interface)</source>
        <translation>in den Klammern steht keine Adresse ([::1] für nur diesen Rechner schreiben, [::] für alle Schnittstellen)</translation>
    </message>
    <message>
        <source>%1 is no IPv4 address (four numbers from 0 to 255 with dots, such as 192.168.1.20; names other than localhost are not looked up)</source>
        <translation>%1 ist keine IPv4-Adresse (vier Zahlen von 0 bis 255 mit Punkten, etwa 192.168.1.20; andere Namen als localhost werden nicht aufgelöst)</translation>
    </message>
    <message>
        <source>%1 is no IPv6 address</source>
        <translation>%1 ist keine IPv6-Adresse</translation>
    </message>
    <message>
        <source>the address is in use (another program, or another panel, takes rotor messages there)</source>
        <translation>die Adresse ist belegt (ein anderes Programm oder Bedienfeld nimmt dort Rotor-Meldungen an)</translation>
    </message>
    <message>
        <source>the address is in use (another rotctld, or another panel, listens there)</source>
        <translation>die Adresse ist belegt (ein anderer rotctld oder ein anderes Bedienfeld lauscht dort)</translation>
    </message>
    <message>
        <source>that is not an address of this machine</source>
        <translation>das ist keine Adresse dieses Rechners</translation>
    </message>
    <message>
        <source>not allowed (ports below 1024 need special rights)</source>
        <translation>nicht erlaubt (Ports unter 1024 brauchen besondere Rechte)</translation>
    </message>
    <message>
        <source>listening on every interface: anyone who can reach this machine can turn the antenna; let a firewall admit only the machines that should</source>
        <translation>Lauschen auf allen Schnittstellen: Wer diesen Rechner erreicht, kann die Antenne drehen; lassen Sie eine Firewall nur die Rechner durch, die es sollen</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Presets</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move &amp;down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>Aims a&amp;t:</source>
        <translation>&amp;Ziel:</translation>
    </message>
    <message>
        <source>Along the long &amp;path</source>
        <translation>Über den &amp;Langweg</translation>
    </message>
    <message>
        <source>That is:</source>
        <translation>Das ist:</translation>
    </message>
    <message>
        <source>Ctrl+%1</source>
        <translation>Strg+%1</translation>
    </message>
    <message>
        <source>%1   %2: %3, long path</source>
        <translation>%1   %2: %3, Langweg</translation>
    </message>
    <message>
        <source>%1   %2: %3</source>
        <translation>%1   %2: %3</translation>
    </message>
    <message>
        <source>Give the preset a name.</source>
        <translation>Dem Speicher einen Namen geben.</translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation>Der Name ist zu lang.</translation>
    </message>
    <message>
        <source>Say what the preset aims at.</source>
        <translation>Angeben, wohin der Speicher zeigt.</translation>
    </message>
    <message>
        <source>What the preset aims at cannot hold a tab or a line break.</source>
        <translation>Das Ziel des Speichers darf keinen Tabulator und keinen Zeilenumbruch enthalten.</translation>
    </message>
    <message>
        <source>The name cannot hold a tab or a line break.</source>
        <translation>Der Name darf keinen Tabulator und keinen Zeilenumbruch enthalten.</translation>
    </message>
    <message>
        <source>Preset %1</source>
        <translation>Speicher %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Heading %1°</source>
        <translation>Richtung %1°</translation>
    </message>
    <message>
        <source>Locator %1, centre %2</source>
        <translation>Locator %1, Mitte %2</translation>
    </message>
    <message>
        <source>OK replaces the file.</source>
        <translation>OK ersetzt die Datei.</translation>
    </message>
    <message>
        <source>270, JN58td, %1, DL1ABC, VK</source>
        <translation>270; JN58td; %1; DL1ABC; VK</translation>
    </message>
</context>
<context>
    <name>RotatorChoice</name>
    <message>
        <source>%1 (model %2)</source>
        <translation>%1 (Modell %2)</translation>
    </message>
    <message>
        <source>no rotator model is chosen</source>
        <translation>kein Rotormodell ist gewählt</translation>
    </message>
    <message>
        <source>the speed &quot;%1&quot; is not a whole number of baud above 0</source>
        <translation>die Geschwindigkeit „%1“ ist keine ganze Zahl Baud über 0</translation>
    </message>
    <message>
        <source>the model &quot;%1&quot; is not a whole number above 0</source>
        <translation>das Modell „%1“ ist keine ganze Zahl über 0</translation>
    </message>
    <message>
        <source>this Hamlib has no rotator model %1</source>
        <translation>dieses Hamlib hat kein Rotormodell %1</translation>
    </message>
    <message>
        <source>no device is given</source>
        <translation>kein Gerät ist angegeben</translation>
    </message>
    <message>
        <source>%1 is reached through no device</source>
        <translation>%1 wird über kein Gerät erreicht</translation>
    </message>
    <message>
        <source>%1 is reached over the network: its device is HOST:PORT, such as 127.0.0.1:4533, not &quot;%2&quot;</source>
        <translation>%1 wird über das Netz erreicht: sein Gerät ist HOST:PORT, etwa 127.0.0.1:4533, nicht „%2“</translation>
    </message>
    <message>
        <source>%1 is not reached through a serial line and takes no speed</source>
        <translation>%1 wird nicht über eine serielle Leitung erreicht und nimmt keine Geschwindigkeit</translation>
    </message>
    <message>
        <source>%1 takes %2 to %3 baud, not %4</source>
        <translation>%1 nimmt %2 bis %3 Baud, nicht %4</translation>
    </message>
    <message>
        <source>the setting &quot;%1&quot; is not KEY=VALUE</source>
        <translation>die Einstellung „%1“ ist nicht SCHLÜSSEL=WERT</translation>
    </message>
    <message>
        <source>%1 has no setting &quot;%2&quot;</source>
        <translation>%1 hat keine Einstellung „%2“</translation>
    </message>
</context>
<context>
    <name>RotatorDialog</name>
    <message>
        <source>Rotator</source>
        <translation>Rotor</translation>
    </message>
    <message>
        <source>Which rotator the panel drives.</source>
        <translation>Welchen Rotor das Panel ansteuert.</translation>
    </message>
    <message>
        <source>This controller is used meanwhile; OK replaces the file.</source>
        <translation>Bis dahin wird dieses Steuergerät verwendet; OK ersetzt die Datei.</translation>
    </message>
    <message>
        <source>The command line (--hamlib-model) chose the rotator of this run. OK stores the choice below for the next runs too, and the panel drives that rotator.</source>
        <translation>Die Befehlszeile (--hamlib-model) hat den Rotor dieses Laufs gewählt. OK speichert die Wahl unten auch für die nächsten Läufe, und das Panel steuert diesen Rotor an.</translation>
    </message>
    <message>
        <source>&amp;This controller on a serial port</source>
        <translation>&amp;Dieses Steuergerät an einer seriellen Schnittstelle</translation>
    </message>
    <message>
        <source>Its serial port is chosen in the window&apos;s port list, with &quot;Select port&quot;.</source>
        <translation>Seine serielle Schnittstelle wird in der Portliste des Fensters gewählt, mit „Port öffnen“.</translation>
    </message>
    <message>
        <source>A rotator &amp;Hamlib drives</source>
        <translation>Ein Rotor, den &amp;Hamlib ansteuert</translation>
    </message>
    <message>
        <source>Maker or model, such as yaesu or gs-232</source>
        <translation>Hersteller oder Modell, etwa yaesu oder gs-232</translation>
    </message>
    <message>
        <source>&amp;Search:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Maker</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>&amp;Device:</source>
        <translation>&amp;Gerät:</translation>
    </message>
    <message>
        <source>S&amp;peed:</source>
        <translation>&amp;Baudrate:</translation>
    </message>
    <message>
        <source>KEY=VALUE,KEY=VALUE (none needed)</source>
        <translation>SCHLÜSSEL=WERT,SCHLÜSSEL=WERT (keine nötig)</translation>
    </message>
    <message>
        <source>This model is reached through no device.</source>
        <translation>Dieses Modell wird über kein Gerät erreicht.</translation>
    </message>
    <message>
        <source>A serial port, such as /dev/ttyUSB0.</source>
        <translation>Eine serielle Schnittstelle, etwa /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>HOST:PORT, such as 127.0.0.1:4533.</source>
        <translation>HOST:PORT, etwa 127.0.0.1:4533.</translation>
    </message>
    <message>
        <source>The path of its device.</source>
        <translation>Der Pfad seines Geräts.</translation>
    </message>
    <message>
        <source>Empty: %1.</source>
        <translation>Leer: %1.</translation>
    </message>
    <message>
        <source>%1 to %2 baud; empty: the model&apos;s own.</source>
        <translation>%1 bis %2 Baud; leer: die des Modells.</translation>
    </message>
    <message>
        <source>In baud; empty: the model&apos;s own.</source>
        <translation>In Baud; leer: die des Modells.</translation>
    </message>
    <message>
        <source>As rotctl -C takes them. This model takes: %1.</source>
        <translation>Wie rotctl -C sie nimmt. Dieses Modell nimmt: %1.</translation>
    </message>
    <message>
        <source>Choose the rotator&apos;s model from the list.</source>
        <translation>Wählen Sie das Modell des Rotors aus der Liste.</translation>
    </message>
    <message>
        <source>Setti&amp;ngs:</source>
        <translation>&amp;Einstellungen:</translation>
    </message>
</context>
<context>
    <name>RotatorSession</name>
    <message>
        <source>%1: a Stop had not reached the line when it ended; it goes out first when the port is open again</source>
        <translation>%1: ein Stopp hatte die Leitung nicht erreicht, als sie endete; er geht als Erstes hinaus, sobald die Schnittstelle wieder offen ist</translation>
    </message>
    <message>
        <source>%1: dropped %2, which had not reached the line when it ended; it is not sent later</source>
        <translation>%1: %2 verworfen, da es die Leitung nicht erreicht hatte, als sie endete; es wird nicht später gesendet</translation>
    </message>
    <message>
        <source>%1: sending the Stop kept for it</source>
        <translation>%1: der dafür zurückgehaltene Stopp wird gesendet</translation>
    </message>
</context>
<context>
    <name>RotatorSetup</name>
    <message>
        <source>%1 names a rotator the panel cannot drive: %2.</source>
        <translation>%1 nennt einen Rotor, den das Panel nicht ansteuern kann: %2.</translation>
    </message>
</context>
<context>
    <name>RotctldServer</name>
    <message>
        <source>holding back %1 with %2 bytes of replies unread</source>
        <translation>halte %1 zurück: %2 Bytes Antworten ungelesen</translation>
    </message>
    <message>
        <source>reading %1 again</source>
        <translation>lese wieder von %1</translation>
    </message>
    <message>
        <source>closing %1 (no request for %2 s) to make room for %3</source>
        <translation>schließe %1 (seit %2 s keine Anfrage), um Platz zu machen für %3</translation>
    </message>
    <message>
        <source>first client from %1 (%2); its connections are summed up hourly</source>
        <translation>erster Client von %1 (%2); seine Verbindungen werden stündlich zusammengefasst</translation>
    </message>
    <message>
        <source>turned away %1 (already %2 clients, none without a request for %3 s); more from %4 are summed up hourly</source>
        <translation>abgewiesen: %1 (schon %2 Clients, keiner seit %3 s ohne Anfrage); weitere von %4 werden stündlich zusammengefasst</translation>
    </message>
    <message>
        <source>other addresses</source>
        <translation>anderen Adressen</translation>
    </message>
    <message>
        <source>connections from %1 in the last %2 min: %3</source>
        <translation>Verbindungen von %1 in den letzten %2 min: %3</translation>
    </message>
    <message>
        <source>connections from %1 in the last %2 min: %3, %4 of them turned away</source>
        <translation>Verbindungen von %1 in den letzten %2 min: %3, davon %4 abgewiesen</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>it is not UTF-8 text without control characters</source>
        <translation>sie ist kein UTF-8-Text ohne Steuerzeichen</translation>
    </message>
    <message>
        <source>it is not a locator or coordinates</source>
        <translation>sie ist weder Locator noch Koordinaten</translation>
    </message>
    <message>
        <source>a preset needs a name, a tab and what it aims at</source>
        <translation>ein Speicher braucht einen Namen, einen Tabulator und ein Ziel</translation>
    </message>
    <message>
        <source>a preset has no name</source>
        <translation>ein Speicher hat keinen Namen</translation>
    </message>
    <message>
        <source>a preset&apos;s name is too long</source>
        <translation>der Name eines Speichers ist zu lang</translation>
    </message>
    <message>
        <source>a preset aims at nothing, or at too long a text</source>
        <translation>ein Speicher hat kein Ziel oder ein zu langes</translation>
    </message>
    <message>
        <source>after the target only &quot;long&quot; may follow</source>
        <translation>nach dem Ziel darf nur „long“ folgen</translation>
    </message>
    <message>
        <source>there are more than ten presets</source>
        <translation>es sind mehr als zehn Speicher</translation>
    </message>
    <message>
        <source>it is not one absolute path</source>
        <translation>sie ist kein einzelner absoluter Pfad</translation>
    </message>
    <message>
        <source>it holds no port path</source>
        <translation>sie enthält keinen Port-Pfad</translation>
    </message>
    <message>
        <source>the power password must not be empty</source>
        <translation>das Schaltpasswort darf nicht leer sein</translation>
    </message>
    <message>
        <source>the power password must not contain control characters (such as NUL, tab, escape or DEL), which cannot be typed into the panel</source>
        <translation>das Schaltpasswort darf keine Steuerzeichen enthalten (etwa NUL, Tabulator, Escape oder DEL), die sich im Bedienfeld nicht eingeben lassen</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>sie lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>Remove the folder, then set the password again with</source>
        <translation>Entfernen Sie den Ordner und setzen Sie das Passwort dann neu mit</translation>
    </message>
    <message>
        <source>it is a folder, not a regular file</source>
        <translation>sie ist ein Ordner, keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>sie ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>it is %1, not a regular file</source>
        <translation>sie ist %1, keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it belongs to %1, not to you (%2)</source>
        <translation>sie gehört %1, nicht Ihnen (%2)</translation>
    </message>
    <message>
        <source>it can be written by group or others (mode %1)</source>
        <translation>Gruppe oder andere dürfen sie beschreiben (Modus %1)</translation>
    </message>
    <message>
        <source>Unknown error %1</source>
        <translation>Unbekannter Fehler %1</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Dateizugriff verweigert</translation>
    </message>
    <message>
        <source>I/O error %1: %2</source>
        <translation>E/A-Fehler %1: %2</translation>
    </message>
    <message>
        <source>uid %1</source>
        <translation>UID %1</translation>
    </message>
    <message>
        <source>%1, uid %2</source>
        <translation>%1, UID %2</translation>
    </message>
    <message>
        <source>user %1 (uid %2)</source>
        <translation>Benutzer %1 (UID %2)</translation>
    </message>
    <message>
        <source>a file</source>
        <translation>eine Datei</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a symbolic link</source>
        <translation>ein symbolischer Link</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>eine benannte Pipe (FIFO)</translation>
    </message>
    <message>
        <source>a character device</source>
        <translation>ein zeichenorientiertes Gerät</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>ein blockorientiertes Gerät</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>an unknown kind of file</source>
        <translation>eine unbekannte Art von Datei</translation>
    </message>
    <message>
        <source>No settings folder: neither XDG_CONFIG_HOME nor HOME names an absolute folder, and the password database has no usable home folder for %1. Set HOME or XDG_CONFIG_HOME and try again.</source>
        <translation>Kein Einstellungsordner: Weder XDG_CONFIG_HOME noch HOME nennt einen absoluten Ordner, und die Benutzerdatenbank hat keinen brauchbaren Persönlichen Ordner für %1. Setzen Sie HOME oder XDG_CONFIG_HOME und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>Cannot create the settings folder %1: %2</source>
        <translation>Der Einstellungsordner %1 lässt sich nicht anlegen: %2</translation>
    </message>
    <message>
        <source>The settings folder %1 is %2, not a folder. Move it away and start the panel again, which makes a new folder.</source>
        <translation>Der Einstellungsordner %1 ist %2, kein Ordner. Verschieben Sie ihn und starten Sie das Bedienfeld neu; es legt einen neuen Ordner an.</translation>
    </message>
    <message>
        <source>The settings folder %1 is a symbolic link that belongs to %2, not to you (%3), so the settings behind it are not used. Remove the link and try again.</source>
        <translation>Der Einstellungsordner %1 ist ein symbolischer Link, der %2 gehört, nicht Ihnen (%3); die Einstellungen dahinter werden daher nicht benutzt. Entfernen Sie den Link und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>The settings folder %1 belongs to %2, not to you (%3), so the settings in it are not used. Run the panel as that user, or set XDG_CONFIG_HOME to a folder of your own.</source>
        <translation>Der Einstellungsordner %1 gehört %2, nicht Ihnen (%3); die Einstellungen darin werden daher nicht benutzt. Starten Sie das Bedienfeld als dieser Benutzer, oder setzen Sie XDG_CONFIG_HOME auf einen eigenen Ordner.</translation>
    </message>
    <message>
        <source>The settings folder %1 can be written by group or others (mode %2), so the settings in it are not used. Make it private with &quot;chmod go-w %3&quot; and try again.</source>
        <translation>Gruppe oder andere dürfen den Einstellungsordner %1 beschreiben (Modus %2); die Einstellungen darin werden daher nicht benutzt. Machen Sie ihn privat mit „chmod go-w %3“ und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>%1 is %2, not a regular file; it is left alone. Remove it and try again.</source>
        <translation>%1 ist %2, keine gewöhnliche Datei; sie bleibt unberührt. Entfernen Sie sie und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>%1 belongs to %2, not to you (%3); it is left alone. Remove it and try again.</source>
        <translation>%1 gehört %2, nicht Ihnen (%3); sie bleibt unberührt. Entfernen Sie sie und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>%1 can be written by group or others (mode %2), so it is not used. Make it private with &quot;chmod go-w %3&quot; and try again.</source>
        <translation>Gruppe oder andere dürfen %1 beschreiben (Modus %2); sie wird daher nicht benutzt. Machen Sie sie privat mit „chmod go-w %3“ und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 is too large to be one of the panel&apos;s settings files; it is left alone.</source>
        <translation>%1 ist zu groß für eine Einstellungsdatei des Bedienfelds; sie bleibt unberührt.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>%1 lässt sich nicht lesen: %2.</translation>
    </message>
    <message>
        <source>%1, line %2, cannot be read: %3.</source>
        <translation>%1, Zeile %2, lässt sich nicht lesen: %3.</translation>
    </message>
    <message>
        <source>The password library (libsodium) could not be initialised</source>
        <translation>Die Passwort-Bibliothek (libsodium) ließ sich nicht initialisieren</translation>
    </message>
    <message>
        <source>Cannot hash the power password (not enough memory)</source>
        <translation>Der Hash des Schaltpassworts lässt sich nicht bilden (zu wenig Speicher)</translation>
    </message>
    <message>
        <source>Set the password again with</source>
        <translation>Setzen Sie das Passwort neu mit</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>sie lässt sich nicht lesen (%1)</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>sie ist leer</translation>
    </message>
    <message>
        <source>it is longer than a password hash</source>
        <translation>sie ist länger als ein Passwort-Hash</translation>
    </message>
    <message>
        <source>it does not hold an argon2id password hash</source>
        <translation>sie enthält keinen argon2id-Passwort-Hash</translation>
    </message>
    <message>
        <source>it holds an %1 hash; only argon2id is used</source>
        <translation>sie enthält einen %1-Hash; benutzt wird nur argon2id</translation>
    </message>
    <message>
        <source>it holds an argon2id hash of version %1; only version %2 is used</source>
        <translation>sie enthält einen argon2id-Hash der Version %1; benutzt wird nur Version %2</translation>
    </message>
    <message>
        <source>its costs (memory %1 KiB, time %2, lanes %3) are outside what %4 writes (memory %5 to %6 KiB, time %7 to %8, 1 lane)</source>
        <translation>ihre Kosten (Speicher %1 KiB, Zeit %2, Spuren %3) liegen außerhalb dessen, was %4 schreibt (Speicher %5 bis %6 KiB, Zeit %7 bis %8, 1 Spur)</translation>
    </message>
    <message>
        <source>Bad password</source>
        <translation>Falsches Passwort</translation>
    </message>
    <message>
        <source>No power password is set (%1 does not exist). Set one with: %2</source>
        <translation>Es ist kein Schaltpasswort gesetzt (%1 gibt es nicht). Setzen Sie eines mit: %2</translation>
    </message>
    <message>
        <source>The power password file %1 is not trusted: %2. %3: %4</source>
        <translation>Der Datei %1 mit dem Schaltpasswort wird nicht vertraut: %2. %3: %4</translation>
    </message>
    <message>
        <source>The power password file %1 is damaged: %2. Set the password again with: %3</source>
        <translation>Die Datei %1 mit dem Schaltpasswort ist beschädigt: %2. Setzen Sie das Passwort neu mit: %3</translation>
    </message>
    <message>
        <source>a line must be a key, &quot;=&quot; and a value, such as offset=10</source>
        <translation>eine Zeile muss ein Schlüssel, „=“ und ein Wert sein, etwa offset=10</translation>
    </message>
    <message>
        <source>the key is not one of offset, park, threshold, allowance, stop and beamwidth</source>
        <translation>der Schlüssel ist keiner von offset, park, threshold, allowance, stop und beamwidth</translation>
    </message>
    <message>
        <source>the key is given twice</source>
        <translation>der Schlüssel steht zweimal da</translation>
    </message>
    <message>
        <source>the offset is a number of degrees from -180 to 180, with at most one decimal</source>
        <translation>der Versatz ist eine Zahl von Grad von -180 bis 180, mit höchstens einer Nachkommastelle</translation>
    </message>
    <message>
        <source>the park position is a bearing from 0 to 359.9 degrees, with at most one decimal, or none</source>
        <translation>die Parkposition ist eine Richtung von 0 bis 359,9 Grad, mit höchstens einer Nachkommastelle, oder none</translation>
    </message>
    <message>
        <source>the threshold is a number of degrees from 0 to %1, with at most one decimal</source>
        <translation>die Schwelle ist eine Zahl von Grad von 0 bis %1, mit höchstens einer Nachkommastelle</translation>
    </message>
    <message>
        <source>the swing allowance is a number of degrees from 0 to %1, with at most one decimal</source>
        <translation>der Spielraum am Anschlag ist eine Zahl von Grad von 0 bis %1, mit höchstens einer Nachkommastelle</translation>
    </message>
    <message>
        <source>the end stop is north or none</source>
        <translation>der Endanschlag ist north oder none</translation>
    </message>
    <message>
        <source>the beamwidth is a number of degrees from %1 to %2, with at most one decimal</source>
        <translation>die Keulenbreite ist eine Zahl von Grad von %1 bis %2, mit höchstens einer Nachkommastelle</translation>
    </message>
    <message>
        <source>it says neither &quot;on&quot; nor &quot;off&quot;</source>
        <translation>sie enthält weder &quot;on&quot; noch &quot;off&quot;</translation>
    </message>
    <message>
        <source>a line must be a key, &quot;=&quot; and a value, such as model=603</source>
        <translation>eine Zeile muss ein Schlüssel, „=“ und ein Wert sein, etwa model=603</translation>
    </message>
    <message>
        <source>the key is not one of kind, model, device, speed and conf</source>
        <translation>der Schlüssel ist keiner von kind, model, device, speed und conf</translation>
    </message>
    <message>
        <source>the kind is controller or hamlib</source>
        <translation>die Art (kind) ist controller oder hamlib</translation>
    </message>
    <message>
        <source>a rotator Hamlib drives needs its model (model=N)</source>
        <translation>ein Rotor, den Hamlib ansteuert, braucht sein Modell (model=N)</translation>
    </message>
</context>
<context>
    <name>StationCommand</name>
    <message>
        <source>--set-station: %1</source>
        <translation>--set-station: %1</translation>
    </message>
    <message>
        <source>Station location %1 (%2) stored in %3</source>
        <translation>Standort der Station %1 (%2) gespeichert in %3</translation>
    </message>
    <message>
        <source>--set-station: if that was part of the place, put the place in quotes, as in --set-station &quot;40.7, -74.0&quot;.</source>
        <translation>--set-station: Gehörte das zum Ort, setzen Sie den Ort in Anführungszeichen, etwa --set-station &quot;40.7, -74.0&quot;.</translation>
    </message>
</context>
<context>
    <name>StationDialog</name>
    <message>
        <source>Station</source>
        <translation>Standort</translation>
    </message>
    <message>
        <source>&amp;Location:</source>
        <translation>&amp;Standort:</translation>
    </message>
    <message>
        <source>That is:</source>
        <translation>Das ist:</translation>
    </message>
    <message>
        <source>%1, locator %2</source>
        <translation>%1, Locator %2</translation>
    </message>
    <message>
        <source>Where the antenna stands: a Maidenhead locator (JN58td) or coordinates (%1 or %2).</source>
        <translation>Wo die Antenne steht: ein Maidenhead-Locator (JN58td) oder Koordinaten (%1 oder %2).</translation>
    </message>
</context>
<context>
    <name>Travel</name>
    <message>
        <source>Bidirectional: turning the back of the antenna to %1 (the front to %2), which needs less travel.</source>
        <translation>Zweiseitig: Die Rückseite der Antenne dreht nach %1 (die Vorderseite nach %2), das braucht weniger Weg.</translation>
    </message>
    <message>
        <source>Swinging %1 degrees the long way round to %2: the end stop at %3 lies on the short way (%4 degrees), and %2 is %5 degrees past it, beyond the swing allowance of %6.</source>
        <translation>Schwenke %1 Grad den langen Weg herum nach %2: Der Endanschlag bei %3 liegt auf dem kurzen Weg (%4 Grad), und %2 liegt %5 Grad jenseits davon, über den Spielraum am Anschlag von %6 hinaus.</translation>
    </message>
    <message>
        <source>Waiting at the end stop at %1: the target %2 is %3 degrees past it, within the swing allowance of %4.</source>
        <translation>Warte am Endanschlag bei %1: Das Ziel %2 liegt %3 Grad jenseits davon, innerhalb des Spielraums am Anschlag von %4.</translation>
    </message>
</context>
<context>
    <name>WorldMapView</name>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>World map</source>
        <translation>Weltkarte</translation>
    </message>
    <message>
        <source>World map (no map data: install gmt-gshhg-low)</source>
        <translation>Weltkarte (keine Kartendaten: gmt-gshhg-low installieren)</translation>
    </message>
    <message>
        <source>World map (map data unreadable)</source>
        <translation>Weltkarte (Kartendaten nicht lesbar)</translation>
    </message>
    <message>
        <source>%1 is missing: the map&apos;s data comes with the Debian package gmt-gshhg-low.</source>
        <translation>%1 fehlt: Die Kartendaten kommen mit dem Debian-Paket gmt-gshhg-low.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>it has no %1</source>
        <translation>%1 fehlt darin</translation>
    </message>
    <message>
        <source>its %1 is not the list it should be</source>
        <translation>ihre Liste %1 ist nicht, wie sie sein sollte</translation>
    </message>
    <message>
        <source>its bins do not cover the earth</source>
        <translation>ihre Felder decken die Erde nicht ab</translation>
    </message>
    <message>
        <source>bin %1 names segments it does not have</source>
        <translation>Feld %1 nennt Abschnitte, die sie nicht enthält</translation>
    </message>
    <message>
        <source>segment %1 names points it does not have</source>
        <translation>Abschnitt %1 nennt Punkte, die sie nicht enthält</translation>
    </message>
    <message>
        <source>%1 is not one of GSHHG&apos;s map files: %2.</source>
        <translation>%1 ist keine Kartendatei von GSHHG: %2.</translation>
    </message>
    <message>
        <source>%1, %2°</source>
        <translation>%1, %2°</translation>
    </message>
    <message>
        <source>World map (no libnetcdf)</source>
        <translation>Weltkarte (libnetcdf fehlt)</translation>
    </message>
    <message>
        <source>The map&apos;s data is read with libnetcdf, which cannot be loaded: %1</source>
        <translation>Die Kartendaten werden mit libnetcdf gelesen, das sich nicht laden lässt: %1</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>the X display %1 cannot be opened</source>
        <translation>die X-Anzeige %1 lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>the Wayland display %1 cannot be reached</source>
        <translation>die Wayland-Anzeige %1 ist nicht erreichbar</translation>
    </message>
    <message>
        <source>DISPLAY and WAYLAND_DISPLAY are not set</source>
        <translation>DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt</translation>
    </message>
    <message>
        <source>--port %1: no such file yet; it is offered once it appears</source>
        <translation>--port %1: diese Datei gibt es noch nicht; sie wird angeboten, sobald sie erscheint</translation>
    </message>
    <message>
        <source>needs a graphical display, and none was found (%1); start it from a desktop session or under Xvfb (xvfb-run ombrelbeam), or run it without a window: ombrelbeam --headless --open PATH --rotctld</source>
        <translation>braucht eine grafische Anzeige und hat keine gefunden (%1); starten Sie es aus einer Desktop-Sitzung oder unter Xvfb (xvfb-run ombrelbeam), oder ohne Fenster: ombrelbeam --headless --open PFAD --rotctld</translation>
    </message>
</context>
</TS>
