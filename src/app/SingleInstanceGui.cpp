#include "app/SingleInstanceGui.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int kTimeoutMs = 2000;
const QByteArray kActivate = "activate\n";
}  // namespace

SingleInstanceGui::SingleInstanceGui(const QString& key, QObject* parent) : QObject(parent), m_name(serverNameFor(key)) {}

QString SingleInstanceGui::serverNameFor(const QString& key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("Trassomat-") + QString::fromLatin1(hash);
}

bool SingleInstanceGui::becomePrimary()
{
    if (activatePrimary())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a crashed instance: nobody answered above.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return true;  // run without the guard rather than not at all
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kActivate.trimmed()))
                    emit activationRequested();
                socket->write("ok\n");
                socket->flush();
            });
        }
    });
    return true;
}

bool SingleInstanceGui::activatePrimary() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(kActivate);
    socket.flush();
    socket.waitForBytesWritten(kTimeoutMs);
    socket.waitForReadyRead(kTimeoutMs);
    socket.disconnectFromServer();
    return true;
}
