#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own texts (the buttons of message boxes, the file dialog) in German, as
// every other text of the program. Returns the installed translator, owned by
// `application`; nullptr when Qt's German translations are not installed (the
// program then runs with Qt's English texts).
QTranslator* installGermanTranslations(QCoreApplication& application);
