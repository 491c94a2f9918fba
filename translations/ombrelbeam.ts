<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Vora Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ombrel Vora control by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>October 2015</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World map: GSHHG coastlines and borders by P. Wessel and W. H. F. Smith, under the GNU LGPL, version 3 or later</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AimDialog</name>
    <message>
        <source>%1°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aim at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Aim at:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That is:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Station...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Country file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Long path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the country file %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Callsigns cannot be looked up; the other forms work.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Country file %1 (%n countries).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>No country file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Station %1 (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The station&apos;s location is not set: bearings to places need it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking it up once the country file is read...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heading %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locator %1, centre %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, locator %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2), CQ zone %3, ITU zone %4, %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (long path %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the station&apos;s location first: &quot;Station...&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JN58td, %1, DL1ABC, VK, 270</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Aiming</name>
    <message>
        <source>A locator has 4, 6, 8 or 10 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a locator: its first two letters run from A to R.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a locator: its third and fourth characters are digits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a locator: its fifth and sixth letters run from A to X.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a locator: its seventh and eighth characters are digits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a locator: its ninth and tenth letters run from A to X.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latitude %1 is beyond 90.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Longitude %1 is beyond 180.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give the side with a sign or with a letter (N, S, E, W), not both.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One number is a latitude (N or S), the other a longitude (E or W).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a locator, coordinates, a callsign or a prefix.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a locator, coordinates, a heading or a callsign.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A heading runs from 0 to 359.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 looks like a callsign, but no country file is loaded to look it up in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a known callsign or prefix.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give the station&apos;s locator or its coordinates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The country file %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The country file %1 cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The country file %1 is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is too large for a country file (more than %2 MB).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no country: it is not a country file in the CTY format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a country&apos;s first line needs eight fields, each ended by a colon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a CQ or ITU zone is not a number in range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a latitude or longitude is not a number in range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a UTC offset is not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a prefix is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an override in brackets is not closed or not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the last country&apos;s prefixes lack their semicolon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds control characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a country file in the CTY format: line %2: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1° %2, %3° %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aim at...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Station...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit presets...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (long path)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The presets file cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No presets yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country files (*.dat *.DAT);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; aims nowhere: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; aims at a place, and the station&apos;s location is not set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a locator: its character %1 (%2) is out of range; the first two letters run from A to R.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a locator: its character %1 (%2) is out of range; the fifth and sixth letters run from A to X.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a locator: its character %1 (%2) is out of range; the ninth and tenth letters run from A to X.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not coordinates: write them as %1 or as %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a place: give the station&apos;s locator (such as JN58td) or its coordinates (such as %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the country file %1 was stopped.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AntennaCommand</name>
    <message>
        <source>--set-antenna %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was changed: correct the line or remove the file, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antenna settings stored in %1:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AntennaDialog</name>
    <message>
        <source>Antenna</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How the antenna is mounted and how the rotator turns it. Angles are in degrees, clockwise from north.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The defaults are shown; OK replaces the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>degrees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration &amp;offset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How far clockwise of the controller&apos;s heading the antenna points (negative: anticlockwise), -180 to 180. The rose, the digits, aiming and other programs see and send the antenna&apos;s own bearing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Park position:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where &quot;Park&quot; turns the antenna, a bearing from 0 to 359.9. Not ticked: there is no park position.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movement &amp;threshold:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new target no further than this from where the antenna is going, or stands, sends nothing: the motor does not start for it. 0 to 20; 1 is the controller&apos;s step.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;wing allowance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How far past the end stop a target may lie while the antenna waits at the stop; further past, it swings the long way round, once. 0 to 90.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At north</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None, turns freely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;End stop:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where the rotator&apos;s travel ends: at north, from where it turns clockwise round to north again, as most rotators do; or none, for one that turns freely.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Beamwidth:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The width of the main lobe between its half-power points, 1 to 180, as the map draws it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>cannot listen there: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control panel for the remote antenna rotator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the serial port at &lt;path&gt; at start, as &quot;Select port&quot; would (it is offered in the list as with --port). With --headless, a port that cannot be opened yet is waited for, as a lost one is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run without a window and without a display, on a machine beside the controller: the serial port of --open, steered through --rotctld or --n1mm (one at least). Logs to standard error; SIGTERM ends it cleanly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the password that guards the remote power commands, then exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let other programs (gpredict, rotctl -m 2, loggers) steer the antenna through Hamlib&apos;s rotctld protocol on TCP. [host:]port: a port alone listens on 127.0.0.1; --rotctld with no value means 127.0.0.1:4533; the host is an IPv4 address (0.0.0.0: every interface) or an IPv6 address in brackets ([::1]:4533; [::]: every interface). Anyone who can reach the port can turn the antenna: keep it on 127.0.0.1 unless a firewall or an SSH tunnel guards it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[host:]port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take the rotor messages of N1MM Logger+ and compatible contest loggers by UDP (go to a heading, stop). [host:]port as for --rotctld; --n1mm with no value means 127.0.0.1:12040. Anyone who can reach the port can turn the antenna: keep it on 127.0.0.1 unless a firewall guards it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take only the N1MM rotor messages for the rotor called &lt;name&gt; (letter case aside).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set where the antenna stands, then exit: a Maidenhead locator (JN58td) or coordinates (&quot;48.15, 11.58&quot; or &quot;48.15N 11.58E&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--headless needs --open PATH (the controller&apos;s serial port) and --rotctld or --n1mm (what steers it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--n1mm-rotor has no effect without --n1mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also offer the serial device at &lt;path&gt; (a virtual port) while it exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set one of the antenna&apos;s settings, then exit; more pairs may follow: offset (-180..180 degrees), park (a bearing, or none), threshold (0..20 degrees), allowance (0..90 degrees), stop (north or none), beamwidth (1..180 degrees).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>key=value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--set-antenna and --set-station: one at a time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--open names this controller&apos;s serial port; a Hamlib rotator&apos;s is --hamlib-device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--open has no effect: the rotator chosen with &quot;Rotator...&quot; is one that Hamlib drives</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompassRose</name>
    <message>
        <source> N </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> E </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> S </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> W </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the station (Aim &gt; Station...) to see the map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HamlibCatalog</name>
    <message>
        <source>Hamlib model %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HamlibOptions</name>
    <message>
        <source>Drive the rotator of Hamlib&apos;s model &lt;number&gt; (see --hamlib-list) instead of the panel&apos;s own controller.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Hamlib rotator&apos;s serial device, or HOST:PORT for one reached over the network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Hamlib rotator&apos;s serial speed in baud.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>baud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Further Hamlib settings for the rotator, as rotctl -C takes them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>key=value,...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print the rotator models Hamlib knows, and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs --hamlib-model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a whole number above 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: Hamlib has no rotator model %2 (--hamlib-list shows them)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no device given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: model %2 (%3) is reached through no device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: model %2 (%3) is reached over the network: give HOST:PORT, not &quot;%4&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: model %2 (%3) is not reached through a serial line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: model %2 (%3) takes %4 to %5 baud, not %6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not KEY=VALUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: model %2 (%3) has no setting &quot;%4&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HeadlessPanel</name>
    <message>
        <source>%1: the controller answers again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is open; polling the controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no reply from the controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is gone; waiting for it to come back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is back; opening it again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the line takes no bytes (stalled)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>heading %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; trying again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is there now; opening it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no longer waiting for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Until it is corrected, or replaced with --set-antenna, the panel uses the antenna&apos;s default settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>The help file %1 was not found. It was looked for in: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program could open the help file %1. Install a viewer for it, such as xchm (sudo apt-get install xchm).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program could open the help file %1, and no web browser was found for its pages. The same pages are in %2: open index.html there in a web browser, or install a viewer for the help file, such as xchm (sudo apt-get install xchm).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Link</name>
    <message>
        <source>No such port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a serial device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port is in use by another program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. Add your account to the dialout group: sudo adduser $USER dialout, then log in again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port is locked by a program that has ended (lock file %1 of user %2): remove it (sudo rm %1) and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not open. Serial port is not connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot connect to %1 . %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hamlib has no rotator model %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No such host %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hamlib does not take the setting %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rotator does not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rotator&apos;s answer was not understood</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rotator has no such command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The position is outside the rotator&apos;s range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rotator refused the command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not open. The rotator is not connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 did not carry out the command. %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ombrel Vora and Rig Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anticlockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop rotate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to heading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This will turn Dorrick&apos;s WIFI off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This will create noise in the RX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no port path; the port is preselected by its place in the list until a port is selected again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a COM port first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected, choose port and select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type the heading as a whole number, 0 to 359</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to turn ON Dorrick&apos;s modem?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to turn OFF Dorrick&apos;s modem?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No reply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port lost, waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reopening</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line stalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote WIFI is ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote WIFI is OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> deg       </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antenna...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Until it is corrected, or replaced through &quot;Menu&quot;, &quot;Antenna...&quot;, the panel uses the antenna&apos;s default settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Park</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No remote power switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 deg elev.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotator...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Until it is corrected, or replaced through &quot;Menu&quot;, &quot;Rotator...&quot;, the panel drives this controller.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>N1mmReceiver</name>
    <message>
        <source>too long for a rotor message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not well-formed XML</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an N1MMRotor message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>neither goazi nor stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>goazi or offset is not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>message from %1 for rotor %2 ignored (this is %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the serial port is not open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stop from %1 for rotor %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>go to %1 from %2 for rotor %3 (goazi %4 offset %5 band %6)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>datagram from %1 ignored: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>go to %1: the controller does not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>go to %1: the serial line takes no bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stop from %1 for rotor %2 kept: the serial line takes no bytes; it goes out once it does</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stop from %1 for rotor %2 sent, but the controller does not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>go to %1 from %2 for rotor %3: the antenna is there or on its way there, nothing sent</source>
        <translation></translation>
    </message>
    <message>
        <source>goazi or goazi plus offset is outside %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other senders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 more datagrams from %2 ignored in the last %3 s, not logged one by one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bidirectional antenna: its back turns to %1, its front to %2, which needs less travel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bidirectional antenna: its front turns to %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordCommand</name>
    <message>
        <source>Cannot read the terminal settings: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot switch the terminal echo off: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the power password is too long (at most %1 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read the power password from standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New power password: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat it: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the two entries differ; nothing was stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the power password is not valid UTF-8 text; nothing was stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; nothing was stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power password hash stored in %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PeerOptions</name>
    <message>
        <source>expected [HOST:]PORT, such as %1 or 127.0.0.1:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the port must be a number from 1 to 65535</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the address before the colon is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an IPv6 address goes in brackets, such as [::1]:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected [IPv6 address]:PORT, such as [::1]:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the brackets hold no address (write [::1] for this machine alone, [::] for every interface)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no IPv4 address (four numbers from 0 to 255 with dots, such as 192.168.1.20; names other than localhost are not looked up)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no IPv6 address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the address is in use (another program, or another panel, takes rotor messages there)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the address is in use (another rotctld, or another panel, listens there)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>that is not an address of this machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not allowed (ports below 1024 need special rights)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>listening on every interface: anyone who can reach this machine can turn the antenna; let a firewall admit only the machines that should</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aims a&amp;t:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Along the long &amp;path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That is:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1   %2: %3, long path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1   %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give the preset a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Say what the preset aims at.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What the preset aims at cannot hold a tab or a line break.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name cannot hold a tab or a line break.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heading %1°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locator %1, centre %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK replaces the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>270, JN58td, %1, DL1ABC, VK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RotatorChoice</name>
    <message>
        <source>%1 (model %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no rotator model is chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the speed &quot;%1&quot; is not a whole number of baud above 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the model &quot;%1&quot; is not a whole number above 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this Hamlib has no rotator model %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no device is given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is reached through no device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is reached over the network: its device is HOST:PORT, such as 127.0.0.1:4533, not &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not reached through a serial line and takes no speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes %2 to %3 baud, not %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the setting &quot;%1&quot; is not KEY=VALUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has no setting &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RotatorDialog</name>
    <message>
        <source>Rotator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which rotator the panel drives.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This controller is used meanwhile; OK replaces the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The command line (--hamlib-model) chose the rotator of this run. OK stores the choice below for the next runs too, and the panel drives that rotator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;This controller on a serial port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its serial port is chosen in the window&apos;s port list, with &quot;Select port&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A rotator &amp;Hamlib drives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maker or model, such as yaesu or gs-232</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Search:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;peed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KEY=VALUE,KEY=VALUE (none needed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setti&amp;ngs:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This model is reached through no device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A serial port, such as /dev/ttyUSB0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOST:PORT, such as 127.0.0.1:4533.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path of its device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 to %2 baud; empty: the model&apos;s own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In baud; empty: the model&apos;s own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As rotctl -C takes them. This model takes: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the rotator&apos;s model from the list.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RotatorSession</name>
    <message>
        <source>%1: a Stop had not reached the line when it ended; it goes out first when the port is open again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: dropped %2, which had not reached the line when it ended; it is not sent later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: sending the Stop kept for it</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RotatorSetup</name>
    <message>
        <source>%1 names a rotator the panel cannot drive: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RotctldServer</name>
    <message>
        <source>holding back %1 with %2 bytes of replies unread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reading %1 again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>closing %1 (no request for %2 s) to make room for %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>first client from %1 (%2); its connections are summed up hourly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>turned away %1 (already %2 clients, none without a request for %3 s); more from %4 are summed up hourly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other addresses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connections from %1 in the last %2 min: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connections from %1 in the last %2 min: %3, %4 of them turned away</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>it is not UTF-8 text without control characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a locator or coordinates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a preset needs a name, a tab and what it aims at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a preset has no name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a preset&apos;s name is too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a preset aims at nothing, or at too long a text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>after the target only &quot;long&quot; may follow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there are more than ten presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not one absolute path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds no port path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the power password must not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the power password must not contain control characters (such as NUL, tab, escape or DEL), which cannot be typed into the panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the folder, then set the password again with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a folder, not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is %1, not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it belongs to %1, not to you (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it can be written by group or others (mode %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I/O error %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>uid %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, uid %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>user %1 (uid %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a character device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a block device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a socket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unknown kind of file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No settings folder: neither XDG_CONFIG_HOME nor HOME names an absolute folder, and the password database has no usable home folder for %1. Set HOME or XDG_CONFIG_HOME and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create the settings folder %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings folder %1 is %2, not a folder. Move it away and start the panel again, which makes a new folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings folder %1 is a symbolic link that belongs to %2, not to you (%3), so the settings behind it are not used. Remove the link and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings folder %1 belongs to %2, not to you (%3), so the settings in it are not used. Run the panel as that user, or set XDG_CONFIG_HOME to a folder of your own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings folder %1 can be written by group or others (mode %2), so the settings in it are not used. Make it private with &quot;chmod go-w %3&quot; and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is %2, not a regular file; it is left alone. Remove it and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 belongs to %2, not to you (%3); it is left alone. Remove it and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 can be written by group or others (mode %2), so it is not used. Make it private with &quot;chmod go-w %3&quot; and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is too large to be one of the panel&apos;s settings files; it is left alone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, line %2, cannot be read: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password library (libsodium) could not be initialised</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot hash the power password (not enough memory)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the password again with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is longer than a password hash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it does not hold an argon2id password hash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds an %1 hash; only argon2id is used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds an argon2id hash of version %1; only version %2 is used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its costs (memory %1 KiB, time %2, lanes %3) are outside what %4 writes (memory %5 to %6 KiB, time %7 to %8, 1 lane)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No power password is set (%1 does not exist). Set one with: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The power password file %1 is not trusted: %2. %3: %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The power password file %1 is damaged: %2. Set the password again with: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a line must be a key, &quot;=&quot; and a value, such as offset=10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key is not one of offset, park, threshold, allowance, stop and beamwidth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key is given twice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the offset is a number of degrees from -180 to 180, with at most one decimal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the park position is a bearing from 0 to 359.9 degrees, with at most one decimal, or none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the threshold is a number of degrees from 0 to %1, with at most one decimal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the swing allowance is a number of degrees from 0 to %1, with at most one decimal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the end stop is north or none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the beamwidth is a number of degrees from %1 to %2, with at most one decimal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it says neither &quot;on&quot; nor &quot;off&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a line must be a key, &quot;=&quot; and a value, such as model=603</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key is not one of kind, model, device, speed and conf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the kind is controller or hamlib</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a rotator Hamlib drives needs its model (model=N)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StationCommand</name>
    <message>
        <source>--set-station: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Station location %1 (%2) stored in %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--set-station: if that was part of the place, put the place in quotes, as in --set-station &quot;40.7, -74.0&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StationDialog</name>
    <message>
        <source>Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That is:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, locator %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where the antenna stands: a Maidenhead locator (JN58td) or coordinates (%1 or %2).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Travel</name>
    <message>
        <source>Bidirectional: turning the back of the antenna to %1 (the front to %2), which needs less travel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swinging %1 degrees the long way round to %2: the end stop at %3 lies on the short way (%4 degrees), and %2 is %5 degrees past it, beyond the swing allowance of %6.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting at the end stop at %1: the target %2 is %3 degrees past it, within the swing allowance of %4.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorldMapView</name>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World map (no map data: install gmt-gshhg-low)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World map (map data unreadable)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is missing: the map&apos;s data comes with the Debian package gmt-gshhg-low.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its %1 is not the list it should be</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its bins do not cover the earth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bin %1 names segments it does not have</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>segment %1 names points it does not have</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not one of GSHHG&apos;s map files: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World map (no libnetcdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The map&apos;s data is read with libnetcdf, which cannot be loaded: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>the X display %1 cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the Wayland display %1 cannot be reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISPLAY and WAYLAND_DISPLAY are not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--port %1: no such file yet; it is offered once it appears</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>needs a graphical display, and none was found (%1); start it from a desktop session or under Xvfb (xvfb-run ombrelbeam), or run it without a window: ombrelbeam --headless --open PATH --rotctld</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
