#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// A TCP port on the loopback that was free a moment ago; 0 when none could
// be had.
inline quint16 freeTcpPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Something accepts connections on that loopback port (a server a test
// started is up). Waits a second at most.
inline bool acceptsConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}
