"""What a screen reader hears: starts the real program (on a fresh database
with a county chosen, in a home of its own) with the accessibility bus,
opens every panel with its toolbar key, and reads the program's AT-SPI tree
with pyatspi, as Orca does. Prints the named controls as JSON lines and
fails when a button or table of any panel has no name, a table a column
header without one, a field no label, a drop-down no name of its own (not
the entry it shows), when a control nobody sees is reported as showing, or
when a save is not heard.
Run inside dbus-run-session and an X server (xvfb-run).
Usage: atspi_tree.py KELMIR_NEWDB KELMIR"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

newdb, program = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="kelmir-atspi-")
home = os.path.join(work, "home")
os.makedirs(home)
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
           XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_RUNTIME_DIR=work, QT_QPA_PLATFORM="xcb",
           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", LC_ALL="C.UTF-8")
database = os.path.join(work, "datacore.vdf")
env["KELMIR_DATABASE"] = database  # this file, whatever the machine's configuration names
# On a loaded machine the X server may still be starting: wait until it
# answers before anything connects to it.
for _ in range(100):
    if subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True).returncode == 0:
        break
    time.sleep(0.1)
bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
time.sleep(1)

import pyatspi  # noqa: E402  (the bus must be up first)

subprocess.run([newdb, database], check=True, env=env)
db = sqlite3.connect(database)
db.execute("INSERT INTO at_settings (megye_kod, cel) VALUES (6, 'cel@example.hu')")
db.commit()
db.close()

ROLES = {"push button", "toggle button", "check box", "text", "password text", "combo box", "table", "tree table",
         "list"}


def application():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Kelmir":
                return app
        time.sleep(0.1)
    raise SystemExit("the program never appeared on the accessibility bus")


def controls(node, panel, found):
    try:
        role = node.getRoleName()
        name = node.name or ""
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # a node that went away meanwhile
        return
    if role in ROLES and showing:
        labels = []
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                labels += [relation.getTarget(t).name for t in range(relation.getNTargets())]
        control = {"panel": panel, "role": role, "name": name, "label": " ".join(labels),
                   "description": node.description or ""}
        if role in ("table", "tree table"):
            table = node.queryTable()
            control["columns"] = [table.getColumnDescription(c) or "" for c in range(table.nColumns)]
        found.append(control)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            controls(child, panel, found)


def focused(node):
    """The name of the control that has the keyboard's focus."""
    try:
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node.name
    except Exception:
        return None
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        name = focused(child) if child is not None else None
        if name is not None:
            return name
    return None


def tab_to(app, name):
    """Tabs to the control of that name, as a keyboard user does."""
    for _ in range(8):
        if focused(app) == name:
            return
        key("Tab")
    raise SystemExit("Tab never reached " + name)


def key(sequence):
    subprocess.run(["xdotool", "key", "--delay", "80"] + sequence.split(), env=env, check=True)
    time.sleep(0.8)


def started():
    """The program, started afresh, its window focused, and its node on the bus."""
    process = subprocess.Popen([program], cwd=work, env=env)
    app = application()
    time.sleep(1)
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kelmir - Daventor"],
                            capture_output=True, text=True, env=env).stdout.split()
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=env)
    return process, app


found = []
# The bare window, then each panel opened by its keys in a program of its own.
for keys, panel in [(None, "toolbar"), ("ctrl+b", "settings"), ("ctrl+l", "locations"),
                    ("ctrl+n", "new month"), ("ctrl+o", "open month"), ("ctrl+e", "export"),
                    ("ctrl+n", "appointments"), ("ctrl+t", "year overview")]:
    kelmir, app = started()
    try:
        if keys:
            key(keys)
        if panel == "appointments":
            tab_to(app, "Tovább")
            key("Return")
        controls(app, panel, found)
    finally:
        kelmir.terminate()
        kelmir.wait()

# A location saved by keyboard: what the status line says is heard.
heard = []


def listen(event):
    if event.source is not None and event.type.startswith("object:property-change:accessible-name"):
        heard.append(event.source.name or "")


from gi.repository import GLib  # noqa: E402

pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name")
kelmir, app = started()
try:
    context = GLib.MainContext.default()
    for sequence in ["ctrl+l", "Tab", "space", "6 7 2 0 Return", "F o Return", "A u l a Return", "Return"]:
        key(sequence)
        while context.iteration(False):
            pass
    deadline = time.time() + 3
    while time.time() < deadline and not any(h.startswith("Rögzítve: ") for h in heard):
        context.iteration(False)
        time.sleep(0.05)
finally:
    kelmir.terminate()
    kelmir.wait()
    pyatspi.Registry.deregisterEventListener(listen, "object:property-change:accessible-name")
bus.terminate()

for control in found:
    print(json.dumps(control, ensure_ascii=False))
# A button says its name; a field or drop-down its own name or its label
# (a drop-down's name is the entry it shows, its label says what it is).
nameless = [c for c in found if not c["name"].strip()
            or (c["role"] in ("combo box", "text", "password text") and not (c["label"] or c["description"]))
            or not all(column.strip() for column in c.get("columns", []))]
# A drop-down's name is its own: the year and the month beside it are told apart.
drop_downs = {c["name"] for c in found if c["panel"] == "new month" and c["role"] == "combo box"}
# What lies below the settings panel's edge is not there for a reader either.
unseen = [c for c in found if c["name"] in ("SMTP hitelesítés", "Felhasználó:", "Jelszó:",
                                            "Kimenő levelek kiszolgálója (SMTP):")]
tables = {c["name"]: c["columns"] for c in found if "columns" in c}
panels = {c["panel"] for c in found}
said = [h for h in heard if h.startswith("Rögzítve: ")]
print("HEARD: " + json.dumps(said, ensure_ascii=False))
print("TABLES: " + json.dumps(tables, ensure_ascii=False))
failures = []
if nameless:
    failures.append("NAMELESS: " + json.dumps(nameless, ensure_ascii=False))
if drop_downs != {"Év", "Hónap", "Forrás hónap"}:
    failures.append("DROP-DOWNS: " + json.dumps(sorted(drop_downs), ensure_ascii=False))
if unseen:
    failures.append("SHOWING, BUT NOBODY SEES THEM: " + json.dumps(unseen, ensure_ascii=False))
if tables.get("Helyszinek") != ["IrSz", "Település", "Cím", "Helyszin"] or not any(
        columns == ["Nap", "Kezdés", "Befejezés", "IrSz", "Település", "Cím", "Helyszín"]
        for columns in tables.values()):
    failures.append("TABLES: " + json.dumps(tables, ensure_ascii=False))
# The year overview's months are heard by their names, not their numerals.
if not any(columns[:4] == ["Település", "Intézmény", "Január", "Február"] and columns[-1] == "Cím"
           for columns in tables.values()):
    failures.append("YEAR TABLE: " + json.dumps(tables, ensure_ascii=False))
if said != ["Rögzítve: 6720 Szeged, Fo - Aula"]:
    failures.append("HEARD: " + json.dumps(heard, ensure_ascii=False))
if len(panels) < 8:
    failures.append("PANELS: " + ", ".join(sorted(panels)))
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
