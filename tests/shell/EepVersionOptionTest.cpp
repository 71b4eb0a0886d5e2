/*
 * Checks how the texts of --eep and --plugin become an EEP version, or a message that says why
 * they cannot. One table runs through accepted and refused pairs and compares the version, the
 * English text and the start of the German one. A second test looks up entries of the version list
 * and requires the options to give the same two fields, so that the command line and the list
 * cannot drift apart.
 */
#include "shell/EepVersionOption.h"

#include <gtest/gtest.h>

// Both programs take --eep and --plugin in the words of the version list:
// what the list cannot hold is refused, never passed on as plugin bits.
TEST(EepVersionOption, TakesWhatTheVersionListOffers)
{
    const struct {
        // An empty optional means that the option was not given. That differs from an empty text,
        // which is refused as a wrong value.
        std::optional<QString> eep;
        std::optional<QString> plugin;
        // Empty both for a refusal and when neither option is given; only the problem text tells
        // these two apart.
        std::optional<EepVersion> expected;
        // The value is quoted as it was typed, so ' 5' keeps its space. "05" is accepted as 5, but
        // a sign or a space is not. Plugin 8 is refused although it is the field value of Plugin4,
        // because the option takes the plugin's number. A plugin from the list given with version
        // 4 or 6 gets a message of its own.
        QString problem;
    } cases[] = {
        {"4", std::nullopt, EepVersion{4, 0}, {}},
        {"5", std::nullopt, EepVersion{5, 0}, {}},
        {"6", std::nullopt, EepVersion{6, 0}, {}},
        {"05", std::nullopt, EepVersion{5, 0}, {}},
        {"5", "3", EepVersion{5, 4}, {}},
        {"5", "4", EepVersion{5, 8}, {}},
        {"5", "5", EepVersion{5, 16}, {}},
        {"5", "0", EepVersion{5, 0}, {}},
        {"5", "none", EepVersion{5, 0}, {}},
        {"5", "NONE", EepVersion{5, 0}, {}},
        {"6", "0", EepVersion{6, 0}, {}},
        {"4", "none", EepVersion{4, 0}, {}},
        {std::nullopt, std::nullopt, std::nullopt, {}},
        {std::nullopt, "3", std::nullopt, "--plugin needs --eep"},
        {"9", std::nullopt, std::nullopt, "--eep needs 4, 5 or 6, not '9'"},
        {"0", std::nullopt, std::nullopt, "--eep needs 4, 5 or 6, not '0'"},
        {"-5", std::nullopt, std::nullopt, "--eep needs 4, 5 or 6, not '-5'"},
        {"+5", std::nullopt, std::nullopt, "--eep needs 4, 5 or 6, not '+5'"},
        {" 5", std::nullopt, std::nullopt, "--eep needs 4, 5 or 6, not ' 5'"},
        {"EEP5", std::nullopt, std::nullopt, "--eep needs 4, 5 or 6, not 'EEP5'"},
        {"", std::nullopt, std::nullopt, "--eep needs 4, 5 or 6, not ''"},
        {"99999999999", std::nullopt, std::nullopt, "--eep needs 4, 5 or 6, not '99999999999'"},
        {"5", "8", std::nullopt, "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '8'"},
        {"5", "16", std::nullopt, "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '16'"},
        {"5", "99", std::nullopt, "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '99'"},
        {"5", "1", std::nullopt, "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '1'"},
        {"5", "Plugin3", std::nullopt,
         "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not 'Plugin3'"},
        {"6", "3", std::nullopt, "--plugin 3 needs --eep 5: only EEP5 has plugins"},
        {"4", "5", std::nullopt, "--plugin 5 needs --eep 5: only EEP5 has plugins"},
        // The version is judged first.
        {"7", "99", std::nullopt, "--eep needs 4, 5 or 6, not '7'"},
    };
    for (const auto& c : cases) {
        const QString line = QStringLiteral("--eep %1 --plugin %2")
                                 .arg(c.eep.value_or(QStringLiteral("-")), c.plugin.value_or(QStringLiteral("-")));
        // There are three outcomes: a failure, a success that holds no version because neither
        // option was given, and a success with a version.
        const Expected<std::optional<EepVersion>> chosen = EepVersionOption::fromOptions(c.eep, c.plugin);
        EXPECT_EQ(chosen ? *chosen : std::nullopt, c.expected) << qPrintable(line);
        // The failure text is read after a success too and must then be empty, as the problem
        // column is.
        EXPECT_EQ(chosen.failure().english(), c.problem) << qPrintable(line);
        // The window's text names the same option and value.
        EXPECT_EQ(chosen.ok(), c.problem.isEmpty()) << qPrintable(line);
        if (!chosen.ok()) {
            // section() cuts out the first word of the English text, so "--plugin 3 needs --eep 5"
            // gives "--plugin", and the German text has to begin with it.
            EXPECT_TRUE(chosen.failure().german().startsWith(c.problem.section(QLatin1Char(' '), 0, 0)))
                << qPrintable(chosen.failure().german());
        }
    }
}

// Each entry of the version list, named with the options, gives the entry's own fields.
TEST(EepVersionOption, AgreesWithTheVersionList)
{
    // "Auto" has no row, since no option value stands for it; leaving out both options gives no
    // version at all.
    const struct {
        const char* entry;
        const char* eep;
        const char* plugin;
    } names[] = {
        {"EEP4", "4", "none"},      {"EEP5", "5", "none"},      {"EEP5 Plugin3", "5", "3"},
        {"EEP5 Plugin4", "5", "4"}, {"EEP5 Plugin5", "5", "5"}, {"EEP6", "6", "none"},
    };
    for (const auto& name : names) {
        const EepVersionEntry* entry = EepInstallation::findEntry(QString::fromLatin1(name.entry));
        // This has to stop the test, as the entry is dereferenced below.
        ASSERT_NE(entry, nullptr) << name.entry;
        const Expected<std::optional<EepVersion>> chosen =
            EepVersionOption::fromOptions(QString::fromLatin1(name.eep), QString::fromLatin1(name.plugin));
        ASSERT_TRUE(chosen.ok()) << name.entry;
        // The expected fields come from the list entry itself, not from numbers repeated here. An
        // empty optional never equals a version, so a success without one would fail as well.
        EXPECT_EQ(*chosen, (EepVersion{entry->version, entry->plugin})) << name.entry;
    }
}
