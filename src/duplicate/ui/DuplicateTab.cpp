/*
 * Offers the choice between tracks and contact points and starts the duplication on a click. The
 * radio buttons hold the choice: selecting one stores it in two settings keys, restoreSettings
 * checks the button those keys name, and duplicate turns the checked button into a Kind for
 * Duplication::run.
 */
#include "duplicate/ui/DuplicateTab.h"

#include "duplicate/Duplication.h"
#include "eep/EepCommandContext.h"
#include "shell/AppState.h"
#include "shell/SettingKeys.h"
#include "shell/Twips.h"
#include "support/SettingValue.h"

#include <QPushButton>
#include <QRadioButton>

DuplicateTab::DuplicateTab(AppState& state, Automation* automation, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_Gleis_dup"), QStringLiteral("Objekte Duplizieren"), parent),
      m_state(state),
      m_automation(automation)
{
    const QString captions[2] = {QStringLiteral("Gleise"), QStringLiteral("Kontaktpunkte")};
    for (int i = 0; i < 2; ++i) {
        m_options[i] = new QRadioButton(captions[i], this);
        m_options[i]->setObjectName(QStringLiteral("Option_Obj_kopieren(%1)").arg(i));
        m_options[i]->setGeometry(twipRect(240, 360 + i * 360, 2055, 255));
        // The signal also fires for the button that goes off; without the test, that one would
        // store its own index too.
        connect(m_options[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                optionSelected(i);
        });
    }

    m_start = new QPushButton(QStringLiteral("Duplizieren"), this);
    m_start->setObjectName(QStringLiteral("Command_Objekt_dup_Start"));
    m_start->setGeometry(twipRect(240, 1200, 1335, 375));
    connect(m_start, &QPushButton::clicked, this, &DuplicateTab::duplicate);
}

void DuplicateTab::restoreSettings()
{
    // If both keys are stored as true, option 0 wins, because checking it clears the second key
    // before that is read.
    const SettingKey* keys[2] = {&SettingKeys::ObjKopieren0, &SettingKeys::ObjKopieren1};
    for (int i = 0; i < 2; ++i) {
        // Selecting one option writes both keys, so the second read sees the first's effect.
        if (SettingKeys::readBool(m_state.settings, *keys[i]))
            m_options[i]->setChecked(true);
    }
    // With neither key true the first option is taken, and checking it stores that choice through
    // optionSelected.
    if (!m_options[0]->isChecked() && !m_options[1]->isChecked())
        m_options[0]->setChecked(true);
}

void DuplicateTab::optionSelected(int index)
{
    // Both keys at once, index 0 first; the other option is being deselected
    // by this very selection.
    SettingKeys::write(m_state.settings, SettingKeys::ObjKopieren0, SettingValue::fromBool(index == 0));
    SettingKeys::write(m_state.settings, SettingKeys::ObjKopieren1, SettingValue::fromBool(index == 1));
}

void DuplicateTab::duplicate()
{
    // Stays None while no option is checked, as is the case before restoreSettings has run.
    Duplication::Kind kind = Duplication::Kind::None;
    if (m_options[0]->isChecked())
        kind = Duplication::Kind::Tracks;
    else if (m_options[1]->isChecked())
        kind = Duplication::Kind::ContactPoints;
    // The context is built anew for each click, so it carries the version the state holds at that
    // moment.
    Duplication::run(EepCommandContext{m_automation, m_state.dialogs, m_state.eepVersion, m_state.topmost}, kind);
}
