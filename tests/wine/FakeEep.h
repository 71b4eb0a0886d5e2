#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

class SimWindow;
struct WineSession;

// fake-eep.exe under Wine, driven over its standard input and output
// (tests/wine/fake-eep/FakeEepMain.cpp): EEP's main window, and property dialogs
// of real Win32 controls built from the same descriptions the simulated EEP
// uses (EepDialogLayouts), so that both have the same controls in the same
// order with the same values.
class FakeEep {
public:
    explicit FakeEep(const WineSession& session);
    ~FakeEep();
    FakeEep(const FakeEep&) = delete;
    FakeEep& operator=(const FakeEep&) = delete;

    // Empty once the main window is shown; else what went wrong.
    const QString& error() const { return m_error; }

    // Opens a dialog with `dialog`'s title and controls, in their creation
    // order and with their values; true once it is the active window.
    bool open(SimWindow& dialog);
    // "open", "confirmed" (by its OK), "cancelled" or "unknown".
    QString state(const QString& title);
    // An open dialog's values by control name, as SimWindow::values gives them.
    QMap<QString, QString> values(const QString& title);
    // The values the dialog's OK wrote; empty when it was never confirmed.
    QMap<QString, QString> confirmedValues(const QString& title) const;

private:
    std::optional<QStringList> request(const QStringList& fields);
    std::optional<QString> readLine(int timeoutMs);

    QProcess m_process;
    QTemporaryDir m_results;
    QMap<QString, QString> m_resultFiles;
    QString m_error;
};
