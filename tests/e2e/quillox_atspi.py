"""Drives a running Quillox from outside, through the accessibility tree.

Everything here goes through AT-SPI: the tree of windows and controls that
the program publishes, the actions of its buttons and menu items, the table
interface of its lists, and the keyboard and mouse events that the AT-SPI
registry synthesises. Nothing reaches into the program itself.

Every wait is bounded: `wait_for` polls a condition until a deadline and
fails with what it was waiting for.
"""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

# How long any one thing may take to show. Generous: CI runs the suite next
# to other tests on two cores.
TIMEOUT = float(os.environ.get("QUILLOX_E2E_TIMEOUT", "30"))
# The locale Quillox runs in: C.UTF-8, or the users' zh_CN.UTF-8.
LOCALE = os.environ.get("QUILLOX_E2E_LOCALE", "C.UTF-8")
POLL_INTERVAL = 0.05

MAIN_TITLE = "Quillox  V 1.0版  Tamsor 设计"
RENAME_TITLE = "文件批量改名"
ABOUT_TITLE = "关于此软件"


# Key symbols and modifier masks of the X keyboard.
class Key:
    TAB = 0xFF09
    RETURN = 0xFF0D
    ESCAPE = 0xFF1B
    HOME = 0xFF50
    LEFT = 0xFF51
    UP = 0xFF52
    RIGHT = 0xFF53
    DOWN = 0xFF54
    END = 0xFF57
    MENU = 0xFF67
    SPACE = 0x20
    BACKSPACE = 0xFF08
    DELETE = 0xFFFF


class Mod:
    SHIFT = 1 << 0
    CONTROL = 1 << 2
    ALT = 1 << 3


# Calls into the program answer quickly; an action that opens a modal window
# answers only once that window has closed, so actions don't wait for their
# answer (see `press`).
Atspi.set_timeout(10000, 10000)
_ACTION_REPLY_MS = 300


class WaitTimeout(AssertionError):
    pass


# Menus that pop up (the drop-down menus and the list's context menu) are
# windows of their own that the program's tree does not list; they are known
# by the event that tells that they show.
_popups = []


def _on_showing(event):
    try:
        if event.detail1 and event.source.getRole() in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU):
            _popups.append(event.source)
    except (GLib.GError, RuntimeError):
        pass


pyatspi.Registry.registerEventListener(_on_showing, "object:state-changed:showing")


def pump_events():
    """Hands the events that have come in to their listeners."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(condition, what, timeout=TIMEOUT):
    """Polls `condition` until it returns something true, and returns that.

    Errors of the accessibility bus while an object is rebuilt (a window
    that closes, a list that is refilled) count as "not yet".
    """
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        pump_events()
        try:
            value = condition()
            if value:
                return value
        except (GLib.GError, RuntimeError, LookupError, IndexError) as error:
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            # What the screen showed then, for whoever reads the failure.
            try:
                picture = screenshot(f"gave-up-{time.strftime('%H%M%S')}")
            except (OSError, subprocess.SubprocessError):
                picture = None
            if picture:
                detail += f"; the screen then: {picture}"
            raise WaitTimeout(f"gave up after {timeout:.0f} s waiting for {what}{detail}")
        # The program is driven from another process through the accessibility
        # bus, which offers no event for most of the states the tests wait for.
        time.sleep(POLL_INTERVAL)  # UNAVOIDABLE: poll interval of a bounded wait


# -- the tree ---------------------------------------------------------------

def is_showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def is_focused(acc):
    return acc.getState().contains(pyatspi.STATE_FOCUSED)


def is_gone(acc):
    """Whether a window has closed (hidden, or destroyed with its object)."""
    try:
        state = acc.getState()
    except (GLib.GError, RuntimeError):
        return True
    return state.contains(pyatspi.STATE_DEFUNCT) or not state.contains(pyatspi.STATE_SHOWING)


def is_active(acc):
    return acc.getState().contains(pyatspi.STATE_ACTIVE)


def wait_active(window):
    """Waits until `window` is the active window, the one that gets the keys."""
    wait_for(lambda: is_active(window), f"the window {window.name!r} to become active")
    return window


def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def descendants(acc, showing=True, into_lists=False):
    """The controls below `acc`, depth first; the cells of tables and the
    items of lists only when asked for."""
    for child in children(acc):
        if showing and not is_showing(child):
            continue
        yield child
        role = child.getRole()
        if not into_lists and role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE_TABLE):
            continue
        yield from descendants(child, showing, into_lists)


def matches(acc, role=None, name=None):
    if role is not None and acc.getRole() != role:
        return False
    if name is not None and acc.name != name:
        return False
    return True


def find_all(acc, role=None, name=None, **options):
    return [a for a in descendants(acc, **options) if matches(a, role, name)]


def find(acc, role=None, name=None, **options):
    for a in descendants(acc, **options):
        if matches(a, role, name):
            return a
    return None


def labelled_by(acc):
    """The names of the labels that the control names as its labels."""
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def action_names(acc):
    if "Action" not in pyatspi.listInterfaces(acc):
        return []
    action = acc.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def text_of(acc):
    return acc.queryText().getText(0, -1)


def text_state(acc):
    """The text of an editable field, its caret and its selections."""
    text = acc.queryText()
    selections = tuple(tuple(text.getSelection(i)) for i in range(text.getNSelections()))
    return text.getText(0, -1), text.caretOffset, selections


# -- lists ------------------------------------------------------------------

def table_rows(table):
    """The texts of every cell, row by row, through the table interface."""
    t = table.queryTable()

    def cell(r, c):
        acc = t.getAccessibleAt(r, c)
        if acc is None:  # the list is being refilled
            raise LookupError(f"no cell at {r}, {c}")
        return acc.name

    return [[cell(r, c) for c in range(t.nColumns)] for r in range(t.nRows)]


def table_headers(table):
    t = table.queryTable()
    return [t.getColumnDescription(c) for c in range(t.nColumns)]


def selected_rows(table):
    return sorted(table.queryTable().getSelectedRows())


def select_rows(table, rows):
    """Selects exactly `rows`, as an assistive tool selects table rows."""
    t = table.queryTable()
    for row in t.getSelectedRows():
        t.removeRowSelection(row)
    for row in rows:
        t.addRowSelection(row)
    wait_for(lambda: selected_rows(table) == sorted(rows), f"rows {rows} to be selected")


def list_items(acc):
    return [item.name for item in children(acc) if item.getRole() == pyatspi.ROLE_LIST_ITEM]


# -- acting -----------------------------------------------------------------

def press(acc, action="Press"):
    """Carries out one of the control's actions without waiting for its end.

    A command that shows a modal window answers the call only once that
    window has closed, so the call is let go after a short while; what the
    action did is then waited for as a condition.
    """
    names = action_names(acc)
    if action not in names:
        raise AssertionError(f"{acc.getRoleName()} {acc.name!r} has no action {action!r}, only {names}")
    index = names.index(action)
    iface = acc.queryAction()
    Atspi.set_timeout(_ACTION_REPLY_MS, _ACTION_REPLY_MS)
    try:
        iface.doAction(index)
    except GLib.GError as error:
        if "reply" not in str(error).lower():
            raise
    finally:
        Atspi.set_timeout(10000, 10000)


def focus(acc, what=None):
    """Gives `acc` the keyboard focus and waits until it has it."""
    if not is_focused(acc):
        acc.queryComponent().grabFocus()
    wait_for(lambda: is_focused(acc), what or f"{acc.getRoleName()} {acc.name!r} to take the focus")


def key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def chord(modifiers, keysym):
    """A key pressed while modifier keys are held down."""
    pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_LOCKMODIFIERS)
    try:
        key(keysym)
    finally:
        pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_UNLOCKMODIFIERS)


def type_text(field, text):
    """Types `text` into the focused `field` one character at a time,
    waiting for each to arrive (characters that the keyboard lacks are
    mapped onto a spare key for the moment, which must not race)."""
    for ch in text:
        before = text_state(field)
        pyatspi.Registry.generateKeyboardEvent(0, ch, pyatspi.KEY_STRING)
        wait_for(lambda: text_state(field) != before, f"{ch!r} to arrive in {field.name!r}")


def replace_text(field, text):
    """Selects everything in the field and types `text` over it."""
    focus(field)
    chord(Mod.CONTROL, ord("a"))
    wait_for(lambda: text_of(field) == "" or text_state(field)[2] == ((0, len(text_of(field))),),
             f"the text of {field.name!r} to be selected")
    type_text(field, text)


def screen_size():
    """Width and height of the X screen."""
    info = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, check=True, timeout=30).stdout
    fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return int(fields["Width"]), int(fields["Height"])


def extents(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def center(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def click(acc, button=1, double=False):
    x, y = center(acc)
    kind = f"b{button}{'d' if double else 'c'}"
    pyatspi.Registry.generateMouseEvent(x, y, kind)


def double_click_until(acc, condition, what, tries=3):
    """Double-clicks `acc` until `condition` holds. On a machine under heavy
    load the accessibility bus may deliver the two clicks of a double click
    too far apart for the program to take them as one: the double click is
    then made again, a few times at most."""
    for attempt in range(tries):
        click(acc, double=True)
        try:
            return wait_for(condition, what, timeout=TIMEOUT if attempt == tries - 1 else 10)
        except WaitTimeout:
            if attempt == tries - 1:
                raise


# -- pictures ---------------------------------------------------------------

def screenshot(name, acc=None, folder=None):
    """Saves the screen, or the part of it that `acc` covers, as name.png in
    QUILLOX_E2E_SHOTS (when set) or `folder`."""
    folder = folder or os.environ.get("QUILLOX_E2E_SHOTS")
    if not folder:
        return None
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"{name}.png")
    command = ["import", "-window", "root"]
    if acc is not None:
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        command += ["-crop", f"{box.width}x{box.height}+{max(0, box.x)}+{max(0, box.y)}", "+repage"]
    subprocess.run(command + [path], check=True, timeout=60,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


# -- the program ------------------------------------------------------------

class Quillox:
    """One Quillox, started in `folder` on this session's X server."""

    def __init__(self, folder, binary=None, environment=None):
        self.folder = folder
        self.binary = binary or os.environ.get("QUILLOX_BIN")
        if not self.binary:
            raise RuntimeError("QUILLOX_BIN names no program")
        self.environment = environment or {}
        self.process = None
        self.app = None
        self.log = None

    def start(self):
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            # The suite runs in C.UTF-8 and again in the users' locale.
            "LANG": LOCALE,
            "LC_ALL": LOCALE,
            "TZ": "Europe/Berlin",
            "QT_LOGGING_RULES": "qt.qpa.*=false;qt.accessibility.atspi=false",
        })
        env.update(self.environment)
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([self.binary], cwd=self.folder, env=env,
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        self.app = wait_for(self._find_app, "Quillox to appear on the accessibility bus")
        self.main = wait_for(lambda: self.window(MAIN_TITLE), "the main window to show")
        return self

    def _find_app(self):
        if self.process.poll() is not None:
            raise AssertionError(f"Quillox ended at start-up with status {self.process.returncode}: {self.output()}")
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                if app.get_process_id() == self.process.pid:
                    return app
            except GLib.GError:
                continue
        return None

    def output(self):
        if self.log is None:
            return ""
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def stop(self):
        """Ends the program: it has no way to quit on its own in a test."""
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)
        if self.log is not None:
            self.log.close()
            self.log = None

    def alive(self):
        return self.process is not None and self.process.poll() is None

    # Top-level windows that are on screen.
    def windows(self):
        return [w for w in children(self.app) if is_showing(w)]

    def window(self, name, role=None):
        for w in self.windows():
            if matches(w, role, name):
                return w
        return None

    def wait_window(self, name, role=None):
        return wait_for(lambda: self.window(name, role), f"the window {name!r} to show")

    def open_menu(self):
        """The drop-down or context menu that is open, if any."""
        pump_events()
        for menu in reversed(_popups):
            try:
                if is_showing(menu) and menu.getApplication() == self.app:
                    return menu
            except (GLib.GError, RuntimeError):
                continue
        return None

    def wait_menu(self):
        return wait_for(self.open_menu, "a menu to open")

    def alerts(self):
        return [w for w in self.windows() if w.getRole() == pyatspi.ROLE_ALERT]

    def wait_alert(self, title):
        return wait_for(lambda: next((w for w in self.alerts() if w.name == title), None),
                        f"the message box {title!r}")


def alert_text(alert):
    return " ".join(label.name for label in find_all(alert, pyatspi.ROLE_LABEL) if label.name)


def make_folder(files, parent=None):
    """A fixture folder. `files` maps names (a name ending in "/" makes a
    folder) to the file's size in bytes, or to (size, modification time in
    seconds since the epoch)."""
    root = tempfile.mkdtemp(prefix="quillox-e2e-", dir=parent)
    for name, spec in files.items():
        path = os.path.join(root, name)
        if name.endswith("/"):
            os.makedirs(path, exist_ok=True)
            continue
        size, mtime = spec if isinstance(spec, tuple) else (spec, None)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.truncate(size)
        if mtime is not None:
            os.utime(path, (mtime, mtime))
    return root


def menu_item(main, title_prefix, item_prefix):
    """An item of a drop-down menu of the menu bar, found while it is closed."""
    bar = find(main, pyatspi.ROLE_MENU_BAR)
    title = next(t for t in children(bar) if t.name.startswith(title_prefix))
    menu = next(children(title))
    return next(i for i in children(menu) if i.name.startswith(item_prefix))


def tool_button(main, caption):
    return find(find(main, pyatspi.ROLE_TOOL_BAR), pyatspi.ROLE_PUSH_BUTTON, caption)


def labelled_field(window, label, role=None):
    """The control that the label `label` names (the label beside it)."""
    for acc in descendants(window):
        if (role is None or acc.getRole() == role) and label in labelled_by(acc):
            return acc
    return None


def editable_text(control):
    """The text field itself: the control, or the field inside a combo box."""
    if control.getRole() == pyatspi.ROLE_COMBO_BOX:
        return find(control, pyatspi.ROLE_TEXT)
    return control


def files_in(folder):
    """The names of the files (not folders) in `folder`, sorted."""
    return sorted(e.name for e in os.scandir(folder) if e.is_file())


class QuilloxCase(unittest.TestCase):
    """A test with its own fixture folder and its own Quillox started in it.

    FILES is the fixture (see make_folder); each test gets a fresh copy and
    a fresh program, which is killed afterwards.
    """

    FILES = {}

    def setUp(self):
        self.folder = make_folder(self.FILES)
        self.addCleanup(remove_folder, self.folder)
        self.quillox = Quillox(self.folder)
        self.addCleanup(self.quillox.stop)
        self.quillox.start()
        self.main = self.quillox.main
        self.file_list = find(self.main, pyatspi.ROLE_TABLE, "文件列表")
        self.assertIsNotNone(self.file_list, "the main window shows no list named 文件列表")

    def shot(self, name, acc=None):
        return screenshot(name, acc)

    def names_shown(self):
        return [row[0] for row in table_rows(self.file_list)]

    def wait_names(self, names, what=None):
        """Waits until the main list shows exactly `names`, in this order."""
        wait_for(lambda: self.names_shown() == names,
                 what or f"the main list to show {names}")

    def answer(self, alert, button):
        """Presses a button of a message box and waits until it has closed."""
        press(find(alert, pyatspi.ROLE_PUSH_BUTTON, button))
        wait_for(lambda: is_gone(alert), f"the message box {alert.name!r} to close")


def remove_folder(root):
    shutil.rmtree(root, ignore_errors=True)
