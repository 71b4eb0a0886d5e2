#pragma once

#include <QDialog>
#include <QString>

struct AppState;
class QLabel;

// "Über Trassomat": the version, the licence, and where the program keeps
// its settings, its data and the model database. A click on a folder opens
// it in the file manager.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(AppState& state, QWidget* parent = nullptr);

    static QString licenceText();

private:
    // A row of the places: `path` is shown as a link to `folder` when that
    // exists, else as text with a note that it does not exist yet.
    QLabel* addPlace(const QString& name, const QString& caption, const QString& path, const QString& folder);
    void openFolder(const QString& folder);

    AppState& m_state;
    int m_rows = 0;
};
