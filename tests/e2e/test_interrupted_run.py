"""Runs cut short, in a real window: a termination request in the middle of
a paced run, a run killed outright and the recovery box at the next start,
and a termination request while no run is going on.

Every program here gets a state folder of its own (XDG_STATE_HOME), where
a run keeps its journal, and a fixture folder of files with contents of
their own, so that a file is known by its content wherever it ends up."""

import ctypes
import ctypes.util
import os
import select
import signal
import struct
import subprocess
import tempfile
import time
import unittest

import session

from quillox_atspi import (
    RENAME_TITLE, TIMEOUT, Quillox, alert_text, editable_text, files_in, find, is_gone, labelled_field,
    press, pyatspi, remove_folder, replace_text, screenshot, select_rows, table_rows, tool_button,
    wait_active, wait_for,
)

# A termination request ends the program within a second: the run stops
# after the step it is at (a pause of 100 ms at most), puts back what waits
# under a temporary name and removes its journal.
ENDS_WITHIN = 1.0

TEMPORARY_PREFIX = ".quillox-"
RECOVERY_TITLE = "恢复信息"
RECOVERY_DONE = " 上次的批量改名被中断了，现已处理完毕，每个文件都在可见的名字下。"


# -- the folders --------------------------------------------------------------

def make_files(names):
    """A fixture folder with a file for each name, each with a content of
    its own; returns the folder and {name: content}."""
    folder = tempfile.mkdtemp(prefix="quillox-e2e-")
    contents = {}
    for number, name in enumerate(names):
        content = f"file {number}: {name}\n".encode() * (number + 1)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
        contents[name] = content
    return folder, contents


def folder_contents(folder):
    """{name: content} of every file in `folder`, hidden ones included."""
    found = {}
    for entry in os.scandir(folder):
        if entry.is_file(follow_symlinks=False):
            with open(entry.path, "rb") as f:
                found[entry.name] = f.read()
    return found


def journals(state_home):
    """The run journals in the program's state folder under `state_home`."""
    folder = os.path.join(state_home, "quillox")
    if not os.path.isdir(folder):
        return []
    return sorted(n for n in os.listdir(folder) if n.startswith("run-") and n.endswith(".journal"))


def numbered_name(name, n):
    """"stem (n).ext", the name a file gets back when its old and its new
    name are both taken."""
    stem, dot, extension = name.rpartition(".")
    return f"{stem} ({n}).{extension}" if dot and stem else f"{name} ({n})"


# -- watching a folder ----------------------------------------------------------

_libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
_IN_MOVED_TO = 0x00000080
_IN_CLOEXEC = 0o2000000
_EVENT = struct.Struct("iIII")


class NamesArriving:
    """The names that files take in a folder (inotify), as they come: the
    test acts at once on a step of the run, without polling."""

    def __init__(self, folder):
        self.fd = _libc.inotify_init1(_IN_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        if _libc.inotify_add_watch(self.fd, os.fsencode(folder), _IN_MOVED_TO) < 0:
            error = ctypes.get_errno()
            os.close(self.fd)
            raise OSError(error, f"inotify_add_watch {folder}")

    def close(self):
        os.close(self.fd)

    def next_names(self, deadline):
        """The names that have arrived since the last call, waiting for one
        until `deadline` (time.monotonic()); [] when none came by then."""
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([self.fd], [], [], left)[0]:
            return []
        data = os.read(self.fd, 65536)
        names = []
        offset = 0
        while offset < len(data):
            _, _, _, length = _EVENT.unpack_from(data, offset)
            offset += _EVENT.size
            names.append(os.fsdecode(data[offset:offset + length].rstrip(b"\0")))
            offset += length
        return names


# -- the tests ------------------------------------------------------------------

class InterruptedRunTest(unittest.TestCase):

    def launch(self, folder, state_home):
        """Quillox started in `folder` with `state_home` as XDG_STATE_HOME."""
        program = Quillox(folder, environment={"XDG_STATE_HOME": state_home})
        self.addCleanup(program.stop)
        program.start()
        program.file_list = find(program.main, pyatspi.ROLE_TABLE, "文件列表")
        self.assertIsNotNone(program.file_list, "the main window shows no list named 文件列表")
        return program

    def fixture(self, names):
        """A fixture folder (see make_files) and an empty state home."""
        folder, contents = make_files(names)
        self.addCleanup(remove_folder, folder)
        state_home = tempfile.mkdtemp(prefix="quillox-e2e-state-")
        self.addCleanup(remove_folder, state_home)
        return folder, contents, state_home

    def names_shown(self, program):
        return [row[0] for row in table_rows(program.file_list)]

    def answer(self, alert, button):
        press(find(alert, pyatspi.ROLE_PUSH_BUTTON, button))
        wait_for(lambda: is_gone(alert), f"the message box {alert.name!r} to close")

    def open_rename_dialog(self, program, rows):
        select_rows(program.file_list, rows)
        press(tool_button(program.main, "改名"))
        dialog = wait_active(program.wait_window(RENAME_TITLE))
        return dialog, find(dialog, pyatspi.ROLE_TABLE, "改名预览")

    def set_base_and_start(self, dialog, preview, base, start, plan):
        """Types the base text and the start number and waits for the
        preview of `plan` [(old name, new name)]."""
        if base:
            replace_text(editable_text(labelled_field(dialog, "文件名", pyatspi.ROLE_COMBO_BOX)), base)
        replace_text(labelled_field(dialog, "开始于", pyatspi.ROLE_TEXT), start)
        expected = [[old, "-->>", new] for old, new in plan]
        wait_for(lambda: [row[:3] for row in table_rows(preview)] == expected, f"the preview {plan}")

    def apply(self, program, dialog):
        """Apply, and the confirmation box that it brings."""
        press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "  应用"))
        return wait_active(program.wait_alert("操作信息"))

    def wait_end(self, program, what):
        """Waits, within ENDS_WITHIN, for the program to end, and returns
        its exit status."""
        try:
            return program.process.wait(ENDS_WITHIN)
        except subprocess.TimeoutExpired:
            self.fail(f"Quillox still ran {ENDS_WITHIN} s after {what}: {program.output()}")

    def assert_each_file_once(self, folder, contents, plan, allowed=lambda old, new, name: False):
        """Every file of `contents` is in `folder` once, under a visible name
        that is its old or its new name (or one that `allowed` accepts), and
        nothing else is there. Returns {old name: name now}."""
        now = folder_contents(folder)
        self.assertEqual([n for n in now if n.startswith(TEMPORARY_PREFIX)], [],
                         "a file stayed under a temporary name")
        self.assertEqual(sorted(now.values()), sorted(contents.values()),
                         f"the files are not each there once, and alone: {sorted(now)}")
        where = {content: name for name, content in now.items()}
        new_names = dict(plan)
        placed = {}
        for old, content in contents.items():
            name = where[content]
            new = new_names.get(old)
            self.assertTrue(name in (old, new) or allowed(old, new, name),
                            f"{old} (to become {new}) is now {name}")
            placed[old] = name
        return placed

    def test_termination_request_stops_a_run_cleanly(self):
        # A chain, f1→f2 … f8→f9: each new name is the next file's old name,
        # and the run moves the whole chain from its free end backwards in
        # the first entry's turn. Separate names, g1→h1 … g8→h8: each file
        # moves in its own turn, so a run that went on after the request
        # would show.
        batches = {
            "chain": ("f", "2", [(f"f{n}.txt", f"f{n + 1}.txt") for n in range(1, 9)]),
            "separate names": ("h", "1", [(f"g{n}.txt", f"h{n}.txt") for n in range(1, 9)]),
        }
        for batch, number in (("chain", signal.SIGTERM), ("chain", signal.SIGINT), ("chain", signal.SIGHUP),
                              ("separate names", signal.SIGTERM)):
            with self.subTest(batch=batch, signal=number.name):
                base, start, plan = batches[batch]
                names = [old for old, _ in plan]
                folder, contents, state_home = self.fixture(names)
                program = self.launch(folder, state_home)
                self.assertEqual(self.names_shown(program), names)
                dialog, preview = self.open_rename_dialog(program, list(range(len(names))))
                self.set_base_and_start(dialog, preview, base, start, plan)
                self.answer(self.apply(program, dialog), "是(Y)")

                # A few rows into the run (each row takes about 200 ms), and
                # its journal where XDG_STATE_HOME says.
                wait_for(lambda: len(table_rows(preview)) >= 3 and journals(state_home),
                         "the run to show three rows and keep a journal")
                self.assertIsNone(program.window("完成信息"), "the run was over before the request")
                before = folder_contents(folder)
                program.process.send_signal(number)
                status = self.wait_end(program, number.name)
                self.assertEqual(status, 0, program.output())

                placed = self.assert_each_file_once(folder, contents, plan)
                self.assertEqual(journals(state_home), [], "the journal stayed after the run stopped")
                # What had its new name keeps it, and the run went no further
                # than the entry it was at (which may have just ended).
                renamed_before = {old for old, new in plan if before.get(new) == contents[old]}
                renamed_after = {old for old, new in plan if placed[old] == new}
                self.assertTrue(renamed_before, f"nothing was renamed three rows into the run: {sorted(before)}")
                self.assertLessEqual(renamed_before, renamed_after, "a file lost its new name when the run stopped")
                self.assertLessEqual(len(renamed_after - renamed_before), 1,
                                     f"the run went on after the request: {sorted(renamed_after - renamed_before)}")

    def test_display_lost_mid_run_finishes_the_run(self):
        # Quillox on an X server of its own, which goes away three rows into
        # a run, as when a remote session drops: Qt ends the program at once
        # (exit status 1), and the run is finished on the way out.
        plan = [(f"g{n}.txt", f"h{n}.txt") for n in range(1, 9)]
        names = [old for old, _ in plan]
        folder, contents, state_home = self.fixture(names)
        log = open(os.devnull, "wb")
        self.addCleanup(log.close)
        server, display = session.start_x_server("1024x768x24", log)
        self.addCleanup(session.stop, server)
        # Qt calls exit() from within its event handling, so nothing of Qt
        # is torn down and whatever it still holds (its fonts among it) would
        # count as a leak in a sanitizer build; the leak check is left out
        # for this one ending.
        sanitizer = os.environ.get("ASAN_OPTIONS", "")
        environment = {"XDG_STATE_HOME": state_home, "DISPLAY": f":{display}",
                       "ASAN_OPTIONS": f"{sanitizer}:detect_leaks=0" if sanitizer else "detect_leaks=0"}
        program = Quillox(folder, environment=environment)
        self.addCleanup(program.stop)
        program.start()
        program.file_list = find(program.main, pyatspi.ROLE_TABLE, "文件列表")
        dialog, preview = self.open_rename_dialog(program, list(range(len(names))))
        # Keys typed go to the suite's own display; the texts are set through
        # the accessibility tree instead.
        editable_text(labelled_field(dialog, "文件名", pyatspi.ROLE_COMBO_BOX)).queryEditableText().setTextContents("h")
        labelled_field(dialog, "开始于", pyatspi.ROLE_TEXT).queryEditableText().setTextContents("1")
        expected = [[old, "-->>", new] for old, new in plan]
        wait_for(lambda: [row[:3] for row in table_rows(preview)] == expected, f"the preview {plan}")
        self.answer(self.apply(program, dialog), "是(Y)")
        wait_for(lambda: len(table_rows(preview)) >= 3 and journals(state_home),
                 "the run to show three rows and keep a journal")

        session.stop(server)
        status = self.wait_end(program, "the loss of its display")
        self.assertEqual(status, 1, program.output())
        self.assert_each_file_once(folder, contents, plan)
        self.assertEqual(journals(state_home), [], "the journal stayed after the display went")

    def test_killed_run_is_finished_at_the_next_start(self):
        # 3→1, 1→2, 2→3 and 5→4, 6→5, 4→6: two cycles of three files. In
        # each, the first file waits under a temporary name while the other
        # two move (6→5, then 4→6), then takes its new name. The program is
        # killed when the second cycle's file has gone under its temporary
        # name and 0, 1 or 2 of the others have moved: its old name is free
        # then, or its old and new names are both taken, or only its new
        # name is free.
        names = [f"{n}.txt" for n in range(1, 7)]
        order = ["3.txt", "1.txt", "2.txt", "5.txt", "6.txt", "4.txt"]
        plan = [(old, f"{k + 1}.txt") for k, old in enumerate(order)]
        for moves in (0, 1, 2):
            with self.subTest(moved_after_parking=moves):
                self.kill_and_recover(names, plan, moves)

    def kill_and_recover(self, names, plan, moves):
        folder, contents, state_home = self.fixture(names)
        program = self.launch(folder, state_home)
        dialog, preview = self.open_rename_dialog(program, list(range(len(names))))
        up = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "上移")
        down = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "下移")
        for row, button, presses in ((2, up, 2), (3, down, 2)):
            select_rows(preview, [row])
            for _ in range(presses):
                rows_before = table_rows(preview)
                press(button)
                wait_for(lambda: table_rows(preview) != rows_before, f"{button.name} to move a row")
        self.set_base_and_start(dialog, preview, "", "1", plan)

        # The kill follows the arrival of the name at once, and the run
        # writes its journal to the disk before each step, so the kill lands
        # before the next step. Where it lands later all the same, what is
        # expected below follows from the folder as the kill left it.
        confirm = self.apply(program, dialog)
        arriving = NamesArriving(folder)
        self.addCleanup(arriving.close)
        press(find(confirm, pyatspi.ROLE_PUSH_BUTTON, "是(Y)"))
        seen = []
        deadline = time.monotonic() + TIMEOUT

        def killing_point():
            parked = [k for k, n in enumerate(seen) if n.startswith(TEMPORARY_PREFIX)]
            return len(parked) >= 2 and len(seen) - 1 - parked[1] >= moves

        while not killing_point():
            arrived = arriving.next_names(deadline)
            if not arrived:
                self.fail(f"the run did not come to the second cycle's moves: names taken {seen}")
            seen += arrived
        program.process.kill()
        program.process.wait(TIMEOUT)
        left = folder_contents(folder)
        self.assertEqual(len(journals(state_home)), 1, "the killed run left no journal")

        # What the next start has to do: the file under a temporary name
        # back to its old name, else its new name, else "stem (n).ext".
        where = {content: name for name, content in left.items()}
        taken = {name for name in left if not name.startswith(TEMPORARY_PREFIX)}
        lines = []
        expected_names = {}
        for old, new in plan:
            name = where[contents[old]]
            if name.startswith(TEMPORARY_PREFIX):
                name = next(n for n in [old, new] + [numbered_name(old, i) for i in range(1, 100)]
                            if n not in taken)
                taken.add(name)
            expected_names[old] = name
            state = "已改名" if name == new else "没有改名" if name == old else f"没有改名，文件现名为 {name}"
            lines.append(f"\n  {old} → {new}：{state}")
        self.assertEqual([expected_names[old] for old, _ in plan[:3]], [new for _, new in plan[:3]],
                         f"the first cycle was not done when the second began: {sorted(left)}")

        program = self.launch(folder, state_home)
        alert = wait_active(program.wait_alert(RECOVERY_TITLE))
        screenshot(f"recovery-{moves}", alert)
        self.assertEqual(alert_text(alert),
                         f"{RECOVERY_DONE}\n\n文件夹 {os.path.realpath(folder)}：" + "".join(lines))
        # The folder was finished before the main window listed it.
        self.assertEqual(sorted(self.names_shown(program)), sorted(expected_names.values()))
        self.answer(alert, "确定")
        wait_active(program.main)

        placed = self.assert_each_file_once(folder, contents, plan,
                                            lambda old, new, name: name == numbered_name(old, 1))
        self.assertEqual(placed, expected_names)
        self.assertEqual(sorted(self.names_shown(program)), files_in(folder))
        self.assertEqual(journals(state_home), [], "the journal stayed after the recovery")

    def test_termination_request_without_a_run_ends_the_program(self):
        # The rename dialog open, and its confirmation box open over it: no
        # run yet, and none may start when the box goes with the program.
        names = ["a.txt", "b.txt", "c.txt"]
        plan = [("a.txt", "x1.txt"), ("b.txt", "x2.txt"), ("c.txt", "x3.txt")]
        for situation, number in (("main window", signal.SIGTERM), ("main window", signal.SIGINT),
                                  ("main window", signal.SIGHUP), ("rename dialog", signal.SIGTERM),
                                  ("confirmation box", signal.SIGTERM)):
            with self.subTest(situation=situation, signal=number.name):
                folder, contents, state_home = self.fixture(names)
                program = self.launch(folder, state_home)
                self.assertEqual(self.names_shown(program), names)
                if situation != "main window":
                    dialog, preview = self.open_rename_dialog(program, [0, 1, 2])
                    self.set_base_and_start(dialog, preview, "x", "1", plan)
                if situation == "confirmation box":
                    self.apply(program, dialog)
                program.process.send_signal(number)
                status = self.wait_end(program, number.name)
                self.assertEqual(status, 0, program.output())
                self.assertEqual(folder_contents(folder), contents)
                self.assertEqual(journals(state_home), [])


if __name__ == "__main__":
    unittest.main()
