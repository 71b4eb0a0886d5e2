#!/usr/bin/env python3
"""Drives trassomat.exe's EEP tools under Wine as a user does, against fake-eep.exe.

    drive-eep-tools.py WINDOW-ID FAKE-EEP-EXE RESULT-FOLDER RESULT-FOLDER-FOR-WINDOWS

WINDOW-ID is the X window of trassomat.exe's main window. The checks: on the
Gleisverbindung tab "Daten aus EEP übernehmen" and "->EEP", on the "Objekte
Duplizieren" tab a track and a contact point duplicated. RESULT-FOLDER is
where fake-eep writes what a confirmed dialog held, under both names. Prints
one line per check, "ok: ..." or "FAIL: ...", and exits non-zero when one
failed; the log on stderr says, with times, what happened at each prompt,
and the windows and the message when something went wrong.
"""
import os
import re
import subprocess
import sys
import time

TOOL_NAMES = re.compile(r'"Default IME"|"Trassomat [0-9.]+"')
START = time.time()


def log(text):
    """A line for the log (stderr), with the seconds since the start."""
    print("%7.2f %s" % (time.time() - START, text), file=sys.stderr, flush=True)


def escape(field):
    return field.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def unescape(field):
    out, i = [], 0
    while i < len(field):
        c = field[i]
        if c == "\\" and i + 1 < len(field):
            i += 1
            out.append({"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}.get(field[i], field[i]))
        else:
            out.append(c)
        i += 1
    return "".join(out)


class FakeEep:
    def __init__(self, exe):
        self.process = subprocess.Popen(
            ["wine", exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL
        )
        greeting = self.process.stdout.readline().decode("utf-8").rstrip("\r\n")
        if greeting != "fake-eep\tready":
            raise RuntimeError("fake-eep did not start: %r" % greeting)

    def request(self, fields):
        self.process.stdin.write(("\t".join(escape(f) for f in fields) + "\n").encode("utf-8"))
        self.process.stdin.flush()
        line = self.process.stdout.readline().decode("utf-8").rstrip("\r\n")
        answer = [unescape(f) for f in line.split("\t")]
        if answer[0] != "ok":
            raise RuntimeError("fake-eep answered %r to %r" % (line, fields[0]))
        return answer[1:]

    def quit(self):
        try:
            self.request(["quit"])
        except (RuntimeError, BrokenPipeError, OSError):
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()


TRACK_MODES = ["Länge + Kurvenradius", "Winkel + Kurvenradius", "Winkel + Länge"]


def dialog(labels, edits, combos, buttons, ok, cancel, three_states, seed=None, edit_texts=None):
    """The request fields of a dialog of EEP's: LABELS, then EDITS edit boxes,
    COMBOS combo boxes (lists of items), BUTTONS buttons of which OK and
    CANCEL are push buttons and THREE_STATES three-state boxes (instance
    numbers). With SEED, every value-holding control gets a value of its own
    that differs between two seeds, as the bridge tests fill theirs; else
    EDIT_TEXTS (instance -> text) and the first items."""
    controls = [("label", label, "0", "") for label in labels]
    for i in range(1, edits + 1):
        if seed is not None:
            text = "%d,5" % (seed * 100 + i)
        else:
            text = (edit_texts or {}).get(i, "0")
        controls.append(("edit", text, "0", ""))
    for i, items in enumerate(combos, start=1):
        selection = (seed + i) % len(items) if seed is not None else 0
        controls.append(("combo", "", str(selection), "\n".join(items)))
    for i in range(1, buttons + 1):
        if i == ok:
            controls.append(("ok", "OK", "0", ""))
        elif i == cancel:
            controls.append(("cancel", "Abbrechen", "0", ""))
        elif i in three_states:
            controls.append(("three", "Option %d" % i, str((seed + i) % 3 if seed is not None else 1), ""))
        else:
            controls.append(("check", "Option %d" % i, str((seed + i) % 2 if seed is not None else i % 2), ""))
    fields = []
    for kind, text, value, items in controls:
        fields += [kind, text, value, "0", "100", items]
    return fields


def track_dialog(edits=None, seed=None):
    """EEP 6's track properties dialog."""
    return dialog(["Pos. X:", "Pos. Y:", "Höhe:", "Startposition", "Länge:"], 12, [TRACK_MODES], 8, 7, 8, [6],
                  seed=seed, edit_texts=edits)


def contact_dialog(seed):
    """EEP 6's dialog of a signal's contact point."""
    combos = [["Eintrag %d.%d" % (c, i) for i in range(4)] for c in range(1, 5)]
    return dialog(["jeder", "Verzögerung"], 5, combos, 7, 6, 7, [4], seed=seed)


def windows():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return tree.splitlines()


def viewable(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    return "IsViewable" in info


def wait_for_message_box(timeout=30):
    """The id of a shown top-level window of trassomat.exe besides its main window."""
    end = time.time() + timeout
    while time.time() < end:
        for line in windows():
            if '("trassomat.exe"' in line and "(has no name)" not in line and not TOOL_NAMES.search(line):
                m = re.match(r"\s*(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+", line)
                if m and int(m.group(2)) > 50 and int(m.group(3)) > 30 and viewable(m.group(1)):
                    return m.group(1), line
        time.sleep(0.1)
    return None, None


def log_windows(eep, why):
    """What is on the screen, for the log: the two programs' shown windows and
    the foreground window Windows sees."""
    log("windows (%s):" % why)
    for line in windows():
        if ('"trassomat.exe"' in line or '"fake-eep.exe"' in line) and "Default IME" not in line:
            m = re.match(r"\s*(0x[0-9a-f]+) ", line)
            if m and viewable(m.group(1)):
                log("  " + line.strip())
    try:
        log("  foreground: %r" % eep.request(["foreground"])[0])
    except (RuntimeError, OSError, IndexError):
        pass


# The prompts seen, and those that did not come to the front by themselves.
PROMPTS_SEEN = []
PROMPTS_BEHIND = []


def stacked_above_eep(box):
    """Whether BOX is above every window of EEP's (xwininfo lists the
    topmost first)."""
    for line in windows():
        m = re.match(r"\s*(0x[0-9a-f]+) ", line)
        if not m:
            continue
        if m.group(1) == box:
            return True
        if '"fake-eep.exe"' in line and "(has no name)" not in line and "Default IME" not in line and \
                viewable(m.group(1)):
            return False
    return False


def comes_to_front(eep, box, timeout=5):
    """Whether trassomat.exe's prompt BOX becomes the foreground window and
    stands above EEP's windows: after a read EEP had the front, and the user
    must see the next prompt. Wine lets any program take the front (Windows
    allows it only with the foreground's consent), so this shows what the
    user sees, not that the program's own activation would pass Windows'
    rules."""
    end = time.time() + timeout
    while time.time() < end:
        if eep.request(["foreground"])[0] == "Trassomat" and stacked_above_eep(box):
            return True
        time.sleep(0.1)
    return False


def message_text(eep, box):
    """The text of trassomat.exe's message box BOX, as Ctrl+C copies it."""
    try:
        subprocess.run(["xdotool", "windowraise", box], check=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", box], check=True)
        subprocess.run(["xdotool", "key", "ctrl+c"], check=True)
        time.sleep(0.5)
        return " / ".join(line.strip() for line in eep.request(["clipboard"])[0].splitlines()
                          if line.strip() and not line.startswith("---"))
    except (subprocess.CalledProcessError, RuntimeError, OSError, IndexError):
        return "(not readable)"


def wait_gone(window, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        if not viewable(window):
            return True
        time.sleep(0.1)
    return False


def click(window, x, y):
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"], check=True)


def answer(box):
    """Presses Enter in the message box, its only button being "OK"; a click
    to the front and given the keyboard first: EEP's window may be in front
    of it, as on a desktop where EEP was the last window the user clicked."""
    subprocess.run(["xdotool", "windowraise", box], check=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", box], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    return wait_gone(box)


# Where the controls are in the main window (X window coordinates, Wine's
# caption and frame included): the tab and the buttons of "Gleisverbindung".
# fake-eep's main window covers the screen's left 900 pixels; the right end of
# the caption is clear of it, and a click there brings the window to the front.
CAPTION = (715, 10)
TAB_TRACK = (150, 43)
TAKE_OVER = (423, 288)
TO_EEP_TRACK2 = (345, 295)

EEP_MAIN = "EEP - Eisenbahn.exe"
PROMPT_FIRST = "Öffnen Sie bitte das Eigenschaftsfenster des ersten Gleises"
PROMPT_NEW = "Legen Sie ein Gleis an und öffnen dessen Eigenschaftsfenster"

TRACKS = [
    {1: "0", 2: "0", 5: "0", 6: "0", 7: "60"},
    {1: "40", 2: "25", 5: "30", 6: "0", 7: "60"},
]


def pairs(fields):
    return dict(zip(fields[0::2], fields[1::2]))


def read_result(path):
    values = {}
    try:
        with open(path, encoding="utf-8") as written:
            for row in written.read().splitlines():
                fields = [unescape(f) for f in row.split("\t")]
                if len(fields) == 2:
                    values[fields[0]] = fields[1]
    except OSError:
        pass
    return values


def wait_closed(eep, title, timeout=30):
    """The dialog's state once the program closed it (or after TIMEOUT)."""
    end = time.time() + timeout
    while time.time() < end:
        state = eep.request(["state", title])[0]
        if state != "open":
            return state
        time.sleep(0.2)
    return eep.request(["state", title])[0]


def open_when_prompted(eep, title, result_win, fields):
    """Waits for the program's prompt, confirms it and opens the dialog TITLE
    in EEP, as the user does; returns the values the dialog held and its
    state once the program is done with it, or None without a prompt."""
    box, line = wait_for_message_box()
    if not box:
        log("no prompt for %s" % title)
        log_windows(eep, "no prompt")
        return None
    log("prompt %s" % line.strip())
    if not comes_to_front(eep, box):
        PROMPTS_BEHIND.append(line.strip())
        log_windows(eep, "the prompt is not in front")
    PROMPTS_SEEN.append(line.strip())
    if not answer(box):
        log("the prompt stayed")
        log_windows(eep, "the prompt stayed")
        return None
    # The program brings EEP to the front once the prompt is confirmed, and
    # the user opens the dialog there: opened earlier, before EEP came to the
    # front, it would be behind the window the program then activates.
    waited = time.time()
    front = eep.request(["foreground"])[0]
    while not front.startswith(EEP_MAIN) and time.time() < waited + 10:
        time.sleep(0.05)
        front = eep.request(["foreground"])[0]
    log("prompt answered; %.2f s later the foreground is %r" % (time.time() - waited, front))
    if not front.startswith(EEP_MAIN):
        log_windows(eep, "EEP did not come to the front")
    in_front = eep.request(["open", title, result_win] + fields)[0]
    log("%s opened (in front: %s)" % (title, in_front))
    held = pairs(eep.request(["values", title]))
    state = wait_closed(eep, title)
    log("%s is %s" % (title, state))
    if state == "open":
        log_windows(eep, "%s stayed open" % title)
    return held, state


def to_eep(eep, window, results, results_win, report):
    """"->EEP" of the second track: the straight piece that reaches it from
    the first, as the window computed it from the two tracks read."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    click(window, *CAPTION)
    click(window, *TO_EEP_TRACK2)
    log("->EEP")
    title = "Neues Gleis"
    opened = open_when_prompted(eep, title, results_win + "\\new.txt",
                                track_dialog({1: "7,5", 2: "8,5", 6: "9", 7: "10"}))
    if not opened:
        report(False, "->EEP showed no prompt to open a new track's dialog")
        return
    state = opened[1]
    values = read_result(os.path.join(results, "new.txt"))
    box, line = wait_for_message_box(timeout=2)
    message = ""
    if box:
        message = message_text(eep, box)
        log("a message after ->EEP: %s" % message)
        answer(box)
    # From (0, 0) heading 0 to (40, 25) heading 30: a straight piece of
    # 46.6987 m before the curve.
    length = values.get("Edit6", "")
    if state == "confirmed" and re.fullmatch(r"46[.,]6987", length) and values.get("Edit7") == "0" and \
            values.get("ComboBox1") == "Länge + Kurvenradius" and values.get("Edit1") == "7,5" and not box:
        report(True, "->EEP writes the second track's straight piece into a new track's dialog")
    else:
        report(False, "->EEP: the dialog is %s, holding %s%s" % (
            state, values, ", then the message \"%s\"" % message if box else ""))


TAB_DUPLICATE = (250, 43)
OPTION_TRACKS = (42, 87)
OPTION_CONTACT_POINTS = (42, 110)
DUPLICATE = (79, 146)

# What the program copies from a source dialog into a target of EEP 6's
# layouts; the target keeps its own values in the other fields.
TRACK_FIELDS = ["Edit1", "Edit2", "Edit3", "Edit5", "Edit6", "Edit7", "Edit8", "Edit10", "Edit11", "Edit12",
                "Button5", "Button6"]
SIGNAL_CONTACT_FIELDS = ["Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "ComboBox1", "ComboBox2", "ComboBox3",
                         "ComboBox4", "Button1", "Button2", "Button3", "Button4"]


def duplicate(eep, window, results, results_win, report, kind):
    """"Duplizieren" of two tracks or two contact points: the source's values
    arrive in the target dialog, which the program confirms; the source is
    left as it was (cancelled)."""
    if kind == "tracks":
        what, option, fields = "Gleise", OPTION_TRACKS, TRACK_FIELDS
        titles = ["Gleis 7", "Gleis 9"]
        dialogs = [track_dialog(seed=1), track_dialog(seed=2)]
    else:
        what, option, fields = "Kontaktpunkte", OPTION_CONTACT_POINTS, SIGNAL_CONTACT_FIELDS
        titles = ["Kontaktpunkt für Signal: 0012 (Gleis 4)", "Kontaktpunkt für Signal: 0044"]
        dialogs = [contact_dialog(1), contact_dialog(2)]
    log("Duplizieren: %s" % what)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    click(window, *CAPTION)
    click(window, *TAB_DUPLICATE)
    # A second click within a second of a tab's switch is taken for part of it.
    time.sleep(1.5)
    click(window, *option)
    click(window, *DUPLICATE)
    result_name = "duplicate-%s.txt" % kind
    source = open_when_prompted(eep, titles[0], results_win + "\\source-%s.txt" % kind, dialogs[0])
    target = open_when_prompted(eep, titles[1], results_win + "\\" + result_name, dialogs[1]) if source else None
    box, line = wait_for_message_box(timeout=2)
    message = ""
    if box:
        message = message_text(eep, box)
        log("a message followed: %s" % message)
        log_windows(eep, "a message followed")
        answer(box)
    if not source or not target:
        report(False, "Duplizieren (%s): %s%s" % (
            what, "no prompt for the source" if not source else "no prompt for the target",
            ", then the message \"%s\"" % message if box else ""))
        return
    (source_values, source_state), (target_values, target_state) = source, target
    expected = dict(target_values)
    for name in fields:
        expected[name] = source_values[name]
    if kind == "tracks":
        # Read in this mode, and written in it.
        expected["ComboBox1"] = "Winkel + Länge"
    confirmed = read_result(os.path.join(results, result_name))
    if source_state == "cancelled" and target_state == "confirmed" and confirmed == expected and not box:
        report(True, "Duplizieren (%s): the source's values arrive in the target dialog, which is confirmed" % what)
    else:
        wrong = {k: (confirmed.get(k), v) for k, v in expected.items() if confirmed.get(k) != v}
        report(False, "Duplizieren (%s): source %s, target %s, fields (written, expected) %s%s" % (
            what, source_state, target_state, wrong or "as expected",
            ", then the message \"%s\"" % message if box else ""))


COMBO_VERSION = (243, 396)


def shown_windows_of_program():
    ids = set()
    for line in windows():
        m = re.match(r"\s*(0x[0-9a-f]+) ", line)
        if m and '("trassomat.exe"' in line and viewable(m.group(1)):
            ids.add(m.group(1))
    return ids


def version_list_text(eep, window, report):
    """The entry the window's EEP version list shows, read as a user can:
    the list opened, Ctrl+C copies its current entry (Qt's lists do), Escape
    closes it unchanged."""
    log("the version list")
    before = eep.request(["clipboard"])[0]
    shown = shown_windows_of_program()
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    click(window, *CAPTION)
    click(window, *COMBO_VERSION)
    end = time.time() + 10
    popup = set()
    while time.time() < end and not popup:
        popup = shown_windows_of_program() - shown
        time.sleep(0.1)
    if not popup:
        report(False, "the EEP version list did not open")
        return
    subprocess.run(["xdotool", "key", "ctrl+c"], check=True)
    text = before
    end = time.time() + 10
    while time.time() < end and text == before:
        time.sleep(0.1)
        text = eep.request(["clipboard"])[0]
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    end = time.time() + 10
    while time.time() < end and shown_windows_of_program() - shown:
        time.sleep(0.1)
    if text == before:
        text = "(nothing copied)"
    log("the version list shows %r" % text)
    # With no choice stored, the list shows "Auto", which takes the version
    # from EEP's key (the tools below read EEP 6's layouts, which says it did).
    report(text == "Auto", "the EEP version list shows \"%s\" on a first start" % text)


def main():
    window, fake_exe, results, results_win = sys.argv[1:5]
    failures = 0

    def report(ok, text):
        nonlocal failures
        print(("ok: " if ok else "FAIL: ") + text, flush=True)
        if not ok:
            failures += 1

    eep = FakeEep(fake_exe)
    try:
        version_list_text(eep, window, report)
        click(window, *CAPTION)
        click(window, *TAB_TRACK)
        time.sleep(1.5)
        click(window, *TAKE_OVER)
        log("Daten aus EEP übernehmen")
        titles = ["Gleis 12", "Gleis 40"]
        read = True
        for i, title in enumerate(titles):
            if not open_when_prompted(eep, title, results_win + "\\read%d.txt" % (i + 1), track_dialog(TRACKS[i])):
                report(False, "Daten aus EEP übernehmen: no prompt for track %d" % (i + 1))
                read = False
                break
        states = [eep.request(["state", t])[0] for t in titles]
        box, line = wait_for_message_box(timeout=2)
        if box:
            report(False, "Daten aus EEP übernehmen ended with the message \"%s\"" % message_text(eep, box))
            log_windows(eep, "a message after the read")
            answer(box)
        elif read:
            report(states == ["cancelled", "cancelled"],
                   "Daten aus EEP übernehmen reads both tracks and cancels their dialogs (%s)" % ", ".join(states))
        if read and states == ["cancelled", "cancelled"]:
            to_eep(eep, window, results, results_win, report)
        duplicate(eep, window, results, results_win, report, "tracks")
        duplicate(eep, window, results, results_win, report, "contact-points")
        if PROMPTS_SEEN and not PROMPTS_BEHIND:
            report(True, "each of the %d prompts came to the front, above EEP's windows" % len(PROMPTS_SEEN))
        elif PROMPTS_SEEN:
            report(False, "%d of %d prompts stayed behind EEP's windows or without the foreground" % (
                len(PROMPTS_BEHIND), len(PROMPTS_SEEN)))
    finally:
        eep.quit()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
