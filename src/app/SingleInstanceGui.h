#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running program per user and settings location. The first start holds
// a lock file and listens on a local socket; a later start finds the lock
// taken, asks the running one to come to the front, and ends without a window
// of its own.
class SingleInstanceGui : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceGui(const QString& key, QObject* parent = nullptr);
    ~SingleInstanceGui() override;

    // True when this is the only instance (it then listens for later starts).
    // A later start hands `fileToOpen` (when not empty) to the running one.
    bool becomePrimary(const QString& fileToOpen = QString());
    // Asks the running instance to open `fileToOpen` (when not empty) and to
    // show its window; false when none answered.
    bool activatePrimary(const QString& fileToOpen = QString()) const;

    // Stops answering and gives up the lock and the socket, as the end of the
    // program does; for an end that skips the destructors.
    void release();

    static QString serverNameFor(const QString& key);

signals:
    void activationRequested();
    // A later start was given `path` to open (as the user gave it, absolute).
    void openRequested(const QString& path);

private:
    void answer(QLocalSocket* socket);

    QString m_name;
    QLocalServer* m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock;
};
