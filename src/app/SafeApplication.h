#pragma once

#include <QApplication>
#include <exception>

// The window program's application: an exception that escapes an event
// handler or a command (memory running out in the middle of a job) is told
// to the user in a message and the program goes on, instead of ending it.
class SafeApplication : public QApplication {
public:
    SafeApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The German text for an exception that reached the event loop.
    static QString messageFor(std::exception_ptr exception);
};
