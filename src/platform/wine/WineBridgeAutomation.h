#pragma once

#include "eep/Automation.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QProcess;

// The window automation for EEP under Wine: every operation is carried out by
// trassomat-bridge.exe, the Win32 automation built for Windows, run by Wine
// in EEP's prefix and spoken to over its standard input and output
// (platform/win32/BridgeProtocol.h). The bridge starts at the first EEP
// command, stays for the session, starts again when it has died, and ends
// with this object. An operation the bridge does not answer reads as a
// missing window or control (0 or an empty text).
class WineBridgeAutomation : public Automation {
public:
    // How the bridge is started.
    struct Launch {
        QString program;  // "wine"; empty when Wine is not installed
        QStringList arguments;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QString bridge;  // trassomat-bridge.exe, which must exist
        QString prefix;  // the Wine prefix, which must exist
    };
    // `wine` running `bridge` in `prefix`; Wine's debug output is off unless
    // WINEDEBUG asks for it.
    static Launch underWine(const QString& wine, const QString& bridge, const QString& prefix,
                            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    explicit WineBridgeAutomation(Launch launch);
    ~WineBridgeAutomation() override;
    WineBridgeAutomation(const WineBridgeAutomation&) = delete;
    WineBridgeAutomation& operator=(const WineBridgeAutomation&) = delete;

    // Milliseconds the bridge has to greet after its start (Wine may first
    // update the prefix) and to answer a request (a WinWaitActive gets its
    // own time-out on top).
    void setTimeouts(int startMs, int answerMs);
    // The bridge's process id while it runs, else 0.
    qint64 bridgeProcessId() const;

    // Starts the bridge when it does not run.
    Failure unreachable() override;

    void WinActivate(const QString& title, const QString& text) override;
    int WinWaitActive(const QString& title, const QString& text, int timeoutSeconds) override;
    QString WinGetTitle(const QString& title, const QString& text) override;
    int WinExists(const QString& title, const QString& text) override;
    void BlockInput(int flag) override;
    int ControlClick(const QString& title, const QString& text, const QString& control, const QString& button,
                     int clicks) override;
    QString ControlCommand(const QString& title, const QString& text, const QString& control, const QString& command,
                           const QString& option) override;
    QString ControlGetText(const QString& title, const QString& text, const QString& control) override;
    int ControlSetText(const QString& title, const QString& text, const QString& control,
                       const QString& newText) override;
    QString ControlGetHandle(const QString& title, const QString& text, const QString& control) override;
    int Opt(const QString& option, int value) override;
    qint64 SendControlMessage(qint32 handle, quint32 message, qint64 wParam, qint64 lParam) override;
    void UpdateControl(qint32 handle) override;

private:
    // Starts the bridge unless it runs; `why` when it cannot.
    bool ensureRunning(Failure* why = nullptr);
    // Wine, the bridge or the prefix when one of them is missing.
    Failure missingPart() const;
    // Politely: the end of its input first, and time to go.
    void stop(bool politely = true);
    // One request; its result, or nullopt when the bridge could not answer.
    std::optional<QString> call(const QStringList& fields, int extraMs = 0);
    std::optional<QString> readLine(int timeoutMs);
    void keepErrorOutput();
    // The last line Wine wrote to standard error, for the user.
    QString lastErrorLine() const;
    int number(const QStringList& fields, int extraMs = 0);

    Launch m_launch;
    std::unique_ptr<QProcess> m_process;
    int m_startMs = 60000;
    int m_answerMs = 20000;
    // The title match mode a command chose; a restarted bridge gets it again.
    int m_matchMode = 1;
    QByteArray m_errorTail;
};
