"""The batch rename in a real window: the command from the menu, the tool
bar and the context menu, the refusal of fewer than two files, the dialog
with its preview, a reorder, apply, Yes, the completion box, and the files
on disk and in the main list afterwards."""

import os
import unittest

from quillox_atspi import (
    LOCALE, RENAME_TITLE, Key, QuilloxCase, alert_text, click, children, editable_text, files_in, find,
    is_focused, is_gone, is_showing, key, labelled_field, menu_item, press, pyatspi, replace_text,
    select_rows, selected_rows, table_rows, tool_button, wait_active, wait_for,
)

APPLICATION_TITLE = "Quillox 1.0 版  Tamsor"


class BatchRenameTest(QuilloxCase):
    FILES = {"a.txt": 1, "b.jpg": 22, "c.txt": 333, "d.png": 4444, "keep.txt": 5}

    def open_context_menu(self, rows):
        """Right-clicks the first of `rows` (or the first row when none is to
        be selected) and returns the menu; the selection is `rows` then."""
        click(self.file_list.queryTable().getAccessibleAt(rows[0] if rows else 0, 0))
        wait_for(lambda: is_focused(self.file_list), "the list to have the focus")
        select_rows(self.file_list, rows)
        if rows:
            click(self.file_list.queryTable().getAccessibleAt(rows[0], 0), button=3)
        else:
            key(Key.MENU)
        return self.quillox.wait_menu()

    def by_menu(self, rows):
        select_rows(self.file_list, rows)
        press(menu_item(self.main, "操作", "批量改名"))

    def by_tool_bar(self, rows):
        select_rows(self.file_list, rows)
        press(tool_button(self.main, "改名"))

    def by_context_menu(self, rows):
        menu = self.open_context_menu(rows)
        self.assertEqual(selected_rows(self.file_list), rows, "the right click changed the selection")
        press(next(children(menu)))

    ROUTES = (("menu", by_menu), ("tool bar", by_tool_bar), ("context menu", by_context_menu))

    def test_fewer_than_two_files_are_refused(self):
        for rows in ([], [3]):
            for route, invoke in self.ROUTES:
                with self.subTest(route=route, selected=len(rows)):
                    invoke(self, rows)
                    alert = wait_active(self.quillox.wait_alert("相关信息"))
                    self.assertEqual(alert_text(alert), " 请选择两个以上的文件来批量改名!")
                    if route == "menu" and rows:
                        self.shot("refusal", alert)
                    self.answer(alert, "确定")
                    self.assertIsNone(self.quillox.window(RENAME_TITLE))
                    self.assertEqual(selected_rows(self.file_list), rows)

    def test_each_route_opens_the_dialog_on_the_selected_names(self):
        for route, invoke in self.ROUTES:
            with self.subTest(route=route):
                invoke(self, [1, 3])
                dialog = wait_active(self.quillox.wait_window(RENAME_TITLE))
                preview = find(dialog, pyatspi.ROLE_TABLE, "改名预览")
                self.assertEqual([row[0] for row in table_rows(preview)], ["b.jpg", "d.png"])
                press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "  退出"))
                wait_for(lambda: is_gone(dialog), "the dialog to close")
                wait_active(self.main)
        self.assertEqual(files_in(self.folder), ["a.txt", "b.jpg", "c.txt", "d.png", "keep.txt"])

    def test_rename_from_preview_to_disk(self):
        self.by_tool_bar([0, 1, 2])
        dialog = wait_active(self.quillox.wait_window(RENAME_TITLE))
        preview = find(dialog, pyatspi.ROLE_TABLE, "改名预览")
        self.assertEqual(table_rows(preview), [
            ["a.txt", "-->>", "0.txt"], ["b.jpg", "-->>", "1.jpg"], ["c.txt", "-->>", "2.txt"]])

        base = editable_text(labelled_field(dialog, "文件名", pyatspi.ROLE_COMBO_BOX))
        start = labelled_field(dialog, "开始于", pyatspi.ROLE_TEXT)
        replace_text(base, "照片_")
        replace_text(start, "9")
        expected = [["a.txt", "-->>", "照片_9.txt"], ["b.jpg", "-->>", "照片_10.jpg"], ["c.txt", "-->>", "照片_11.txt"]]
        wait_for(lambda: table_rows(preview) == expected, f"the preview {expected}")

        # c.txt one place up: it takes the number of the place it moves to.
        up = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "上移")
        down = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "下移")
        select_rows(preview, [2])
        press(up)
        expected = [["a.txt", "-->>", "照片_9.txt"], ["c.txt", "-->>", "照片_10.txt"], ["b.jpg", "-->>", "照片_11.jpg"]]
        wait_for(lambda: table_rows(preview) == expected, "c.txt to move up one place")
        self.assertEqual(selected_rows(preview), [1])
        self.assertTrue(is_showing(up) and is_showing(down))
        self.shot("rename-preview")

        # Apply, and No: nothing changes.
        apply = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "  应用")
        press(apply)
        confirm = wait_active(self.quillox.wait_alert("操作信息"))
        self.assertEqual(alert_text(confirm), " 你确定要批量更改这些文件名吗？")
        self.answer(confirm, "否(N)")
        self.assertEqual(files_in(self.folder), ["a.txt", "b.jpg", "c.txt", "d.png", "keep.txt"])
        self.assertEqual(table_rows(preview), expected)

        # Apply, and Yes: the rows fill again one by one, then the completion box.
        press(apply)
        confirm = wait_active(self.quillox.wait_alert("操作信息"))
        self.answer(confirm, "是(Y)")
        # A picture mid-run when the poll catches one (the run is short).
        if wait_for(lambda: "running" if any(r[2] == "" for r in table_rows(preview)) else
                    "done" if self.quillox.alerts() else None, "the run to start") == "running":
            self.shot("rename-running")
        done = wait_active(self.quillox.wait_alert("完成信息"))
        self.assertEqual(alert_text(done), " 批量改名成功!")
        self.assertEqual(table_rows(preview), expected)
        self.shot("rename-done")
        self.answer(done, "确定")

        wait_for(lambda: is_gone(dialog), "the dialog to close after the run")
        wait_active(self.main)
        renamed = ["d.png", "keep.txt", "照片_10.txt", "照片_11.jpg", "照片_9.txt"]
        self.assertEqual(files_in(self.folder), renamed)
        sizes = {name: os.path.getsize(os.path.join(self.folder, name)) for name in renamed}
        self.assertEqual(sizes, {"d.png": 4444, "keep.txt": 5, "照片_9.txt": 1, "照片_10.txt": 333, "照片_11.jpg": 22})
        # In list order: the Chinese locale sorts Han characters before
        # Latin letters.
        if LOCALE.startswith("zh_CN"):
            self.wait_names(["照片_10.txt", "照片_11.jpg", "照片_9.txt", "d.png", "keep.txt"])
        else:
            self.wait_names(["d.png", "keep.txt", "照片_10.txt", "照片_11.jpg", "照片_9.txt"])
        self.assertEqual(selected_rows(self.file_list), [])
        self.shot("main-after-rename")

    def test_invalid_start_number_is_reported_and_the_preview_kept(self):
        self.by_menu([0, 2])
        dialog = wait_active(self.quillox.wait_window(RENAME_TITLE))
        preview = find(dialog, pyatspi.ROLE_TABLE, "改名预览")
        start = labelled_field(dialog, "开始于", pyatspi.ROLE_TEXT)
        before = table_rows(preview)
        # "0 ": nothing may follow the digits, not even a blank.
        replace_text(start, "0 ")
        error = wait_active(self.quillox.wait_alert(APPLICATION_TITLE))
        self.assertEqual(alert_text(error), "'0 ' is not a valid integer value.")
        self.answer(error, "确定")
        self.assertEqual(table_rows(preview), before)
        replace_text(start, "7")
        wait_for(lambda: [r[2] for r in table_rows(preview)] == ["7.txt", "8.txt"], "the preview from 7")


if __name__ == "__main__":
    unittest.main()
