#include "modeldb/ui/DatabaseTab.h"

#include "shell/AppState.h"
#include "shell/ui/DatabaseCheckGui.h"
#include "shell/ui/PercentProgressWidget.h"
#include "shell/SettingKeys.h"
#include "shell/Twips.h"
#include "support/SettingValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

DatabaseTab::DatabaseTab(AppState& state, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_DB"), parent), m_state(state)
{
    const QString captions[2] = {QStringLiteral("Textur-ID"), QStringLiteral("Beleuchtungs-ID")};
    for (int i = 0; i < 2; ++i) {
        m_options[i] = new QRadioButton(captions[i], this);
        m_options[i]->setObjectName(QStringLiteral("Option_DB(%1)").arg(i));
        m_options[i]->setGeometry(twipRect(240, 360 + i * 480, 1695, 255));
        connect(m_options[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                SettingKeys::write(m_state.settings, SettingKeys::Abfrage, SettingValue::fromBool(i == 1));
        });
    }

    m_textureIds = new QComboBox(this);
    m_textureIds->setObjectName(QStringLiteral("Combo_DB_TexturID"));
    m_textureIds->setEditable(true);
    m_textureIds->setGeometry(twipRect(2040, 330, 1935, 315));

    m_query = new QPushButton(QStringLiteral("Abfragen"), this);
    m_query->setObjectName(QStringLiteral("Command_DB_Abfrage"));
    m_query->setGeometry(twipRect(4200, 330, 1335, 375));
    m_query->setEnabled(false);

    m_update = new QCheckBox(QStringLiteral("Update"), this);
    m_update->setObjectName(QStringLiteral("Check_DB_Update"));
    m_update->setGeometry(twipRect(5760, 3360, 975, 255));
    connect(m_update, &QCheckBox::toggled, this, [this](bool checked) {
        SettingKeys::write(m_state.settings, SettingKeys::DbUpdate, SettingValue::fromInt(checked ? 1 : 0));
    });

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("Label_DB_Info"));
    m_info->setGeometry(twipRect(240, 3360, 5415, 255));
    m_info->setAlignment(Qt::AlignCenter);

    m_progress = new PercentProgressWidget(QStringLiteral("ProgBar_DB"), this);
    m_progress->setGeometry(twipRect(240, 3720, 5415, 375));
}

void DatabaseTab::tabShown()
{
    m_textureIds->clear();
    runDatabaseCheck(m_query, m_info, SettingKeys::databaseFolder(m_state.settings, m_state.commonAppData));
}

void DatabaseTab::restoreSettings()
{
    const bool lightIds = SettingKeys::readBool(m_state.settings, SettingKeys::Abfrage);
    m_options[lightIds ? 1 : 0]->setChecked(true);
    m_update->setChecked(SettingKeys::readInt(m_state.settings, SettingKeys::DbUpdate, 0, 1) == 1);
}
