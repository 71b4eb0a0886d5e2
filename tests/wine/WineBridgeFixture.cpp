/*
 * Sets up both ends of a bridge test: FakeEep, in which the scripted user opens dialogs, and the
 * automation through which a command reaches them. SetUp creates them in that order, and command()
 * hands out a pointer to the automation, so its context must not be used after TearDown.
 */
#include "WineBridgeFixture.h"

UserDialogs::Answer WineUser::message(const QString& text, Icon icon, Buttons buttons)
{
    // Only the front line is compared; another message is just recorded and leaves the script
    // waiting.
    if (!m_script.isEmpty() && m_script.first().prompt == text) {
        const Line line = m_script.takeFirst();
        if (line.dialog && m_eep && !m_eep->open(*line.dialog))
            notActivated.append(line.dialog->title);
    }
    return RecordingDialogs::message(text, icon, buttons);
}

QStringList WineUser::texts() const
{
    QStringList result;
    for (const Message& m : messages)
        result.append(m.text);
    return result;
}

void WineBridgeFixture::SetUp()
{
    session = WineSession::load();
    // The skip leaves SetUp at once, with `eep` and `automation` still null.
    if (!session.skipReason.isEmpty())
        GTEST_SKIP() << "EEP under Wine is not tried here: " << session.skipReason.toStdString();
    eep = std::make_unique<FakeEep>(session);
    ASSERT_TRUE(eep->error().isEmpty()) << eep->error().toStdString();
    automation = std::make_unique<WineBridgeAutomation>(
        WineBridgeAutomation::underWine(session.wine, session.bridgeExe, session.prefix, session.environment));
    topmostSwitch.set = [this](bool on) {
        topmost = on;
        topmostCalls.append(on);
    };
    topmostSwitch.checked = [] { return true; };
}

void WineBridgeFixture::TearDown()
{
    // The bridge first: it must not outlive the program, whatever the test did.
    automation.reset();
    // TearDown also runs after a skipped or failed SetUp; resetting a null pointer does nothing.
    eep.reset();
}

EepCommandContext WineBridgeFixture::command(const EepVersion& version)
{
    return EepCommandContext{automation.get(), user, version, topmostSwitch};
}

QMap<QString, QString> WineBridgeFixture::tableValues(const AutoITCopyPaste& table,
                                                      const QMap<QString, QString>& values)
{
    QMap<QString, QString> result;
    for (const AutoITCopyPaste::Row& row : table.rows()) {
        if (values.contains(row.Bezeichner))
            result.insert(row.Bezeichner, values[row.Bezeichner]);
    }
    return result;
}
