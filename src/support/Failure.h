#pragma once

#include <QString>
#include <utility>

// What went wrong, told twice from the same facts: a German text for the
// message box and a precise English text for the command line. Both name the
// file concerned, when there is one. A Failure made by the default
// constructor means success.
class Failure {
public:
    // Why the system refused an operation, without the file's name and
    // without a full stop, for a Failure's texts to take up:
    // "Zugriff verweigert" and "Permission denied".
    struct Reason {
        QString german;
        QString english;
    };

    // The reason behind the errno value `error`. The English text is the C
    // library's own, whatever the locale says.
    static Reason systemReason(int error);

    Failure() = default;
    Failure(QString german, QString english) : m_german(std::move(german)), m_english(std::move(english)) {}

    bool failed() const { return !m_german.isEmpty() || !m_english.isEmpty(); }
    const QString& german() const { return m_german; }
    const QString& english() const { return m_english; }

    // The way a file is named in the German texts: „C:\EEP\Modell.gsb“.
    static QString quoted(const QString& path);
    // The way a file is named in the English texts: C:\EEP\Modell.gsb.
    static QString plain(const QString& path);

private:
    QString m_german;
    QString m_english;
};
