/*
 * Puts a catch-all around Qt's event delivery: whatever a handler throws is turned into a text by
 * messageFor, written to standard error and shown in a box, and the event is reported as not
 * handled.
 */
#include "app/SafeApplication.h"

#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <new>

SafeApplication::SafeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SafeApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString text = messageFor(std::current_exception());
        std::fprintf(stderr, "Trassomat: %s\n", qPrintable(text));
        QMessageBox::critical(activeWindow(), QStringLiteral("Trassomat"), text);
    }
    return false;
}

QString SafeApplication::messageFor(std::exception_ptr exception)
{
    // Rethrowing makes the type behind the pointer visible to the handlers. bad_alloc must come
    // before std::exception, its base class; a thrown int, for example, matches neither and gets
    // the text without a reason.
    try {
        std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
        return QStringLiteral(
            "Der Arbeitsspeicher reicht für diesen Vorgang nicht aus. Er wurde abgebrochen; "
            "Trassomat arbeitet weiter.");
    } catch (const std::exception& other) {
        return QStringLiteral(
                   "Ein unerwarteter Fehler ist aufgetreten (%1). Der Vorgang wurde abgebrochen; "
                   "Trassomat arbeitet weiter.")
            .arg(QString::fromLocal8Bit(other.what()));
    } catch (...) {
    }
    return QStringLiteral(
        "Ein unerwarteter Fehler ist aufgetreten. Der Vorgang wurde abgebrochen; Trassomat arbeitet "
        "weiter.");
}
