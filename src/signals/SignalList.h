#pragma once

#include "shell/ResourceScan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class JobContext;

// The signal models installed with EEP: every ".gsb" file below the resource
// folder's "Signale\Signale", listed under the German name of its INI file.
namespace SignalList {

// The folder the signals are collected from; empty without a resource folder.
QString folder(const QString& respfad);

// The name a signal is listed under: "Name_GER" of section "FileInfo" of the
// INI file beside its model (same path, "ini" in place of "gsb"), else, and
// also when that value is empty, the model's file name without ".gsb".
QString displayName(const FileEntry& entry);

// The display names of `files`, in their order.
QStringList displayNames(const QList<FileEntry>& files);

// The position of the first name in `names` that equals `text` exactly; -1
// when there is none.
qsizetype firstNamed(const QStringList& names, const QString& text);

// Whether the preview may show the signal: its model file can be read and
// every mesh it names exists as `respfad`\Modelle\NAME.mod2.
bool meshesPresent(const QString& gsbFile, const QString& respfad);

// The whole list at once (the command line): the folder count, then the
// collection, each reporting to `job`.
struct Signal {
    QString name;
    QString file;  // the model's full path
};
QList<Signal> collect(const QString& respfad, JobContext& job);

// The first signal of the list named `name` exactly, found without listing
// the whole list: the folders are not counted first, and the INI files after
// the one that matches are not read. Empty when no signal has that name.
std::optional<Signal> find(const QString& respfad, const QString& name, JobContext& job);

QString readingStatus();  // "Lese Signale ein..."

}  // namespace SignalList
