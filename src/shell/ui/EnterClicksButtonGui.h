#pragma once

class QCoreApplication;

// Enter and Return click the push button that has the keyboard focus, in every
// window of the program, as they do on Windows (Qt does so only in dialogs);
// Space goes on working as before. Installed once for the whole application;
// a second call changes nothing.
void enterClicksFocusedButtons(QCoreApplication* application);
