#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>

// EEP's mesh files (".mod2"). The database needs the texture IDs and light IDs
// of the items; the preview takes an item's first three base values as a
// vertex (float32 x, y, z) and a group's first number list as triangle
// indices. Everything else is carried so that the reader stays in step.

struct Mod2BasePart {
    std::array<quint32, 3> values{};
    std::array<quint8, 3> bytes{};
};

struct Mod2LightEntry {
    std::array<quint8, 4> bytes{};  // the first is the light ID
    quint8 lightId() const { return bytes[0]; }
};

struct Mod2Item {
    qint32 kind = 0;
    Mod2BasePart base;
    std::array<quint32, 3> values{};  // kinds 2 and 4
    qint32 textureId = 0;             // the last of `values` as a Long; 0 for the other kinds
    quint8 byte = 0;                  // kinds 3 and 4
    qint32 lightCount = 0;
    QList<Mod2LightEntry> lights;
    Mod2BasePart secondBase;  // kind 4
};

struct Mod2Group {
    QList<Mod2Item> items;
    QList<qint32> list1;  // triangle vertex indices, 0-based, in threes
    QList<qint32> list2;
    QList<qint32> list3;
    quint32 value1 = 0;
    quint32 value2 = 0;
    QList<QList<qint32>> lists;
    qint32 blockCount = 0;
    QByteArray blocks;  // blockCount x 72 bytes
};

struct Mod2File {
    quint8 format = 0;
    QList<Mod2Group> groups;
    qint32 blockCount = 0;
    QByteArray blocks;  // blockCount x 52 bytes
    std::array<qint32, 4> textLengths{};
    std::array<QString, 4> texts;
    qint32 trailerLength = 0;
    QByteArray trailer;
};

// True when the whole file was read. `failure` (when given) says why a read
// failed and is empty after a success.
bool ReadMOD2(const QString& path, Mod2File& file, Failure* failure = nullptr);
bool ReadMOD2Data(QByteArrayView data, Mod2File& file, Failure* failure = nullptr);
