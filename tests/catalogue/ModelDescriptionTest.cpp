/*
 * Feeds ModelDescription::describe() with facts about a model and compares the HTML text it
 * returns with the whole expected string. Small builders fill in the facts for each group of
 * cases: a name from an INI file, lights and textures, axes. Each case then runs as a test of its
 * own under the name in its table row.
 */
#include "catalogue/ModelDescription.h"

#include <gtest/gtest.h>

namespace {

using ModelDescription::Facts;

struct DescriptionCase {
    const char* name;
    Facts facts;
    const char* expected;
};

// The base name is always "Haus" and appears in none of the expected texts: once there are INI
// contents, the file's name is no longer used. Empty contents still count as present, which is
// different from the std::nullopt of the case without an INI file.
Facts withIni(const char* ini)
{
    Facts facts;
    facts.baseName = QStringLiteral("Haus");
    facts.ini = QByteArray(ini);
    return facts;
}

// The flag is set even for empty lists. That alone adds a line break: "Lok<br/><br/>" against
// "Lok<br/>" when nothing is listed.
Facts withLights(QList<qint32> lights, QStringList textures)
{
    Facts facts = withIni("[FileInfo]\r\nName_GER=Lok\r\n");
    facts.listLights = true;
    facts.lights = std::move(lights);
    facts.textures = std::move(textures);
    return facts;
}

Facts withAxes(bool listed, QStringList axes)
{
    Facts facts;
    facts.baseName = QStringLiteral("Kran");
    facts.listAxes = listed;
    facts.axes = std::move(axes);
    return facts;
}

// Lights, a texture and an axis are all filled in here, so a flag that was ignored would show in
// the text.
Facts unlisted()
{
    // What the database holds stays out of the text unless it is asked for.
    Facts facts = withLights({1}, {QStringLiteral("5")});
    facts.listLights = false;
    facts.axes = {QStringLiteral("Arm")};
    return facts;
}

class ModelDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(ModelDescriptionTest, DescribesTheModel)
{
    EXPECT_EQ(ModelDescription::describe(GetParam().facts), QString::fromUtf8(GetParam().expected));
}

// A name taken from the file keeps its "ü" and gets no line break; one from an INI file is written
// with "&uuml;" and followed by "<br/>". The literal "Br\xfc" is split before "cke" because C++
// would read the "c" as a further hex digit. A fire section without an ID adds nothing to the
// text.
INSTANTIATE_TEST_SUITE_P(
    Models, ModelDescriptionTest,
    ::testing::Values(
        // Without an INI file the model is named by its file, markup escaped, umlauts kept.
        DescriptionCase{"NoIni", Facts{QStringLiteral("Brücke <alt> & neu"), std::nullopt, false, {}, {}, false, {}},
                        "Brücke &lt;alt&gt; &amp; neu"},
        // INI files are Windows-1252: "\xfc" is "ü".
        DescriptionCase{"GermanName",
                        withIni("[FileInfo]\r\nName_ENG=Bridge\r\nName_GER=Br\xfc"
                                "cke <b>\"neu\"</b>\r\n"),
                        "Br&uuml;cke &lt;b&gt;&quot;neu&quot;&lt;/b&gt;<br/>"},
        DescriptionCase{"SmokeAndFire",
                        withIni("[FileInfo]\r\nName_GER=Esse\r\n[SMOKE1]\r\nID=3\r\n[FIRE1]\r\nID=1\r\n"),
                        "Esse<br/><b><i>Rauch&nbsp;</i></b><b><i>Feuer</i></b>"},
        DescriptionCase{"FireWithoutId", withIni("[FileInfo]\r\nName_GER=Esse\r\n[FIRE1]\r\nName=x\r\n"), "Esse<br/>"},
        // An INI file that could not be read still stands for the model: no name.
        DescriptionCase{"EmptyIni", withIni(""), "<br/>"},
        DescriptionCase{"LightsSortedAndTextures", withLights({50, 1}, {QStringLiteral("5"), QStringLiteral("17")}),
                        "Lok<br/><br/><b>Licht:</b>\r\nRollm. Vorw&auml;rts, ID:50<br/><br/><b>Textur-IDs:</b> "
                        "5,17\r\n<br/>"},
        DescriptionCase{"ListedButNone", withLights({}, {}), "Lok<br/><br/>"},
        DescriptionCase{"Unlisted", unlisted(), "Lok<br/>"},
        DescriptionCase{"Axes", withAxes(true, {QStringLiteral("Tür <1>"), QStringLiteral("Dach")}),
                        "Kran<br/><b>Achsen:</b>Tür &lt;1&gt;,Dach"},
        DescriptionCase{"NoAxes", withAxes(true, {}), "Kran"},
        DescriptionCase{"AxesUnlisted", withAxes(false, {QStringLiteral("Arm")}), "Kran"}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.name); });

}  // namespace
