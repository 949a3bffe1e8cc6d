"""Every control found and named through the accessibility tree, and the
program used from the keyboard alone: accelerators, Tab order, the
context-menu key, a whole batch rename without the mouse."""

import os
import unittest

from quillox_atspi import (
    ABOUT_TITLE, RENAME_TITLE, Key, Mod, QuilloxCase, action_names, chord, children, click,
    descendants, editable_text, files_in, find, is_focused, is_gone, is_showing, key, labelled_by,
    press, pyatspi, select_rows, selected_rows, table_rows, tool_button, menu_item, type_text,
    wait_active, wait_for,
)

# Roles of the things a person works: each needs a name of its own or a
# label that names it.
CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_TOOL_BAR,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_SLIDER,
}
PRESSABLE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_MENU_ITEM}


def what_it_is(acc):
    """How a person would tell the control: a combo box by the label beside
    it or its description (its name is its current text), anything else by
    its name or its label."""
    labels = labelled_by(acc)
    if acc.getRole() == pyatspi.ROLE_COMBO_BOX:
        return (labels[0] if labels else "") or acc.description or acc.name
    return acc.name or (labels[0] if labels else "")


def focused_control(window):
    for acc in descendants(window):
        if acc.getRole() in CONTROLS and is_focused(acc):
            # A combo box's own text field counts as the combo box.
            parent = acc.parent
            if parent is not None and parent.getRole() == pyatspi.ROLE_COMBO_BOX:
                return parent
            return acc
    return None


def tab_cycle(window, steps, backwards=False):
    """What has the focus after each of `steps` presses of Tab."""
    seen = []
    for _ in range(steps):
        before = focused_control(window)
        if backwards:
            chord(Mod.SHIFT, Key.TAB)
        else:
            key(Key.TAB)
        now = wait_for(lambda: (lambda c: c if c is not None and c != before else None)(focused_control(window)),
                       "Tab to move the focus on")
        seen.append(what_it_is(now))
    return seen


class AccessibilityTest(QuilloxCase):
    FILES = {"a.txt": 1, "b.txt": 2, "c.jpg": 3, "d.txt": 4, "sub/": None}

    def problems_in(self, window):
        """Controls of `window` that have no name, or lack what they are for."""
        problems = []
        for acc in descendants(window):
            role = acc.getRole()
            if role not in CONTROLS:
                continue
            label = f"{acc.getRoleName()} in {window.name!r}"
            if not what_it_is(acc):
                problems.append(f"{label} has no name and no label")
            if role in PRESSABLE and not {"Press", "ShowMenu"} & set(action_names(acc)):
                problems.append(f"{label} {acc.name!r} cannot be pressed: {action_names(acc)}")
            if role == pyatspi.ROLE_TABLE:
                table = acc.queryTable()
                headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
                if not all(headers):
                    problems.append(f"{label} {acc.name!r} has columns without a header: {headers}")
            if role == pyatspi.ROLE_LIST and not any(c.getRole() == pyatspi.ROLE_LIST_ITEM for c in children(acc)):
                problems.append(f"{label} {acc.name!r} exposes no items")
        return problems

    def test_every_control_is_named_and_usable(self):
        problems = self.problems_in(self.main)
        t = self.file_list.queryTable()
        self.assertEqual((t.nRows, t.nColumns), (4, 4))
        self.assertEqual(t.getAccessibleAt(2, 0).name, "c.jpg")

        # The rename dialog.
        select_rows(self.file_list, [0, 1])
        press(tool_button(self.main, "改名"))
        dialog = wait_active(self.quillox.wait_window(RENAME_TITLE))
        problems += self.problems_in(dialog)
        base = find(dialog, pyatspi.ROLE_COMBO_BOX)
        self.assertIn("文件名", labelled_by(base))
        self.assertEqual(editable_text(base).name, "文件名")
        start = find(dialog, pyatspi.ROLE_TEXT, "开始于")
        self.assertIsNotNone(start, "no text field is named 开始于")
        self.assertIn("开始于", labelled_by(start))
        preview = find(dialog, pyatspi.ROLE_TABLE, "改名预览")
        self.assertEqual(table_rows(preview), [["a.txt", "-->>", "0.txt"], ["b.txt", "-->>", "1.txt"]])
        press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "  退出"))
        wait_for(lambda: is_gone(dialog), "the rename dialog to close")

        # A message box, the about box and the context menu.
        select_rows(self.file_list, [])
        press(menu_item(self.main, "操作", "批量改名"))
        alert = wait_active(self.quillox.wait_alert("相关信息"))
        problems += self.problems_in(alert)
        self.answer(alert, "确定")
        press(menu_item(self.main, "帮助", "关于"))
        about = wait_active(self.quillox.wait_window(ABOUT_TITLE))
        problems += self.problems_in(about)
        self.assertEqual(find(about, pyatspi.ROLE_TEXT).name, "我的邮箱")
        key(Key.RETURN)
        wait_for(lambda: is_gone(about), "the about box to close")
        click(self.file_list.queryTable().getAccessibleAt(0, 0), button=3)
        menu = self.quillox.wait_menu()
        problems += self.problems_in(menu)
        self.assertEqual([i.name for i in children(menu)], ["批量改名(Z)"])
        key(Key.ESCAPE)
        wait_for(lambda: is_gone(menu), "the context menu to close")

        self.assertEqual(problems, [])

    def test_tab_order(self):
        filter_field = editable_text(find(self.main, pyatspi.ROLE_COMBO_BOX, "*.*"))
        filter_field.queryComponent().grabFocus()
        wait_for(lambda: focused_control(self.main) is not None, "the filter field to take the focus")
        self.assertEqual(tab_cycle(self.main, 5), ["刷新", "文件列表", "驱动器", "文件夹", "过滤格式"])
        self.assertEqual(tab_cycle(self.main, 2, backwards=True), ["文件夹", "驱动器"])

        select_rows(self.file_list, [0, 1])
        press(tool_button(self.main, "改名"))
        dialog = wait_active(self.quillox.wait_window(RENAME_TITLE))
        self.assertEqual(what_it_is(wait_for(lambda: focused_control(dialog), "the dialog's first field")), "文件名")
        # The spin control's arrows are not a stop.
        self.assertEqual(tab_cycle(dialog, 7),
                         ["开始于", "改名预览", "上移", "下移", "  应用", "  退出", "文件名"])

    def test_batch_rename_with_the_keyboard_alone(self):
        # Into the list and over three rows.
        filter_field = editable_text(find(self.main, pyatspi.ROLE_COMBO_BOX, "*.*"))
        filter_field.queryComponent().grabFocus()
        wait_for(lambda: focused_control(self.main) is not None, "the filter field to take the focus")
        key(Key.TAB)
        key(Key.TAB)
        wait_for(lambda: is_focused(self.file_list), "Tab to reach the file list")
        # End and Home go to the last and the first row.
        key(Key.END)
        wait_for(lambda: selected_rows(self.file_list) == [3], "End to select the last row")
        key(Key.HOME)
        wait_for(lambda: selected_rows(self.file_list) == [0], "Home to select the first row")
        chord(Mod.SHIFT, Key.DOWN)
        chord(Mod.SHIFT, Key.DOWN)
        wait_for(lambda: selected_rows(self.file_list) == [0, 1, 2], "Shift+Down to extend the selection")

        # The context-menu key, then the item's accelerator.
        key(Key.MENU)
        menu = self.quillox.wait_menu()
        self.assertEqual([i.name for i in children(menu)], ["批量改名(Z)"])
        key(ord("z"))
        dialog = wait_active(self.quillox.wait_window(RENAME_TITLE))
        preview = find(dialog, pyatspi.ROLE_TABLE, "改名预览")

        # Base text typed, start number stepped with the arrow keys.
        base = editable_text(find(dialog, pyatspi.ROLE_COMBO_BOX))
        wait_for(lambda: is_focused(base), "the base text to have the focus")
        type_text(base, "doc-")
        key(Key.TAB)
        start = find(dialog, pyatspi.ROLE_TEXT, "开始于")
        wait_for(lambda: is_focused(start), "Tab to reach the start number")
        key(Key.UP)
        key(Key.UP)
        wait_for(lambda: table_rows(preview) == [["a.txt", "-->>", "doc-2.txt"], ["b.txt", "-->>", "doc-3.txt"],
                                                 ["c.jpg", "-->>", "doc-4.jpg"]],
                 "the preview of doc-2, doc-3, doc-4")

        # The second name up with Space on the up button.
        key(Key.TAB)
        wait_for(lambda: is_focused(preview), "Tab to reach the preview")
        key(Key.END)
        key(Key.UP)
        wait_for(lambda: selected_rows(preview) == [1], "the second row to be selected")
        key(Key.TAB)
        up = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "上移")
        wait_for(lambda: is_focused(up), "Tab to reach the up button")
        key(Key.SPACE)
        wait_for(lambda: [r[0] for r in table_rows(preview)] == ["b.txt", "a.txt", "c.jpg"],
                 "b.txt to move to the top")
        self.assertEqual([r[2] for r in table_rows(preview)], ["doc-2.txt", "doc-3.txt", "doc-4.jpg"])

        # Apply, Yes, the completion box: Tab, Space, Enter, Enter. The up
        # button hid itself at the top, so Tab goes from the list to down.
        wait_for(lambda: is_focused(preview), "the moved row to keep the focus")
        key(Key.TAB)
        key(Key.TAB)
        apply = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "  应用")
        wait_for(lambda: is_focused(apply), "Tab to reach 应用")
        key(Key.SPACE)
        confirm = wait_active(self.quillox.wait_alert("操作信息"))
        key(Key.RETURN)
        done = wait_active(self.quillox.wait_alert("完成信息"))
        key(Key.RETURN)
        wait_for(lambda: is_gone(done) and is_gone(dialog), "the dialog to close after the run")
        self.assertTrue(is_gone(confirm))
        self.wait_names(["d.txt", "doc-2.txt", "doc-3.txt", "doc-4.jpg"])
        self.assertEqual(files_in(self.folder), ["d.txt", "doc-2.txt", "doc-3.txt", "doc-4.jpg"])
        # doc-2 is the old b.txt (two bytes), doc-3 the old a.txt.
        self.assertEqual(os.path.getsize(os.path.join(self.folder, "doc-2.txt")), 2)
        self.assertEqual(selected_rows(self.file_list), [])

    def test_menu_accelerators(self):
        chord(Mod.ALT, ord("z"))
        menu = self.quillox.wait_menu()
        self.assertEqual([i.name for i in children(menu)], ["关于(Z)"])
        key(ord("z"))
        about = wait_active(self.quillox.wait_window(ABOUT_TITLE))
        key(Key.RETURN)
        wait_for(lambda: is_gone(about), "Enter to close the about box")

        wait_active(self.main)
        select_rows(self.file_list, [1, 3])
        chord(Mod.ALT, ord("y"))
        self.quillox.wait_menu()
        key(ord("z"))
        dialog = wait_active(self.quillox.wait_window(RENAME_TITLE))
        preview = find(dialog, pyatspi.ROLE_TABLE, "改名预览")
        self.assertEqual([r[0] for r in table_rows(preview)], ["b.txt", "d.txt"])
        # Neither Esc nor Enter closes the dialog: the Tab after them still
        # lands in it.
        key(Key.ESCAPE)
        key(Key.RETURN)
        key(Key.TAB)
        wait_for(lambda: what_it_is(focused_control(dialog) or dialog) == "开始于", "Tab to reach the start number")
        self.assertTrue(is_showing(dialog))


if __name__ == "__main__":
    unittest.main()
