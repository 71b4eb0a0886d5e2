#pragma once

#include <QString>

// Why a height map could not be read or written: one text for the user on the
// tab, one for the command line. Both are empty when nothing went wrong.
struct LandscapeError {
    QString german;
    QString english;

    bool failed() const { return !german.isEmpty(); }
    static LandscapeError none() { return {}; }
};
