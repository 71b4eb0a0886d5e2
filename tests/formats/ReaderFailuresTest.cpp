// Why the model and mesh readers refuse a file, told in German for the
// window and in English for the command line, from the same failure.

#include "EepFileBuilders.h"
#include "FileTraps.h"
#include "formats/m_GSB.h"
#include "formats/m_MOD2.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>

using namespace EepFileBuilders;

namespace {

// Gives both readers one shape, a path in and a Failure out, so that a case can run over either.
// Each entry also expects its read to fail, so it suits bad files only.
struct Reader {
    const char* name;
    std::function<Failure(const QString&)> read;
};

// The order is fixed, because reader() picks the entries by index.
const Reader kReaders[] = {
    {"ReadGSB",
     [](const QString& path) {
         GsbFile file;
         InitGsbFile(file);
         GsbElementList elements;
         Failure failure;
         EXPECT_FALSE(ReadGSB(path, file, elements, &failure)) << path.toStdString();
         return failure;
     }},
    {"ReadMOD2",
     [](const QString& path) {
         Mod2File file;
         Failure failure;
         EXPECT_FALSE(ReadMOD2(path, file, &failure)) << path.toStdString();
         return failure;
     }},
};

const Reader& reader(const char* name)
{
    return QLatin1String(name) == QLatin1String("ReadGSB") ? kReaders[0] : kReaders[1];
}

}  // namespace

TEST(ReaderFailures, WhatStandsInPlaceOfTheFileIsNamedWithTheSystemsReason)
{
    QTemporaryDir dir;
    // Declared after the directory and therefore destroyed before it, while the directory still
    // exists. Both readers get the same .gsb paths, since the refusal comes on opening, before the
    // contents matter.
    const FileTraps traps(dir.path(), QStringLiteral(".gsb"));
    for (const Reader& r : kReaders) {
        for (const FileTraps::Trap& trap : traps.traps()) {
            const Failure failure = r.read(trap.path);
            EXPECT_EQ(
                failure.german().toStdString(),
                QStringLiteral("Die Datei „%1“ lässt sich nicht öffnen: %2.").arg(trap.path, trap.german).toStdString())
                << r.name;
            // The English text is checked at its two ends only, the path in front and the system's
            // reason at the back; the words between them may change.
            EXPECT_TRUE(failure.english().startsWith(trap.path + QStringLiteral(": "))) << r.name << ", " << trap.name;
            EXPECT_TRUE(failure.english().endsWith(trap.english))
                << r.name << ", " << trap.name << ": " << failure.english().toStdString();
        }
    }
}

TEST(ReaderFailures, DamagedFilesSayWhereInBothLanguages)
{
    QTemporaryDir dir;
    GsbSpec shape;
    shape.elements = {GsbElementSpec{}};
    const QByteArray model = buildGsb(shape);
    QByteArray wrongTag = model;
    wrongTag.replace(4, 5, "basis");
    QByteArray negativeName = model;
    // 273 is the 13 bytes before the first element plus the 260 bytes of its head, which is where
    // the name length stands.
    negativeName.replace(273, 4, ByteWriter().long32(-1).bytes());

    // The byte in a message is where the unfinished part begins, not where the file stops. The GSB
    // file cut to 100 bytes reports 13, the start of a head that would run to 273, and the
    // three-byte MOD2 file reports 1, the start of its group count.
    const struct {
        const char* reader;
        const char* file;
        QByteArray bytes;
        QString german;  // after the file's name
        QString english;
    } cases[] = {
        {"ReadGSB", "kurz.gsb", model.left(100),
         "ist beschädigt: Sie endet bei Byte 13 mitten in „Kopf von Element 1“.",
         "file ends inside the head of element 1 (at byte 13)"},
        {"ReadGSB", "tag.gsb", wrongTag,
         "lässt sich nicht lesen: Das ist keine GSB-Modelldatei (die Kennung „Basis“ fehlt).",
         "not a GSB model file (no \"Basis\" tag)"},
        {"ReadGSB", "name.gsb", negativeName,
         "ist beschädigt: Die Länge von „Name von Element 1“ bei Byte 273 ist negativ (-1).",
         "negative length (-1) of the name of element 1 at byte 273"},
        {"ReadMOD2", "leer.mod2", QByteArray(), "lässt sich nicht lesen: Sie ist leer.", "file is empty"},
        {"ReadMOD2", "alt.mod2", QByteArray(1, char(17)),
         "lässt sich nicht lesen: Das ist keine MOD2-Netzdatei (Formatbyte 17 statt 18).",
         "not a MOD2 mesh file (format byte 17, expected 18)"},
        {"ReadMOD2", "kurz.mod2", QByteArray("\x12\x01\x00", 3),
         "ist beschädigt: Sie endet bei Byte 1 mitten in „Gruppenanzahl“.",
         "file ends inside the group count (at byte 1)"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(writeFile(path, c.bytes));
        const Failure failure = reader(c.reader).read(path);
        // Both texts are compared in full, path included, so any change to a reader's wording has
        // to be made in this table too.
        EXPECT_EQ(failure.german().toStdString(),
                  QStringLiteral("Die Datei „%1“ %2").arg(path, c.german).toStdString());
        EXPECT_EQ(failure.english().toStdString(), (path + QStringLiteral(": ") + c.english).toStdString());
    }
}
