#pragma once

// Small helpers the signal tests share: files written and read back whole,
// the names in a folder, a layout shaped as EEP writes them, and a JobContext
// that records what a job reported.

#include "support/JobContext.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace signalfixtures {

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

// Every entry of `folder`, files and folders, sorted.
inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A layout as EEP writes it: declaration, header tags, a track system whose
// tracks carry their style as `gsbname`, switches as tracks with
// `weichenstellung` and a number (`Key_Id`) but no `name`, and signals as
// contact tags `<Meldung ... name="..." Key_Id="...">` inside the tracks, one
// of them on a switch; tabs before the tags, CR LF line ends, Windows-1252.
// Most numbered tags are switches, as in real layouts. It is well-formed XML.
struct EepLayout {
    QStringList switchNumbers;
    QStringList signalNumbers;
    QMap<QString, QByteArray> signalNames;  // by number, as the layout holds them

    // The layout, with the signal numbered `renamed` holding `name` (the
    // bytes between its quotes) instead of its own.
    QByteArray bytes(const QString& renamed = QString(), const QByteArray& name = QByteArray()) const
    {
        const auto signal = [&](const char* number, const char* attributesBefore, const char* end) {
            const QString key = QString::fromLatin1(number);
            const QByteArray value = key == renamed ? name : signalNames.value(key);
            return QByteArray("\t\t\t<Meldung ") + attributesBefore + " name=\"" + value + "\" Key_Id=\"" + number +
                   "\"" + end + "\r\n";
        };
        const auto position = [](const char* x0, const char* y0, const char* x1, const char* y1) {
            return QByteArray(
                       "\t\t\t<Anfangsfuehrungsverdrehung>0</Anfangsfuehrungsverdrehung>\r\n"
                       "\t\t\t<Dreibein>\r\n"
                       "\t\t\t\t<Vektor Nr=\"0\" x=\"") +
                   x0 + "\" y=\"" + y0 + "\" z=\"0.6\"/>\r\n\t\t\t\t<Vektor Nr=\"1\" x=\"" + x1 + "\" y=\"" + y1 +
                   "\" z=\"0.6\"/>\r\n\t\t\t</Dreibein>\r\n";
        };
        QByteArray layout =
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
            "<sutrackp>\r\n"
            "\t<Version EEP=\"6\" Plugin=\"0\" Kommentar=\"Bahnhof Tannwald, Stand M\xE4rz\"/>\r\n"
            "\t<Beschreibung>Zwei Gleise, drei Weichen, vier Signale</Beschreibung>\r\n"
            "\t<Gleissystem GleissystemID=\"1\">\r\n";
        layout +=
            "\t\t<Gleis GleisID=\"175\" Laenge=\"52.5\" Kruemmung=\"0\" stil=\"5076\" "
            "gsbname=\"\\Gleisstile\\Gleise\\3DVersion\\UIC60_Holzschwelle.3dm\" LockEd=\"0\">\r\n";
        layout += position("1204.3", "388.125", "1256.8", "388.125");
        layout += signal("103", "Position=\"177.9536\" Richtung=\"1\" Stellung=\"1\"", ">\r\n\t\t\t</Meldung>");
        layout += "\t\t</Gleis>\r\n";
        layout +=
            "\t\t<Gleis GleisID=\"176\" Laenge=\"31.2\" Kruemmung=\"0.0043\" weichenstellung=\"1\" stil=\"5076\" "
            "gsbname=\"\\Gleisstile\\Gleise\\3DVersion\\UIC60_Holzschwelle_Eisenbahnweichen.3dm\" Key_Id=\"30\" "
            "LockEd=\"0\">\r\n";
        layout += position("1256.8", "388.125", "1287.9", "390.2");
        layout += "\t\t</Gleis>\r\n";
        layout +=
            "\t\t<Gleis GleisID=\"177\" Laenge=\"31.2\" Kruemmung=\"-0.0043\" weichenstellung=\"2\" stil=\"5076\" "
            "gsbname=\"\\Gleisstile\\Gleise\\3DVersion\\UIC60_Holzschwelle_Eisenbahnweichen.3dm\" Key_Id=\"31\" "
            "LockEd=\"0\">\r\n";
        layout += position("1287.9", "390.2", "1319.0", "394.4");
        layout += signal("104", "Position=\"48.2\" Richtung=\"0\" Stellung=\"2\"", ">\r\n\t\t\t</Meldung>");
        layout += "\t\t</Gleis>\r\n";
        layout +=
            "\t\t<Gleis GleisID=\"178\" Key_Id=\"3\" Laenge=\"18\" Kruemmung=\"0\" weichenstellung=\"1\" "
            "stil=\"5080\" gsbname=\"\\Gleisstile\\Gleise\\3DVersion\\DKW_Betonschwelle.3dm\" LockEd=\"1\">\r\n";
        layout += position("1319.0", "394.4", "1337.0", "394.4");
        layout += signal("130", "Position=\"12.5\" Richtung=\"1\" Stellung=\"1\"", "/>");
        layout += signal("13", "Position=\"2.25\" Richtung=\"0\" Stellung=\"1\"", "/>");
        layout += "\t\t</Gleis>\r\n";
        layout +=
            "\t\t<Gleis GleisID=\"179\" Laenge=\"120\" Kruemmung=\"0.001\" stil=\"5076\" "
            "gsbname=\"\\Gleisstile\\Gleise\\3DVersion\\UIC60_Holzschwelle.3dm\" LockEd=\"0\">\r\n";
        layout += position("1337.0", "394.4", "1457.0", "401.6");
        layout += "\t\t</Gleis>\r\n";
        layout += "\t</Gleissystem>\r\n</sutrackp>\r\n";
        return layout;
    }
};

inline EepLayout eepLayout()
{
    EepLayout layout;
    layout.switchNumbers = QStringList{"30", "31", "3"};
    layout.signalNumbers = QStringList{"103", "104", "130", "13"};
    layout.signalNames = {{"103", "3erNormalAuslegerFG_JS2"},
                          {"104", "Ausfahrsignal Hp2 rechts"},
                          {"130", "Blocksignal \xE4lter"},
                          {"13", "Zwergsignal"}};
    return layout;
}

// Records the progress, the status texts and how often events could run; an
// optional action runs at every yield, so a test can change the files while
// the job is at work.
class RecordingJob : public JobContext {
public:
    QList<qint64> counts;
    QStringList statuses;
    int yields = 0;
    std::function<void()> atYield;

    void yield() override
    {
        ++yields;
        if (atYield)
            atYield();
    }

protected:
    void showProgress(int) override { counts.append(count()); }
    void showStatus(const QString& text) override { statuses.append(text); }
};

}  // namespace signalfixtures
