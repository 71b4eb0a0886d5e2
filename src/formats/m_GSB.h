#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// EEP's model files (".gsb"): a tree of named elements, each of which may
// name a mesh file below "Modelle". Only the element names and mesh names are
// used; everything else is carried so that the reader stays in step.

struct GsbSubRecord {
    QByteArray block;  // 72 bytes
    std::array<quint32, 4> values{};
};

struct GsbNamedValue {
    qint32 length = 0;
    QString text;  // kept untrimmed
    quint32 value = 0;
};

struct GsbElement {
    std::array<quint32, 5> values1{};
    QByteArray block1;  // 72 bytes each
    std::array<quint32, 4> values2{};
    QByteArray block2;
    QByteArray block3;
    // The file stores the count before the flag; sub-records follow only for flag 1.
    qint32 subRecordFlag = 0;
    qint32 subRecordCount = 0;
    QList<GsbSubRecord> subRecords;
    qint32 nameLength = 0;
    QString name;
    qint32 childCount = 0;
    QList<qint32> children;  // positions in the element list
    qint32 secondTextLength = 0;
    QString secondText;
    QList<GsbNamedValue> namedValues;
    qint32 meshNameLength = 0;
    QString meshName;
};

struct GsbFile {
    qint32 elementCount = 0;
    QList<qint32> elements;  // positions of the top-level elements in the element list
    quint32 value1 = 0;
    quint32 value2 = 0;
    qint32 baseMeshNameLength = 0;
    QString baseMeshName;
    qint32 trailerLength = 0;
    QByteArray trailer;
};

// Every element of the tree in pre-order. Positions count from 1: the element
// at position p is at index p - 1.
using GsbElementList = QList<GsbElement>;

void InitGsbFile(GsbFile& file);

// True when the whole structure was read. The list is emptied first and
// filled only on success. `failure` (when given) says why a read failed and
// is empty after a success.
bool ReadGSB(const QString& path, GsbFile& file, GsbElementList& elements, Failure* failure = nullptr);
bool ReadGSBData(QByteArrayView data, GsbFile& file, GsbElementList& elements, Failure* failure = nullptr);

// The base mesh name, then every element's mesh name in list order; equal
// names are kept.
QStringList GetMod2Names(const GsbFile& file, const GsbElementList& elements);

// Removes characters with codes 0 to 32 from both ends; returns the text.
QString& TrimControlChars(QString& text);
