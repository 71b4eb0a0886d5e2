#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The options every subcommand takes, wherever they stand on the line.
struct CommonOptions {
    QString resbase;
    QString databaseFolder;
    std::optional<qint32> eep;
    std::optional<qint32> plugin;
    bool help = false;
    bool version = false;
    // Everything else, in order: the subcommand and its own arguments.
    QStringList rest;

    // Returns an error text for a malformed option, else an empty text.
    static QString parse(const QStringList& arguments, CommonOptions& options);
};
