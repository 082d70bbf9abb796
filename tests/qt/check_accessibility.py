#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What Orca reads, over AT-SPI: the real program under Xvfb, driven by a script
# (the menu, then a last-payment computation), read from a second process
# through the accessibility bus. Checks the frame's role and name as the page
# changes, the menu's options in their visual order, the value labels named by
# their rows in reading order, that the names' changes are announced, and that
# the new result is shown as a notification (what Orca speaks unasked), as the
# cash-flow window's figures are, and that its NPV profile is described.
#
# check_accessibility.py VELMORA VELMORA_REPLAY: runs itself inside its own D-Bus session;
# exits 77 (skipped) when pyatspi, dbus-run-session or Xvfb is missing.
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77

MENU_CAPTION = "PROGRAMMI DI VELMORA"
LOAN_CAPTION = "ULTIMO PAGAMENTO DI UN PRESTITO"

def menu_options(replay):
    """The menu's options as the eye reads them, the left column top to bottom
    and then the right one, from the menu's own description as velmora-replay
    dumps it."""
    dump = subprocess.run([replay], input="dump Form1\n", capture_output=True, text=True, check=True).stdout
    options = [e for e in map(json.loads, dump.splitlines()) if e.get("kind") == "option"]
    return [e["caption"] for e in sorted(options, key=lambda e: (e["left"], e["top"]))]


# The data of the loan window after the computation, in reading order: the
# heading, each row as one label, the formula after its heading.
LOAN_DATA = [
    "Risultato:",
    "ULTIMO PAGAMENTO (U) 599,97",
    "Pagamento regolare (R) 599,55",
    "Capitale (C) 100000",
    "Tasso di interesse annuale (i) 6",
    "Numero di pagamenti per anno (N) 12",
    "Termine in anni anni (A) 30",
    "Formule applicate:",
    "U = Int((R + C) * 100 + 0.5) / 100: i = i * 100",
]

SCRIPT = """separators , .
wait 8000
select Option16
click Form1 Command1
answer 599,55
answer 100000
answer 6
answer 12
answer 30
click Form16 Command4
wait 6000
menu Form16 flows
flows rate 10
flows add 0 -1000
flows add 1 600
flows add 2 600
wait 6000
menu Form16 quit
"""

# What the cash-flow window tells of its figures, and its NPV profile in words.
FLOWS_ANNOUNCED = "VAN: 41,32. TIR: 13,0662 %."
PROFILE_NAME = "Profilo del VAN"
PROFILE_DESCRIPTION = "La linea mostra il VAN per tassi da -7 % a 33 %; segnato il tasso in cui si annulla: 13,0662 %."

failures = []


def fail(message):
    print("FAIL", message)
    failures.append(message)


def start_xvfb():
    """Xvfb on a display it picks itself: the display number comes back on a pipe."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        xvfb.kill()
        return None, None
    return xvfb, ":" + display


def main_in_session(velmora, menu_options):
    import pyatspi
    from gi.repository import GLib

    scratch = tempfile.mkdtemp(prefix="velmora-a11y-")
    runtime = os.path.join(scratch, "run")
    os.mkdir(runtime, 0o700)
    script = os.path.join(scratch, "session.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write(SCRIPT)

    xvfb, display = start_xvfb()
    if not xvfb:
        print("Xvfb did not start")
        return 1
    env = dict(os.environ)
    env.update(
        DISPLAY=display,
        QT_QPA_PLATFORM="xcb",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        LC_ALL="C.UTF-8",
        HOME=scratch,
        XDG_DATA_HOME=os.path.join(scratch, "data"),
        XDG_CONFIG_HOME=os.path.join(scratch, "config"),
        XDG_RUNTIME_DIR=runtime,
    )
    env.pop("WAYLAND_DISPLAY", None)
    program = subprocess.Popen(
        [velmora, "--script", script], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True
    )

    # Name changes as a screen reader hears them: (role, new name).
    heard = []

    def on_name(event):
        try:
            heard.append((event.source.getRoleName(), event.source.name))
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")

    # Objects that became showing: (role, name).
    shown = []

    def on_showing(event):
        try:
            if event.detail1:
                shown.append((event.source.getRoleName(), event.source.name))
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    context = GLib.MainContext.default()

    def pump(seconds):
        end = time.time() + seconds
        while time.time() < end:
            while context.iteration(False):
                pass
            time.sleep(0.05)

    def until(condition, seconds):
        end = time.time() + seconds
        while time.time() < end:
            value = condition()
            if value:
                return value
            pump(0.2)
        return None

    def application():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "velmora":
                return app
        return None

    def frame():
        app = application()
        if not app:
            return None
        for child in app:
            if child is not None and child.getRole() == pyatspi.ROLE_FRAME:
                return child
        return None

    def showing(node, role):
        """The showing descendants of node with that role, in reading order."""
        found = []

        def walk(n):
            for child in n:
                if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                if child.getRole() == role:
                    found.append(child.name)
                walk(child)

        walk(node)
        return found

    try:
        # The menu.
        window = until(lambda: (f := frame()) and f.name == MENU_CAPTION and f, 30)
        if not window:
            f = frame()
            fail("no frame named %r (%r)" % (MENU_CAPTION, f.name if f else None))
        else:
            if window.getRoleName() != "frame":
                fail("the window's role is %r" % window.getRoleName())
            options = showing(window, pyatspi.ROLE_RADIO_BUTTON)
            if options != menu_options:
                fail("the menu's options read %r" % options)
            buttons = showing(window, pyatspi.ROLE_PUSH_BUTTON)
            if buttons != ["Vai", "Esci"]:
                fail("the menu's buttons read %r" % buttons)

        # The loan window, once it shows the result.
        def loan_shown():
            f = frame()
            if f and f.name == LOAN_CAPTION and LOAN_DATA[1] in showing(f, pyatspi.ROLE_LABEL):
                return f
            return None

        window = until(loan_shown, 30)
        if not window:
            f = frame()
            fail(
                "no frame %r showing %r: %r"
                % (LOAN_CAPTION, LOAN_DATA[1], showing(f, pyatspi.ROLE_LABEL) if f else None)
            )
        else:
            labels = [name.rstrip() for name in showing(window, pyatspi.ROLE_LABEL)]
            start = labels.index(LOAN_DATA[0]) if LOAN_DATA[0] in labels else -1
            if labels[start : start + len(LOAN_DATA)] != LOAN_DATA:
                fail("the loan window reads %r" % labels)
            captions = [name for name in labels if name.endswith("=")]
            if captions:
                fail("row captions read on their own too: %r" % captions)
            pump(0.5)
            if ("frame", LOAN_CAPTION) not in heard:
                fail("the frame's new name was not announced: %r" % heard)
            if ("label", LOAN_DATA[1]) not in heard:
                fail("the result's new name was not announced: %r" % heard)
            if ("notification", LOAN_DATA[1]) not in shown:
                fail("the result was not shown as a notification: %r" % [s for s in shown if s[0] != "label"])

        # The cash-flow window: its chart described while it is open (where
        # the chart module is built), its figures told as a notification.
        def described(name):
            found = []

            def walk(n):
                for child in n:
                    if child is None:
                        continue
                    if child.name == name:
                        found.append(child.description)
                    walk(child)

            app = application()
            if app:
                walk(app)
            return found

        profile = until(lambda: PROFILE_DESCRIPTION in described(PROFILE_NAME) or None, 10)
        if not profile and described(PROFILE_NAME):
            fail("the NPV profile reads %r" % described(PROFILE_NAME))

        if not until(lambda: ("notification", FLOWS_ANNOUNCED) in shown, 30):
            fail("the cash flows' figures were not told: %r" % [s for s in shown if s[0] == "notification"])

        try:
            rc = program.wait(timeout=60)
        except subprocess.TimeoutExpired:
            program.kill()
            rc = "timeout"
        if rc != 0:
            fail("velmora --script ended with %s: %s" % (rc, program.stderr.read()[-500:]))
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    if failures:
        return 1
    print("ok: frame, menu options, loan window rows and the cash flows' figures as a screen reader reads them")
    return 0


def main():
    if len(sys.argv) != 3:
        print("usage: check_accessibility.py VELMORA VELMORA_REPLAY", file=sys.stderr)
        return 2
    velmora = os.path.abspath(sys.argv[1])
    replay = os.path.abspath(sys.argv[2])
    if os.environ.get("VELMORA_A11Y_SESSION") == "1":
        return main_in_session(velmora, menu_options(replay))
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        print("skipped: python3-pyatspi is not installed")
        return SKIP
    for tool in ("dbus-run-session", "Xvfb"):
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            return SKIP
    # A private session bus, so the accessibility bus is this test's own.
    env = dict(os.environ, VELMORA_A11Y_SESSION="1")
    return subprocess.call(
        ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), velmora, replay], env=env
    )


if __name__ == "__main__":
    sys.exit(main())
