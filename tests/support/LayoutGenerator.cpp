/*
 * Produces the text of a layout from a seeded random generator and a few options. One routine
 * builds the text track by track and hands it on in pieces; make() joins the pieces in memory,
 * while write() passes them straight to a file. The bytes handed on plus those still waiting give
 * the position in the text, which decides both when to stop and where the next signal goes.
 */
#include "LayoutGenerator.h"

#include "SplitMix64.h"

#include <QFile>
#include <functional>

namespace LayoutGenerator {

namespace {

using Rng = SplitMix64;

// Always three decimals and a point, so 12.5 becomes "12.500".
QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 3);
}

// Produces the layout in pieces of about `chunk` bytes and hands each to `sink`.
bool generate(const Options& options, const std::function<bool(const QByteArray&)>& sink)
{
    // All random values come from this one generator, so adding, dropping or moving a draw changes
    // the values after it.
    Rng rng(options.seed);
    QByteArray piece;
    qint64 flushed = 0;
    // Counts the piece before clearing it, so that flushed + piece.size() stays the length of the
    // whole text so far.
    const auto flush = [&]() {
        flushed += piece.size();
        const bool ok = sink(piece);
        piece.clear();
        return ok;
    };
    piece += options.utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                          : "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
    // The umlaut takes two bytes in UTF-8 and one in ISO-8859-1, in step with the declaration
    // above. The QByteArray around the first literal is what makes "+" join texts.
    piece += QByteArray("<sutrackp>\r\n\t<Version EEP=\"6\" Plugin=\"0\" Kommentar=\"Anlage f") +
             (options.utf8 ? "\xC3\xBC" : "\xFC") + "r Trassomat\"/>\r\n";
    piece += "\t<Gleissystem GleissystemID=\"1\">\r\n";

    // Tracks until the size is reached, the signal tags spread evenly over them.
    int signalsWritten = 0;
    int matching = 0;
    qint64 switchKey = options.firstSwitchKey;
    // The size is tested before each track, so the last track and the closing tags take the text
    // somewhat past options.bytes.
    for (qint64 t = 1; flushed + piece.size() < options.bytes; ++t) {
        // A draw of 1500 for the curvature gives (1500 - 1000) / 100000 = 0.005.
        piece += "\t\t<Gleis GleisID=\"" + QByteArray::number(t) + "\" Laenge=\"" + number(rng.below(20000) / 100.0) +
                 "\" Kruemmung=\"" + number((rng.below(2000) - 1000) / 100000.0) + "\"";
        if (t % 3 == 0) {
            // One step is enough because the numbers rise by one: with firstSwitchKey 100000 and
            // matchingKey 100001 the switches get 100000, 100002, 100003.
            if (switchKey == options.matchingKey)
                ++switchKey;
            piece +=
                " weichenstellung=\"" + QByteArray::number(1 + rng.below(2)) +
                "\" stil=\"5076\" gsbname=\"\\Gleisstile\\Gleise\\3DVersion\\UIC60_Holzschwelle_Eisenbahnweichen.3dm\" "
                "Key_Id=\"" +
                QByteArray::number(switchKey++) + "\"";
        } else {
            piece += " stil=\"5076\" gsbname=\"\\Gleisstile\\Gleise\\3DVersion\\UIC60_Holzschwelle.3dm\"";
        }
        piece += " LockEd=\"0\">\r\n";
        piece += "\t\t\t<Anfangsfuehrungsverdrehung>" + number(rng.below(100) / 1000.0) +
                 "</Anfangsfuehrungsverdrehung>\r\n";
        piece += "\t\t\t<Dreibein>\r\n";
        for (int v = 0; v < 2; ++v) {
            piece += "\t\t\t\t<Vektor Nr=\"" + QByteArray::number(v) + "\" x=\"" + number(rng.below(1000000) / 10.0) +
                     "\" y=\"" + number(rng.below(1000000) / 10.0) + "\" z=\"" + number(rng.below(5000) / 100.0) +
                     "\"/>\r\n";
        }
        piece += "\t\t\t</Dreibein>\r\n";
        // Dividing by one more than the number of tags leaves room after the last one. With the
        // defaults the step is 1048576 / 101 = 10381 bytes, so the first signal is due at 10381
        // and the hundredth at 1038100. A track takes at most one signal.
        const qint64 signalAt = options.bytes / (options.signalTags + 1) * (signalsWritten + 1);
        if (signalsWritten < options.signalTags && flushed + piece.size() >= signalAt) {
            // Two signals with the number searched for: the middle one and the last.
            const bool match = (signalsWritten == options.signalTags / 2 && matching == 0) ||
                               (signalsWritten == options.signalTags - 1 && matching == 1);
            int key = options.matchingKey;
            if (!match) {
                // With matchingKey 105 the tag counted as 5 gets 106, as does the one after it, so
                // these numbers need not be unique.
                key = 100 + signalsWritten;
                if (key == options.matchingKey)
                    ++key;
            }
            matching += match ? 1 : 0;
            piece += "\t\t\t<Meldung Position=\"" + number(rng.below(20000) / 100.0) + "\" Richtung=\"" +
                     QByteArray::number(rng.below(2)) + "\" Stellung=\"" + QByteArray::number(1 + rng.below(3)) +
                     "\" name=\"Ausfahrsignal Nr. " + QByteArray::number(rng.below(60)) + "\" Key_Id=\"" +
                     QByteArray::number(key) + "\">\r\n\t\t\t</Meldung>\r\n";
            ++signalsWritten;
        }
        piece += "\t\t</Gleis>\r\n";
        // Pieces are handed on only after a complete track, once they reach 65536 bytes. A sink
        // that returns false ends the generation at once.
        if (piece.size() >= (1 << 16) && !flush())
            return false;
    }
    piece += "\t</Gleissystem>\r\n</sutrackp>\r\n";
    // Hands on the remainder, which holds at least the closing tags.
    return flush();
}

}  // namespace

QByteArray make(const Options& options)
{
    QByteArray layout;
    // This sink never fails, so the result of generate() needs no check.
    generate(options, [&layout](const QByteArray& piece) {
        layout += piece;
        return true;
    });
    return layout;
}

bool write(const QString& path, const Options& options, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A write that takes fewer bytes than offered counts as a failure and stops the generator.
    const bool ok = generate(options, [&file](const QByteArray& piece) { return file.write(piece) == piece.size(); });
    // Bytes still in the buffer go out here at the latest, so success is judged only after the
    // close.
    file.close();
    if ((!ok || file.error() != QFileDevice::NoError) && error)
        *error = file.errorString();
    return ok && file.error() == QFileDevice::NoError;
}

}  // namespace LayoutGenerator
