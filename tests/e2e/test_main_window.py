"""The main window in a real window: its title, tool bar and menus, the rows
of a folder, the filter typed and chosen, a folder opened, the about box,
and exit."""

import calendar
import os
import time
import unittest

from quillox_atspi import (
    ABOUT_TITLE, LOCALE, MAIN_TITLE, Key, Mod, QuilloxCase, Quillox, chord, children, click, double_click_until, extents,
    find, find_all, is_focused, is_gone, is_showing, key, labelled_field, list_items, menu_item, press,
    pyatspi, editable_text, replace_text, select_rows, table_headers, table_rows, text_of, text_state,
    screen_size, tool_button, wait_active, wait_for,
)

# The program runs with TZ=Europe/Berlin; the expected dates are worked out
# in the same zone.
os.environ["TZ"] = "Europe/Berlin"
time.tzset()

WINTER = calendar.timegm((2005, 1, 15, 12, 34, 57))  # an odd second
SUMMER = calendar.timegm((2004, 7, 7, 14, 5, 9))


def date_text(mtime):
    """What the date column shows: the local time of the file's date (the
    offset from UTC in force then), to the second."""
    t = time.localtime(mtime)
    return (f"{t.tm_year:04d}--{t.tm_mon:02d}--{t.tm_mday:02d} , "
            f"{t.tm_hour:02d}:{t.tm_min:02d}:{t.tm_sec:02d}")


class MainWindowTest(QuilloxCase):
    FILES = {
        "photo.JPG": (0, SUMMER),
        "Notes.txt": (1999, WINTER),
        "archive.tar.gz": (2000, WINTER),
        "README": (1_234_567, WINTER),
        "item10.txt": (10, WINTER),
        "item2.txt": (10, WINTER),
        "b.jpg": (5, WINTER),
        ".hidden.txt": (1, WINTER),
        "sub/": None,
        "sub/inner.txt": (3000, SUMMER),
    }
    ALL_NAMES = ["archive.tar.gz", "b.jpg", "item10.txt", "item2.txt", "Notes.txt", "photo.JPG", "README"]

    def filter_field(self):
        combo = labelled_field(self.main, "过滤格式", pyatspi.ROLE_COMBO_BOX)
        self.assertIsNotNone(combo, "no combo box is labelled 过滤格式")
        return combo

    def test_title_tool_bar_and_menus(self):
        self.assertEqual(self.main.name, MAIN_TITLE)
        self.shot("main-window")

        bar = find(self.main, pyatspi.ROLE_TOOL_BAR)
        buttons = find_all(bar, pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual([b.name for b in buttons], ["改名", "帮助", "退出"])
        # Raised buttons 31 x 36 after a 24-pixel lead-in, 8 pixels apart,
        # in a bar 49 high, as the window manager shows them; in the
        # Chinese locale, whose font needs taller lines, taller alike.
        bar_x, _, _, bar_height = extents(bar)
        self.assertEqual(bar_height, 49)
        places = [(x - bar_x, w, h) for x, _, w, h in map(extents, buttons)]
        height = 36 if LOCALE == "C.UTF-8" else max(36, places[0][2])
        self.assertEqual(places, [(24, 31, height), (63, 31, height), (102, 31, height)])

        menu_bar = find(self.main, pyatspi.ROLE_MENU_BAR)
        menus = {title.name: [item.name for item in children(next(children(title)))]
                 for title in children(menu_bar)}
        self.assertEqual(menus, {"文件(X)": ["退出(Z)"], "操作(Y)": ["批量改名(Z)"], "帮助(Z)": ["关于(Z)"]})

    def test_rows_show_name_type_size_and_date(self):
        self.assertEqual(table_headers(self.file_list), ["文件名", "类型", "大小", "修改日期"])
        # Hidden files and folders are not listed; names are ordered with
        # letter case ignored and digits compared as characters.
        self.assertEqual(table_rows(self.file_list), [
            ["archive.tar.gz", ".gz", "2 KB", date_text(WINTER)],
            ["b.jpg", ".jpg", "1 KB", date_text(WINTER)],
            ["item10.txt", ".txt", "1 KB", date_text(WINTER)],
            ["item2.txt", ".txt", "1 KB", date_text(WINTER)],
            ["Notes.txt", ".txt", "1 KB", date_text(WINTER)],
            ["photo.JPG", ".JPG", "1 KB", date_text(SUMMER)],
            ["README", "", "1234 KB", date_text(WINTER)],
        ])

    def test_filter_typed_and_chosen(self):
        combo = self.filter_field()
        field = editable_text(combo)
        self.assertEqual(text_of(field), "*.*")

        # Typed: type-ahead completes "*.t" to the item "*.txt".
        replace_text(field, "*.t")
        self.assertEqual(text_state(field)[0], "*.txt")
        self.wait_names(["item10.txt", "item2.txt", "Notes.txt"])

        # Typed: no item begins with "r", so the text is taken as it is.
        replace_text(field, "r*")
        self.wait_names(["README"])
        self.shot("filter-typed")

        # Chosen in the drop-down list with the mouse.
        press(combo, "ShowMenu")
        items = find(combo, pyatspi.ROLE_LIST, showing=False)
        wait_for(lambda: is_showing(items), "the filter's drop-down list to open")
        self.assertEqual(list_items(items), ["*.*", "*.jpg", "*.exe", "*.txt", "*.htm", "*.html"])
        jpg = next(i for i in children(items) if i.name == "*.jpg")
        self.shot("filter-drop-down")
        click(jpg)
        self.wait_names(["b.jpg", "photo.JPG"])
        wait_for(lambda: not is_showing(items), "the drop-down list to close")
        self.assertEqual(text_of(field), "*.jpg")

    def test_folder_opened_and_left(self):
        pane = find(self.main, pyatspi.ROLE_LIST, "文件夹")
        self.assertIsNotNone(pane, "no list is named 文件夹")
        here = os.path.basename(self.folder)
        self.assertEqual(list_items(pane)[-2:], [here, "sub"])

        # A double click opens the sub-folder.
        sub = next(i for i in children(pane) if i.name == "sub")
        double_click_until(sub, lambda: self.names_shown() == ["inner.txt"], "the main list to show ['inner.txt']")
        self.assertEqual(table_rows(self.file_list), [["inner.txt", ".txt", "3 KB", date_text(SUMMER)]])
        wait_for(lambda: list_items(pane)[-1] == "sub", "the folder pane to end with the opened folder")
        self.shot("folder-opened")

        # Up and Enter open the folder above it again.
        wait_for(lambda: is_focused(pane), "the folder pane to have the focus")
        key(Key.UP)
        key(Key.RETURN)
        self.wait_names(self.ALL_NAMES)
        wait_for(lambda: list_items(pane)[-2:] == [here, "sub"], "the folder pane to show the folder above")

    def test_about_box_opens_and_closes_with_enter(self):
        press(menu_item(self.main, "帮助", "关于"))
        about = wait_active(self.quillox.wait_window(ABOUT_TITLE))
        texts = [label.name for label in find_all(about, pyatspi.ROLE_LABEL)]
        for expected in ("   Quillox V 1.0 ", "Tamsor  设计", "我的邮箱 -->>"):
            self.assertIn(expected, texts)
        self.assertTrue(any(t.startswith("软件产地：") for t in texts), texts)

        # The e-mail field has the focus, its whole text selected.
        email = find(about, pyatspi.ROLE_TEXT)
        wait_for(lambda: is_focused(email), "the e-mail field to have the focus")
        text, _, selections = text_state(email)
        self.assertIn("@", text)
        self.assertEqual(selections, ((0, len(text)),))
        # Centred on the screen.
        width, height = screen_size()
        place = ((width - 302) // 2, (height - 247) // 2, 302, 247)
        wait_for(lambda: extents(about) == place, f"the about box to stand at {place}, centred")
        self.shot("about-box")

        # Esc does nothing: the Tab after it still reaches the box's OK button.
        ok = find(about, pyatspi.ROLE_PUSH_BUTTON, "OK")
        key(Key.ESCAPE)
        key(Key.TAB)
        wait_for(lambda: is_focused(ok), "the OK button to have the focus")
        chord(Mod.SHIFT, Key.TAB)
        wait_for(lambda: is_focused(email), "the e-mail field to have the focus again")
        key(Key.RETURN)
        wait_for(lambda: is_gone(about), "Enter to close the about box")
        wait_active(self.main)

        # The tool bar's help button shows the same box at the same place.
        press(tool_button(self.main, "帮助"))
        again = wait_active(self.quillox.wait_window(ABOUT_TITLE))
        wait_for(lambda: extents(again) == place, f"the about box to stand at {place} again")
        key(Key.RETURN)
        wait_for(lambda: is_gone(again), "Enter to close the about box")
        wait_active(self.main)

    def test_exit_ends_the_program_without_a_question(self):
        def by_menu(main):
            press(menu_item(main, "文件", "退出"))

        def by_tool_bar(main):
            press(tool_button(main, "退出"))

        def by_keyboard(main):
            chord(Mod.ALT, ord("x"))
            key(ord("z"))

        for route, leave in (("menu", by_menu), ("tool bar", by_tool_bar), ("keyboard", by_keyboard)):
            with self.subTest(route=route):
                quillox = self.quillox if route == "menu" else Quillox(self.folder).start()
                self.addCleanup(quillox.stop)
                table = find(quillox.main, pyatspi.ROLE_TABLE, "文件列表")
                select_rows(table, [0, 1])
                leave(quillox.main)
                wait_for(lambda: not quillox.alive(), f"Quillox to end after 退出 from the {route}")
                self.assertEqual(quillox.process.returncode, 0)


if __name__ == "__main__":
    unittest.main()
