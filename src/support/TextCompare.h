#pragma once

#include <QString>
#include <QStringView>

// Texts compared as EEP's users see them compared on Windows: names equal
// without regard to case, and lists in German order.
namespace TextCompare {

// `text` with every letter in upper case, one character for one, as Windows
// compares file names: "Gebäude\\Tür" and "GEBÄUDE\\TÜR" have the same key,
// for every letter of Windows-1252 (Š, Œ, Ž and Ÿ included) and beyond; "ß"
// has no upper case of its own and stays, so it is not equal to "ss".
QString caseKey(QStringView text);

// German order, as German Windows lists names (the order of Explorer and of
// the original database): letters first by their base letter, so an umlaut
// sorts as its vowel ("Hafen", "Haus", "Häuser", "Hz"), "ß" as "ss", "æ" and
// "œ" as "ae" and "oe"; among names that differ only there, the plain letter
// first and then the accents; blanks and punctuation before digits, digits
// before letters. Case plays no part: the result is 0 exactly when the two
// texts have the same caseKey, otherwise negative when `a` comes first.
int compareGerman(QStringView a, QStringView b);

}  // namespace TextCompare
