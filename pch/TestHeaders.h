// What most test programs include, precompiled once per build folder
// (OMBREL_PCH): Qt Test and the headers of the modules every test links.
#include "pch/QtWidgetsHeaders.h"

#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
