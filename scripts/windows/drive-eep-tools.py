#!/usr/bin/env python3
"""Drives trassomat.exe's EEP tools under Wine as a user does, against fake-eep.exe.

    drive-eep-tools.py WINDOW-ID FAKE-EEP-EXE RESULT-FOLDER RESULT-FOLDER-FOR-WINDOWS

WINDOW-ID is the X window of trassomat.exe's main window; the Gleisverbindung
tab is clicked first. RESULT-FOLDER is where fake-eep writes what a confirmed
dialog held, under both names. Prints one line per check, "ok: ..." or
"FAIL: ...", and exits non-zero when one failed.
"""
import os
import re
import subprocess
import sys
import time

TOOL_NAMES = re.compile(r'"Default IME"|"Trassomat [0-9.]+"')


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


def track_dialog(edits):
    """The controls of EEP 6's track properties dialog, its edits filled with EDITS."""
    controls = []
    for label in ["Pos. X:", "Pos. Y:", "Höhe:", "Startposition", "Länge:"]:
        controls.append(("label", label, "0"))
    for i in range(12):
        controls.append(("edit", edits.get(i + 1, "0"), "0"))
    controls.append(("combo", "", "0", "Länge + Kurvenradius\nWinkel + Kurvenradius\nWinkel + Länge"))
    for i in range(1, 9):
        if i == 6:
            controls.append(("three", "Option %d" % i, "1"))
        elif i == 7:
            controls.append(("ok", "OK", "0"))
        elif i == 8:
            controls.append(("cancel", "Abbrechen", "0"))
        else:
            controls.append(("check", "Option %d" % i, str(i % 2)))
    fields = []
    for control in controls:
        kind, text, value = control[:3]
        items = control[3] if len(control) > 3 else ""
        fields += [kind, text, value, "0", "100", items]
    return fields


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

PROMPT_FIRST = "Öffnen Sie bitte das Eigenschaftsfenster des ersten Gleises"
PROMPT_NEW = "Legen Sie ein Gleis an und öffnen dessen Eigenschaftsfenster"

TRACKS = [
    {1: "0", 2: "0", 5: "0", 6: "0", 7: "60"},
    {1: "40", 2: "25", 5: "30", 6: "0", 7: "60"},
]


def to_eep(eep, window, results, results_win, report):
    """"->EEP" of the second track: the straight piece that reaches it from
    the first, as the window computed it from the two tracks read."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    click(window, *CAPTION)
    click(window, *TO_EEP_TRACK2)
    box, line = wait_for_message_box()
    if not box or not answer(box):
        report(False, "->EEP showed no prompt to open a new track's dialog")
        return
    title = "Neues Gleis"
    eep.request(["open", title, results_win + "\\new.txt"] + track_dialog({1: "7,5", 2: "8,5", 6: "9", 7: "10"}))
    end = time.time() + 30
    while time.time() < end and eep.request(["state", title])[0] == "open":
        time.sleep(0.2)
    state = eep.request(["state", title])[0]
    values = {}
    try:
        with open(os.path.join(results, "new.txt"), encoding="utf-8") as written:
            for row in written.read().splitlines():
                fields = [unescape(f) for f in row.split("\t")]
                if len(fields) == 2:
                    values[fields[0]] = fields[1]
    except OSError:
        pass
    box, line = wait_for_message_box(timeout=2)
    if box:
        answer(box)
    # From (0, 0) heading 0 to (40, 25) heading 30: a straight piece of
    # 46.6987 m before the curve.
    length = values.get("Edit6", "")
    if state == "confirmed" and re.fullmatch(r"46[.,]6987", length) and values.get("Edit7") == "0" and \
            values.get("ComboBox1") == "Länge + Kurvenradius" and values.get("Edit1") == "7,5" and not box:
        report(True, "->EEP writes the second track's straight piece into a new track's dialog")
    else:
        report(False, "->EEP: the dialog is %s, holding %s%s" % (state, values, ", then a message" if box else ""))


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
        click(window, *CAPTION)
        click(window, *TAB_TRACK)
        time.sleep(1.5)
        click(window, *TAKE_OVER)
        titles = ["Gleis 12", "Gleis 40"]
        read = True
        for i, title in enumerate(titles):
            box, line = wait_for_message_box()
            if not box:
                report(False, "Daten aus EEP übernehmen: no message box for track %d" % (i + 1))
                read = False
                break
            # "OK" first, then the dialog: the program waits for it, and an
            # Enter pressed later would go to the dialog in front.
            if not answer(box):
                report(False, "the message box %s stayed" % line.strip())
                read = False
                break
            result = results_win + "\\read%d.txt" % (i + 1)
            eep.request(["open", title, result] + track_dialog(TRACKS[i]))
            end = time.time() + 30
            while time.time() < end and eep.request(["state", title])[0] == "open":
                time.sleep(0.2)
            # For the log: how far the program got.
            print("%s is %s" % (title, eep.request(["state", title])[0]), file=sys.stderr)
        states = [eep.request(["state", t])[0] for t in titles]
        box, line = wait_for_message_box(timeout=2)
        if box:
            report(False, "Daten aus EEP übernehmen ended with a message: %s" % line.strip())
            answer(box)
        elif read:
            report(states == ["cancelled", "cancelled"],
                   "Daten aus EEP übernehmen reads both tracks and cancels their dialogs (%s)" % ", ".join(states))
        if read and states == ["cancelled", "cancelled"]:
            to_eep(eep, window, results, results_win, report)
    finally:
        eep.quit()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
