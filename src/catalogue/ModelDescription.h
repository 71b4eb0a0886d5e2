#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The text beside a model's pictures in a catalogue page, made from what the
// model's INI file and the model database say about it. Only the
// catalogue's own markup goes in: the model's texts are escaped.
namespace ModelDescription {

struct Facts {
    QString baseName;               // the model file's name without its extension
    std::optional<QByteArray> ini;  // the bytes of the model's INI file; none when it has none
    bool listLights = false;        // "Licht/Texturen auflisten"
    QList<qint32> lights;           // the light IDs of its meshes
    QStringList textures;           // the texture IDs of its meshes
    bool listAxes = false;          // "Achsen auflisten"
    QStringList axes;
};

// The INI file's German name (else the base name), smoke and fire, then
// the lights and textures and the axes where they are listed.
QString describe(const Facts& facts);

}  // namespace ModelDescription
