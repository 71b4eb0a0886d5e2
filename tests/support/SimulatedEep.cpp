#include "SimulatedEep.h"

#include <algorithm>

// --- SimControl ---

QString SimControl::value() const
{
    switch (kind) {
    case Kind::Edit: return text;
    case Kind::ComboBox: return selection >= 0 && selection < items.size() ? items[selection] : QString();
    case Kind::CheckBox:
    case Kind::ThreeState: return QString::number(check);
    case Kind::TrackBar: return QString::number(position);
    case Kind::Label:
    case Kind::PushButton: break;
    }
    return QString();
}

void SimControl::click()
{
    ++clicks;
    if (kind == Kind::CheckBox)
        check = check == 1 ? 0 : 1;
    else if (kind == Kind::ThreeState)
        check = (check + 1) % 3;  // 0 -> 1 -> 2 -> 0
}

// --- SimWindow ---

SimControl& SimWindow::add(SimControl::Kind kind, const QString& className)
{
    SimControl& control = m_controls.emplace_back();
    control.kind = kind;
    control.className = className;
    control.handle = m_eep.newHandle();
    return control;
}

SimControl& SimWindow::addLabel(const QString& caption)
{
    SimControl& control = add(SimControl::Kind::Label, QStringLiteral("Static"));
    control.text = caption;
    return control;
}

SimControl& SimWindow::addEdit(const QString& text)
{
    SimControl& control = add(SimControl::Kind::Edit, QStringLiteral("Edit"));
    control.text = text;
    return control;
}

SimControl& SimWindow::addComboBox(const QStringList& items, int selection)
{
    SimControl& control = add(SimControl::Kind::ComboBox, QStringLiteral("ComboBox"));
    control.items = items;
    control.selection = selection;
    return control;
}

SimControl& SimWindow::addCheckBox(const QString& caption, bool checked)
{
    SimControl& control = add(SimControl::Kind::CheckBox, QStringLiteral("Button"));
    control.text = caption;
    control.check = checked ? 1 : 0;
    return control;
}

SimControl& SimWindow::addThreeState(const QString& caption, int state)
{
    SimControl& control = add(SimControl::Kind::ThreeState, QStringLiteral("Button"));
    control.text = caption;
    control.check = state;
    return control;
}

SimControl& SimWindow::addPushButton(const QString& caption, SimControl::Role role)
{
    SimControl& control = add(SimControl::Kind::PushButton, QStringLiteral("Button"));
    control.text = caption;
    control.role = role;
    return control;
}

SimControl& SimWindow::addTrackBar(int position, int minimum, int maximum)
{
    SimControl& control = add(SimControl::Kind::TrackBar, QStringLiteral("msctls_trackbar32"));
    control.position = position;
    control.minimum = minimum;
    control.maximum = maximum;
    return control;
}

QString SimWindow::nameOf(const SimControl& control) const
{
    int instance = 0;
    for (const SimControl& c : m_controls) {
        if (c.className == control.className)
            ++instance;
        if (&c == &control)
            break;
    }
    return control.className + QString::number(instance);
}

SimControl* SimWindow::control(const QString& classNN)
{
    // Class names may end in digits themselves ("msctls_trackbar32"), so the
    // name is compared whole, as the library does.
    QMap<QString, int> instances;
    for (SimControl& c : m_controls) {
        const int instance = ++instances[c.className];
        if (c.className + QString::number(instance) == classNN)
            return &c;
    }
    return nullptr;
}

QStringList SimWindow::controlNames() const
{
    QStringList names;
    for (const SimControl& c : m_controls)
        names.append(nameOf(c));
    return names;
}

QString SimWindow::text() const
{
    QStringList parts;
    for (const SimControl& c : m_controls) {
        const QString part = c.kind == SimControl::Kind::ComboBox ? c.value() : c.text;
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char('\n'));
}

QMap<QString, QString> SimWindow::values() const
{
    QMap<QString, QString> result;
    for (const SimControl& c : m_controls) {
        if (c.holdsValue())
            result.insert(nameOf(c), c.value());
    }
    return result;
}

// --- SimulatedEep ---

SimulatedEep::SimulatedEep()
{
    m_windows.push_back(std::unique_ptr<SimWindow>(new SimWindow(*this, eepMainTitle(), nullptr)));
    m_eepMain = m_windows.back().get();
    m_eepMain->addLabel(QStringLiteral("Anlage"));
    m_windows.push_back(std::unique_ptr<SimWindow>(new SimWindow(*this, ownMainTitle(), nullptr)));
    m_own = m_windows.back().get();
    m_own->addLabel(QStringLiteral("Gleisverbindung"));
    m_eepMain->m_state = SimWindow::State::Open;
    m_own->m_state = SimWindow::State::Open;
    m_zOrder = {m_own, m_eepMain};
    m_active = m_own;
}

SimulatedEep::~SimulatedEep() = default;

qint32 SimulatedEep::newHandle()
{
    const quint32 handle = m_nextHandle;
    m_nextHandle += 0x12;
    return qint32(handle);
}

SimWindow& SimulatedEep::addDialog(const QString& title)
{
    m_windows.push_back(std::unique_ptr<SimWindow>(new SimWindow(*this, title, m_eepMain)));
    return *m_windows.back();
}

void SimulatedEep::openDialog(SimWindow& dialog)
{
    dialog.m_state = SimWindow::State::Open;
    m_zOrder.removeAll(&dialog);
    activate(&dialog);
}

void SimulatedEep::whenPrompted(const QString& prompt, SimWindow* dialog, double afterSeconds)
{
    m_scripts.append(Script{prompt, dialog, afterSeconds});
}

void SimulatedEep::messageClosed(const QString& text)
{
    for (qsizetype i = 0; i < m_scripts.size(); ++i) {
        if (m_scripts[i].prompt != text)
            continue;
        const Script script = m_scripts.takeAt(i);
        if (script.dialog && script.afterSeconds <= 0)
            openDialog(*script.dialog);
        else if (script.dialog)
            m_pending.append(Pending{m_now + script.afterSeconds, script.dialog});
        break;
    }
    // The user confirmed the program's message box, so the program's window has the focus.
    activate(m_own);
}

QString SimulatedEep::activeTitle() const
{
    return m_active ? m_active->title : QString();
}

QStringList SimulatedEep::callsStartingWith(const QString& prefix) const
{
    QStringList result;
    for (const QString& call : m_calls) {
        if (call.startsWith(prefix))
            result.append(call);
    }
    return result;
}

void SimulatedEep::log(const QString& call, const QStringList& arguments)
{
    m_calls.append(call + QLatin1Char('(') + arguments.join(QLatin1Char('|')) + QLatin1Char(')'));
}

bool SimulatedEep::titleMatches(const QString& windowTitle, const QString& wanted) const
{
    const Qt::CaseSensitivity cs = m_matchMode < 0 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (std::abs(m_matchMode)) {
    case 2: return windowTitle.contains(wanted, cs);
    case 3: return windowTitle.compare(wanted, cs) == 0;
    default: return windowTitle.startsWith(wanted, cs);
    }
}

bool SimulatedEep::matches(const SimWindow& window, const QString& title, const QString& text) const
{
    if (!window.isOpen())
        return false;
    if (title.isEmpty() && text.isEmpty())
        return &window == m_active;
    return titleMatches(window.title, title) && (text.isEmpty() || window.text().contains(text));
}

SimWindow* SimulatedEep::find(const QString& title, const QString& text) const
{
    for (SimWindow* window : m_zOrder) {
        if (matches(*window, title, text))
            return window;
    }
    return nullptr;
}

SimControl* SimulatedEep::findControl(const QString& title, const QString& text, const QString& control) const
{
    SimWindow* window = find(title, text);
    return window ? window->control(control) : nullptr;
}

SimControl* SimulatedEep::controlByHandle(qint32 handle) const
{
    for (const auto& window : m_windows) {
        if (!window->isOpen())
            continue;
        for (SimControl& c : window->m_controls) {
            if (c.handle == handle)
                return &c;
        }
    }
    return nullptr;
}

void SimulatedEep::activate(SimWindow* window)
{
    if (!window || !window->isOpen())
        return;
    m_zOrder.removeAll(window);
    m_zOrder.prepend(window);
    m_active = window;
}

void SimulatedEep::close(SimWindow& dialog, SimWindow::State how)
{
    if (how == SimWindow::State::Confirmed) {
        dialog.m_confirmed = dialog.values();
        ++dialog.m_timesConfirmed;
    }
    dialog.m_state = how;
    m_zOrder.removeAll(&dialog);
    if (m_active == &dialog)
        m_active = dialog.m_owner && dialog.m_owner->isOpen() ? dialog.m_owner : m_zOrder.value(0);
    if (m_active)
        activate(m_active);
}

void SimulatedEep::pressed(SimWindow& window, SimControl& control)
{
    if (control.kind != SimControl::Kind::PushButton) {
        control.click();
        return;
    }
    ++control.clicks;
    if (control.role == SimControl::Role::Confirm)
        close(window, SimWindow::State::Confirmed);
    else if (control.role == SimControl::Role::Cancel)
        close(window, SimWindow::State::Cancelled);
}

bool SimulatedEep::openNextPending(double until)
{
    auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                 [](const Pending& a, const Pending& b) { return a.at < b.at; });
    if (next == m_pending.end() || next->at > until)
        return false;
    const Pending pending = *next;
    m_pending.erase(next);
    m_now = std::max(m_now, pending.at);
    openDialog(*pending.dialog);
    return true;
}

void SimulatedEep::WinActivate(const QString& title, const QString& text)
{
    log(QStringLiteral("WinActivate"), {title, text});
    SimWindow* window = find(title, text);
    if (!window)
        return;
    // A window with an open modal dialog hands the activation on to it.
    for (SimWindow* other : m_zOrder) {
        if (other->m_owner == window) {
            activate(other);
            return;
        }
    }
    activate(window);
}

int SimulatedEep::WinWaitActive(const QString& title, const QString& text, int timeoutSeconds)
{
    log(QStringLiteral("WinWaitActive"), {title, text, QString::number(timeoutSeconds)});
    Wait wait{title, text, timeoutSeconds, 0, m_blocked};
    const double deadline = m_now + std::max(0, timeoutSeconds);
    for (;;) {
        if (m_active && matches(*m_active, title, text)) {
            wait.result = 1;
            break;
        }
        if (!openNextPending(deadline)) {
            m_now = deadline;
            break;
        }
    }
    m_waits.append(wait);
    return wait.result;
}

QString SimulatedEep::WinGetTitle(const QString& title, const QString& text)
{
    log(QStringLiteral("WinGetTitle"), {title, text});
    SimWindow* window = find(title, text);
    return window ? window->title : QString();
}

int SimulatedEep::WinExists(const QString& title, const QString& text)
{
    log(QStringLiteral("WinExists"), {title, text});
    return find(title, text) ? 1 : 0;
}

void SimulatedEep::BlockInput(int flag)
{
    log(QStringLiteral("BlockInput"), {QString::number(flag)});
    m_blockCalls.append(flag);
    m_blocked = flag != 0;
}

int SimulatedEep::ControlClick(const QString& title, const QString& text, const QString& control, const QString& button,
                               int clicks)
{
    log(QStringLiteral("ControlClick"), {title, text, control, button, QString::number(clicks)});
    SimWindow* window = find(title, text);
    SimControl* target = window ? window->control(control) : nullptr;
    if (!target || button.compare(QLatin1String("left"), Qt::CaseInsensitive) != 0)
        return 0;
    for (int i = 0; i < clicks && window->isOpen(); ++i)
        pressed(*window, *target);
    return 1;
}

QString SimulatedEep::ControlCommand(const QString& title, const QString& text, const QString& control,
                                     const QString& command, const QString& option)
{
    log(QStringLiteral("ControlCommand"), {title, text, control, command, option});
    SimWindow* window = find(title, text);
    SimControl* c = window ? window->control(control) : nullptr;
    if (!c)
        return QString();
    const bool isButton = c->className == QLatin1String("Button");
    const bool isCombo = c->kind == SimControl::Kind::ComboBox;

    if (command == QLatin1String("IsChecked"))
        return isButton && c->check == 1 ? QStringLiteral("1") : QStringLiteral("0");
    if (command == QLatin1String("Check") || command == QLatin1String("UnCheck")) {
        // The library clicks a box that is not in the wanted state, as a user would.
        const bool wantChecked = command == QLatin1String("Check");
        if (isButton && (c->check == 1) != wantChecked)
            pressed(*window, *c);
        return QString();
    }
    if (!isCombo)
        return QString();
    if (command == QLatin1String("GetCurrentSelection"))
        return c->value();
    if (command == QLatin1String("FindString")) {
        for (qsizetype i = 0; i < c->items.size(); ++i) {
            if (c->items[i].compare(option, Qt::CaseInsensitive) == 0)
                return QString::number(i);
        }
        return QString();
    }
    if (command == QLatin1String("SetCurrentSelection")) {
        bool ok = false;
        const int index = option.toInt(&ok);
        if (ok && index >= 0 && index < c->items.size()) {
            c->selection = index;
            ++c->selectionNotifications;
        }
        return QString();
    }
    if (command == QLatin1String("SelectString")) {
        for (qsizetype i = 0; i < c->items.size(); ++i) {
            if (c->items[i].startsWith(option, Qt::CaseInsensitive)) {
                c->selection = int(i);
                ++c->selectionNotifications;
                break;
            }
        }
        return QString();
    }
    return QString();
}

QString SimulatedEep::ControlGetText(const QString& title, const QString& text, const QString& control)
{
    log(QStringLiteral("ControlGetText"), {title, text, control});
    SimControl* c = findControl(title, text, control);
    if (!c)
        return QString();
    return c->kind == SimControl::Kind::ComboBox ? c->value() : c->text;
}

int SimulatedEep::ControlSetText(const QString& title, const QString& text, const QString& control,
                                 const QString& newText)
{
    log(QStringLiteral("ControlSetText"), {title, text, control, newText});
    SimControl* c = findControl(title, text, control);
    if (!c)
        return 0;
    if (c->kind != SimControl::Kind::ComboBox && c->kind != SimControl::Kind::TrackBar)
        c->text = newText;
    return 1;
}

QString SimulatedEep::ControlGetHandle(const QString& title, const QString& text, const QString& control)
{
    log(QStringLiteral("ControlGetHandle"), {title, text, control});
    SimControl* c = findControl(title, text, control);
    return c ? QStringLiteral("%1").arg(quint32(c->handle), 8, 16, QLatin1Char('0')).toUpper() : QString();
}

int SimulatedEep::Opt(const QString& option, int value)
{
    log(QStringLiteral("Opt"), {option, QString::number(value)});
    if (option != QLatin1String("WinTitleMatchMode"))
        return 0;
    const int previous = m_matchMode;
    if (value != 0 && std::abs(value) <= 3)
        m_matchMode = value;
    return previous;
}

qint64 SimulatedEep::SendControlMessage(qint32 handle, quint32 message, qint64 wParam, qint64 lParam)
{
    log(QStringLiteral("SendControlMessage"),
        {QString::number(handle), QString::number(message), QString::number(wParam), QString::number(lParam)});
    SimControl* c = controlByHandle(handle);
    if (!c || c->kind != SimControl::Kind::TrackBar)
        return 0;
    if (message == AutomationNames::TBM_GETPOS)
        return c->position;
    if (message == AutomationNames::TBM_SETPOS)
        c->position = int(std::clamp<qint64>(lParam, c->minimum, c->maximum));
    return 0;
}

void SimulatedEep::UpdateControl(qint32 handle)
{
    log(QStringLiteral("UpdateControl"), {QString::number(handle)});
    if (SimControl* c = controlByHandle(handle))
        ++c->repaints;
}
