#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <optional>

// Byte-exact EEP files built in code, for tests, fuzz seeds and the synthetic
// resource folder. Texts are given as raw bytes (Windows-1252) so that a test
// can also write what EEP would never write.
namespace EepFileBuilders {

// Little-endian values appended one after the other.
class ByteWriter {
public:
    ByteWriter& long32(qint32 value);
    ByteWriter& value(quint32 value);
    ByteWriter& float32(float value);
    ByteWriter& byte(quint8 value);
    ByteWriter& raw(QByteArrayView bytes);
    ByteWriter& zeros(qsizetype count);
    // A Long length and the bytes.
    ByteWriter& text(QByteArrayView bytes);
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

struct GsbElementSpec {
    QByteArray name;
    QByteArray meshName;                   // written with length 0 when empty
    std::optional<qint32> meshNameLength;  // overrides the written length
    QByteArray secondText;
    qint32 subRecordCount = 0;
    qint32 subRecordFlag = 0;  // sub-records are written only for flag 1
    QList<QPair<QByteArray, quint32>> namedValues;
    QList<GsbElementSpec> children;
};

struct GsbSpec {
    QByteArray tag = "Basis";
    qint32 tagLength = 5;
    QList<GsbElementSpec> elements;
    quint32 value1 = 0;
    quint32 value2 = 0;
    QByteArray baseMeshName;  // written with length 0 when empty
    QByteArray trailer;
};

QByteArray buildGsb(const GsbSpec& shape);

struct Mod2ItemSpec {
    qint32 kind = 0;
    std::array<float, 3> vertex{};  // the first base part's three values
    std::array<quint8, 3> baseBytes{};
    qint32 textureId = 0;                 // kinds 2 and 4
    QList<std::array<quint8, 4>> lights;  // kinds 3 and 4
};

struct Mod2GroupSpec {
    QList<Mod2ItemSpec> items;
    QList<qint32> indices;  // the first number list: triangle vertex indices
    QList<qint32> list2;
    QList<qint32> list3;
    QList<QList<qint32>> lists;
    qint32 blocks = 0;  // 72-byte blocks
};

struct Mod2Spec {
    quint8 format = 18;
    QList<Mod2GroupSpec> groups;
    qint32 blocks = 0;  // 52-byte blocks
    std::array<QByteArray, 4> texts;
    QByteArray trailer;  // may be empty: the file then ends after the texts
};

QByteArray buildMod2(const Mod2Spec& shape);

// Lines joined with CR LF (and one at the end), in Windows-1252.
QByteArray iniFile(const QStringList& lines);

// Writes `bytes` to `path`, creating its folders; false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace EepFileBuilders
