// A layout's signals and switches, read as the replacement reads its tags,
// and every signal of one model given another.

#include "LayoutGenerator.h"
#include "SignalFixtures.h"
#include "SignalReplacementReference.h"
#include "signals/LayoutModels.h"
#include "signals/SignalInventory.h"
#include "signals/SignalReplacement.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

using signalfixtures::readFile;
using signalfixtures::writeFile;
using SignalInventory::Entry;

namespace {

// number, model, track system, track, position, switch
struct Row {
    QString number, model, trackSystem, track, position;
    bool isSwitch = false;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << (row.isSwitch ? "switch " : "signal ") << row.number.toStdString() << " '" << row.model.toStdString()
               << "' " << row.trackSystem.toStdString() << "/" << row.track.toStdString() << " @"
               << row.position.toStdString();
}

class SignalInventoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("Bahnhof.anl3"))
    {
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    std::vector<Row> inventory(const QString& layout, Failure* failure = nullptr)
    {
        std::vector<Row> rows;
        signalfixtures::RecordingJob job;
        const Failure result = SignalInventory::read(
            layout,
            [&](const Entry& e) {
                rows.push_back({e.number, e.model, e.trackSystem, e.track, e.position, e.isSwitch});
            },
            job);
        if (failure)
            *failure = result;
        else
            EXPECT_FALSE(result.failed()) << result.english().toStdString();
        return rows;
    }

    QTemporaryDir folder;
};

const std::vector<Row> kEepRows = {
    {"103", "3erNormalAuslegerFG_JS2", "1", "175", "177.9536"},
    {"30", "", "1", "176", "", true},
    {"31", "", "1", "177", "", true},
    {"104", "Ausfahrsignal Hp2 rechts", "1", "177", "48.2"},
    {"3", "", "1", "178", "", true},
    {"130", QStringLiteral("Blocksignal älter"), "1", "178", "12.5"},
    {"13", "Zwergsignal", "1", "178", "2.25"},
};

}  // namespace

// In the order of the file, each signal with the track it sits on, the
// switches among them; Windows-1252 names read as such.
TEST_F(SignalInventoryTest, ListsTheSignalsAndSwitchesOfAnEepLayout)
{
    EXPECT_EQ(inventory(write(signalfixtures::eepLayout().bytes())), kEepRows);
}

// A layout that declares UTF-8 has its names read as UTF-8.
TEST_F(SignalInventoryTest, ReadsUtf8Layouts)
{
    QByteArray bytes = signalfixtures::eepLayout().bytes();
    bytes.replace("encoding=\"ISO-8859-1\"", "encoding=\"UTF-8\"");
    bytes.replace("Blocksignal \xE4lter", "Blocksignal \xC3\xA4lter");
    EXPECT_EQ(inventory(write(bytes)), kEepRows);
}

// Exactly the numbers the replacement changes are listed as signals: the
// others it leaves alone, and a switch's number finds nothing.
TEST_F(SignalInventoryTest, TheListedSignalsAreThoseTheReplacementChanges)
{
    const QByteArray bytes =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<sutrackp>\r\n"
        "\t<Gleissystem GleissystemID=\"2\">\r\n"
        "\t\t<Gleis GleisID=\"7\" gsbname=\"\\Gleisstile\\Strassen\\Weg.3dm\" Key_Id=\"40\">\r\n"
        // A name that follows a tab, entities, the number first.
        "\t\t\t<Meldung Key_Id=\"41\"\tname=\"A &amp; B &quot;1&quot;\" Position=\"3\"/>\r\n"
        // xkey_id is no number, gsbname no name, a name without quotes none.
        "\t\t\t<Meldung xkey_id=\"42\" name=\"Nein\"/>\r\n"
        "\t\t\t<Meldung KEY_ID=\"43\" gsbname=\"Nein\"/>\r\n"
        "\t\t\t<Meldung Key_Id=\"44\" name=Nein/>\r\n"
        "\t\t</Gleis>\r\n"
        "\t\t<Gleis GleisID=\"8\"/>\r\n"
        "\t\t<Kontakt name=\"Ohne Gleis\" key_id=\"45\"/>\r\n"
        "\t</Gleissystem>\r\n"
        "\t<Immobilie name=\"Haus\" Key_Id=\"46\"/>\r\n"
        "</sutrackp>\r\n";
    const QString layout = write(bytes);
    const std::vector<Row> expected = {
        {"40", "", "2", "7", "", true},
        {"41", "A & B \"1\"", "2", "7", "3"},
        {"45", "Ohne Gleis", "2", "", ""},
        {"46", "Haus", "", "", ""},
    };
    EXPECT_EQ(inventory(layout), expected);

    for (const char* number : {"40", "41", "42", "43", "44", "45", "46"}) {
        signalfixtures::RecordingJob job;
        ASSERT_TRUE(writeFile(layout, bytes));
        const SignalReplacement::Outcome outcome =
            SignalReplacement::replace(layout, QString::fromLatin1(number), QStringLiteral("Neu"), job);
        const bool listed = std::any_of(expected.begin(), expected.end(),
                                        [&](const Row& row) { return !row.isSwitch && row.number == number; });
        EXPECT_EQ(outcome.kind == SignalReplacement::Outcome::Kind::Replaced, listed) << number;
    }
}

TEST_F(SignalInventoryTest, AMissingLayoutIsAFailure)
{
    Failure failure;
    EXPECT_TRUE(inventory(QDir(folder.path()).filePath(QStringLiteral("fehlt.anl3")), &failure).empty());
    EXPECT_TRUE(failure.failed());
    // An empty layout has nothing, and is no failure.
    EXPECT_TRUE(inventory(write(QByteArray(), QStringLiteral("leer.anl3"))).empty());
}

TEST_F(SignalInventoryTest, EntitiesAreResolved)
{
    const struct {
        const char* value;
        QString text;
    } cases[] = {
        {"A&amp;B", "A&B"},     {"&lt;x&gt;", "<x>"},           {"&apos;&quot;", "'\""},
        {"&#228;&#xE4;", "ää"}, {"&unbekannt;", "&unbekannt;"}, {"a & b", "a & b"},
        {"&#0;", "&#0;"},       {"&amp;amp;", "&amp;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalInventory::resolveEntities(QString::fromUtf8(c.value)), c.text) << c.value;
}

// Every signal of one model gets the new one, whatever case the layout has
// it in; the others, and the switches, stay byte for byte.
TEST_F(SignalInventoryTest, ReplacesEverySignalOfOneModel)
{
    signalfixtures::EepLayout eep = signalfixtures::eepLayout();
    eep.signalNames["13"] = "AUSFAHRSIGNAL HP2 RECHTS";
    const QByteArray before = eep.bytes();
    const QString layout = write(before);
    signalfixtures::RecordingJob job;
    const SignalReplacement::Outcome outcome = SignalReplacement::replaceModel(
        layout, QStringLiteral("Ausfahrsignal Hp2 rechts"), QStringLiteral("Blocksignal \"Süd\""), job);
    ASSERT_EQ(outcome.kind, SignalReplacement::Outcome::Kind::Replaced) << outcome.failure.english().toStdString();
    EXPECT_EQ(outcome.changedTags, 2);

    // As the replacement of number 104 writes the layout, with 13 changed too.
    QByteArray expected =
        SignalReplacementReference::copy(before, QStringLiteral("104"), QStringLiteral("Blocksignal \"Süd\"")).output;
    const QByteArray old13 = "name=\"AUSFAHRSIGNAL HP2 RECHTS\" Key_Id=\"13\"";
    ASSERT_EQ(expected.count(old13), 1);
    expected.replace(old13,
                     "name=\"BLOCKSIGNAL &quot;S\xDC"
                     "D&quot;\" Key_Id=\"13\"");
    EXPECT_EQ(readFile(layout), expected);
    EXPECT_EQ(readFile(layout + QStringLiteral(".bak")), before);

    // No signal of that model: nothing is changed, no backup replaced.
    const QByteArray now = readFile(layout);
    EXPECT_EQ(SignalReplacement::replaceModel(layout, QStringLiteral("Gibt es nicht"), QStringLiteral("X"), job).kind,
              SignalReplacement::Outcome::Kind::NotFound);
    EXPECT_EQ(readFile(layout), now);
    EXPECT_EQ(readFile(layout + QStringLiteral(".bak")), before);
}

// The blocks worth a look are found by a search of the whole buffer: where
// the buffer and its windows end must not matter, so a layout shifted by
// any number of bytes gives the same signals, switches and models.
TEST_F(SignalInventoryTest, WhereverTheBufferEndsTheSameTagsAreRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<int> shifts;
        qsizetype models;
    };
    LayoutGenerator::Options options;
    options.bytes = 3 << 20;
    options.signalTags = 500;
    // Numbered tags close together, so that one of them lies across every
    // edge of the buffer for one of the shifts.
    QByteArray dense = "<?xml version=\"1.0\"?>\r\n<sutrackp>\r\n<Gleissystem GleissystemID=\"1\">\r\n";
    for (int i = 0; dense.size() < (5 << 18); ++i) {
        const QByteArray n = QByteArray::number(i);
        dense += i % 2 == 0 ? "<Gleis GleisID=\"" + n + "\" Key_Id=\"" + n + "\" gsbname=\"\\G\\" + n + ".3dm\"/>\r\n"
                            : "<Meldung name=\"S" + n + "\" Key_Id=\"" + n + "\"/>\r\n";
    }
    dense += "</Gleissystem>\r\n</sutrackp>\r\n";
    std::vector<int> everyShift;
    for (int shift = 1; shift <= 40; ++shift)
        everyShift.push_back(shift);
    const Case cases[] = {
        {"generated", LayoutGenerator::make(options), {1, 2, 3, 4, 5, 31, 32, 33, 63, 64, 65, 4095, 70001}, 2},
        {"dense", dense, everyShift, 0},
    };
    for (const Case& c : cases) {
        const std::vector<Row> expected = inventory(write(c.bytes));
        const auto signalCount =
            std::count_if(expected.begin(), expected.end(), [](const Row& r) { return !r.isSwitch; });
        EXPECT_GE(signalCount, 500) << c.name;
        signalfixtures::RecordingJob job;
        QList<LayoutModels::Reference> models;
        ASSERT_FALSE(LayoutModels::read(write(c.bytes), models, job).failed());
        if (c.models > 0)
            ASSERT_EQ(models.size(), c.models) << c.name;
        else
            ASSERT_GT(models.size(), 1000) << c.name;

        const qsizetype afterDeclaration = c.bytes.indexOf("\r\n") + 2;
        for (const int shift : c.shifts) {
            QByteArray shifted = c.bytes;
            shifted.insert(afterDeclaration, "<!--" + QByteArray(shift, 'x') + "-->");
            const QString layout = write(shifted, QStringLiteral("Verschoben.anl3"));
            EXPECT_EQ(inventory(layout), expected) << c.name << ", " << shift;
            QList<LayoutModels::Reference> shiftedModels;
            ASSERT_FALSE(LayoutModels::read(layout, shiftedModels, job).failed());
            ASSERT_EQ(shiftedModels.size(), models.size()) << c.name << ", " << shift;
            for (qsizetype i = 0; i < models.size(); ++i) {
                EXPECT_EQ(shiftedModels[i].path, models[i].path) << c.name << ", " << shift;
                EXPECT_EQ(shiftedModels[i].count, models[i].count) << c.name << ", " << shift;
            }
        }
    }
}
