#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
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
    bool becomePrimary();
    // Asks the running instance to show its window; false when none answered.
    bool activatePrimary() const;

    static QString serverNameFor(const QString& key);

signals:
    void activationRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock;
};
