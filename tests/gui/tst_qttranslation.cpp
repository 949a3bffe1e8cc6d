// SPDX-License-Identifier: MIT
// Qt's own texts in Chinese, whatever the system's language (the test runs
// with LANG=C.UTF-8): the context menus of the program's text fields, after
// the translation is installed as the program installs it at start.
#include "app/qttranslation.h"
#include "testsupport/windowfixture.h"

#include "about/aboutbox.h"
#include "main/mainwindow.h"
#include "platform/controls/filtercombobox.h"
#include "renamethem/renamedialog.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

enum class Field { Filter, BaseText, StartNumber, EMail };

QLineEdit *fieldOf(const WindowFixture &windows, Field field)
{
    switch (field) {
    case Field::Filter:
        return windows.form1()->ComboBox1->lineEdit();
    case Field::BaseText:
        return windows.form2()->ComboBox1->lineEdit();
    case Field::StartNumber:
        return windows.form2()->Edit1;
    case Field::EMail:
        return windows.aboutBox()->Edit1;
    }
    return nullptr;
}

// The menu's entries as a user reads them: without the "(&U)" of the
// accelerator key and the shortcut after the tab.
QStringList captions(const QMenu &menu)
{
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)|&"));
    QStringList texts;
    for (const QAction *action : menu.actions()) {
        if (!action->isSeparator())
            texts.append(action->text().section(u'\t', 0, 0).remove(accelerator).trimmed());
    }
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Field)

class TestQtTranslation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void contextMenuOfTextField_data();
    void contextMenuOfTextField();
};

void TestQtTranslation::initTestCase()
{
    QVERIFY2(installQtTranslation(), "qtbase_zh_CN.qm found neither beside the program nor in Qt's folder");
}

void TestQtTranslation::contextMenuOfTextField_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QStringList>("expected");
    const QStringList editable
        = {QStringLiteral("撤消"), QStringLiteral("重做"), QStringLiteral("剪切"), QStringLiteral("复制"),
           QStringLiteral("粘贴"), QStringLiteral("删除"), QStringLiteral("全选")};
    QTest::newRow("main window: filter field") << Field::Filter << editable;
    QTest::newRow("rename dialog: base text") << Field::BaseText << editable;
    QTest::newRow("rename dialog: start number") << Field::StartNumber << editable;
    QTest::newRow("about box: e-mail address, read-only")
        << Field::EMail << QStringList{QStringLiteral("复制"), QStringLiteral("全选")};
}

void TestQtTranslation::contextMenuOfTextField()
{
    QFETCH(Field, field);
    QFETCH(QStringList, expected);
    WindowFixture windows;
    windows.openWindows();
    QLineEdit *edit = fieldOf(windows, field);
    QVERIFY(edit != nullptr);
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QCOMPARE(captions(*menu), expected);
}

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
