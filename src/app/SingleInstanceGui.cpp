#include "app/SingleInstanceGui.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {
constexpr int kTimeoutMs = 2000;
// How long a later start waits for the first one to listen: the first holds
// the lock from the moment it starts, and listens a moment later.
constexpr int kWaitForPrimaryMs = 15000;
// A later start's request: "open PATH" lines (UTF-8), then "activate".
const QByteArray kActivate = "activate";
const QByteArray kOpen = "open ";

QString lockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}
}  // namespace

SingleInstanceGui::SingleInstanceGui(const QString& key, QObject* parent) : QObject(parent), m_name(serverNameFor(key))
{
}

SingleInstanceGui::~SingleInstanceGui() = default;

QString SingleInstanceGui::serverNameFor(const QString& key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("Trassomat-") + QString::fromLatin1(hash);
}

bool SingleInstanceGui::becomePrimary(const QString& fileToOpen)
{
    // The lock decides which of two near-simultaneous starts runs: a socket
    // alone cannot, since a start that finds no listener yet would remove the
    // socket of one that is about to listen. A lock left by a crashed instance
    // is taken over (QLockFile checks whether its process still lives).
    m_lock = std::make_unique<QLockFile>(QDir(lockFolder()).filePath(m_name + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            QElapsedTimer waited;
            waited.start();
            do {
                if (activatePrimary(fileToOpen))
                    return false;
                QThread::msleep(100);
            } while (waited.elapsed() < kWaitForPrimaryMs);
            // The running instance holds the lock but does not answer: a second
            // window would only compete with it for the same settings.
            return false;
        }
        // No lock can be made here (a read-only folder): run without the guard
        // rather than not at all.
        m_lock.reset();
    }
    // Holding the lock, any socket of that name was left by a crashed instance.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        return true;  // run without answering later starts rather than not at all
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
    return true;
}

void SingleInstanceGui::release()
{
    delete m_server;
    m_server = nullptr;
    m_lock.reset();
}

// Reads whole lines only: a request may come in pieces.
void SingleInstanceGui::answer(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().chopped(1);
        if (line.startsWith(kOpen)) {
            emit openRequested(QString::fromUtf8(line.mid(kOpen.size())));
        } else if (line == kActivate) {
            emit activationRequested();
            socket->write("ok\n");
            socket->flush();
        }
    }
}

bool SingleInstanceGui::activatePrimary(const QString& fileToOpen) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    // A name with a line break cannot be an EEP layout's; it is not handed on.
    if (!fileToOpen.isEmpty() && !fileToOpen.contains(QLatin1Char('\n')))
        socket.write(kOpen + fileToOpen.toUtf8() + '\n');
    socket.write(kActivate + '\n');
    socket.flush();
    socket.waitForBytesWritten(kTimeoutMs);
    socket.waitForReadyRead(kTimeoutMs);
    socket.disconnectFromServer();
    return true;
}
