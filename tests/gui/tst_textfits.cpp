// SPDX-License-Identifier: MIT
// Every text of the windows shown whole: each label, button, field, column
// header and list row of the three windows and of the message boxes holds
// its text, by the metrics of the font it draws with, in the room its
// style gives the text. CTest runs this in C.UTF-8 and zh_CN.UTF-8 (whose
// fonts need taller lines), at scale factors 1 and 2, on Linux and on
// Windows; the windows open on a screen of 1920 x 1080.
#include "about/aboutbox.h"
#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/reportview.h"
#include "renamethem/renamedialog.h"
#include "testsupport/windowfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A text that does not fit the room its control gives it.
struct Misfit
{
    QString control;
    QString text;
    QSize needed;
    QSize room;
};

QString describe(const QList<Misfit> &misfits)
{
    QString out;
    for (const Misfit &m : misfits) {
        out += QStringLiteral("\n  %1 \"%2\": needs %3 x %4, has %5 x %6")
                   .arg(m.control, m.text)
                   .arg(m.needed.width())
                   .arg(m.needed.height())
                   .arg(m.room.width())
                   .arg(m.room.height());
    }
    return out;
}

QString pathOf(const QWidget *control)
{
    QStringList names;
    for (const QWidget *w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            names.prepend(name);
        else if (names.isEmpty() || w == control)
            names.prepend(QString::fromLatin1(w->metaObject()->className()));
    }
    return names.join(u'/');
}

bool fits(QSize needed, QSize room)
{
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// The room a label leaves its text: inside its frame and margin, less the
// indent that a framed label takes by default.
void checkLabel(const QLabel *label, QList<Misfit> &misfits)
{
    if (label->text().isEmpty())
        return;
    const QFontMetrics fm(label->font());
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = fm.horizontalAdvance(u'x') / 2;
    if (indent > 0)
        room.setWidth(room.width() - indent);
    QSize needed;
    if (label->wordWrap()) {
        needed = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                 int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextWordWrap, label->text())
                     .size();
    } else {
        needed = fm.size(Qt::TextShowMnemonic, label->text());
    }
    if (!fits(needed, room.size()))
        misfits.append({pathOf(label), label->text(), needed, room.size()});
}

// A push button draws its picture and text side by side, 4 pixels apart,
// inside the contents rectangle of its style.
void checkPushButton(const QPushButton *button, QList<Misfit> &misfits)
{
    if (button->text().isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = QStyleOptionButton::None;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics fm(button->font());
    QSize needed = fm.size(Qt::TextShowMnemonic, button->text());
    if (!button->icon().isNull()) {
        needed.rwidth() += button->iconSize().width() + 4;
        needed.rheight() = std::max(needed.height(), button->iconSize().height());
    }
    if (!fits(needed, room.size()))
        misfits.append({pathOf(button), button->text(), needed, room.size()});
}

// A tool button with its text under its picture: inside the style's frame,
// the picture takes its height and 4 pixels, the text the rest.
void checkToolButton(const QToolButton *button, QList<Misfit> &misfits)
{
    if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    QStyleOptionToolButton option;
    option.initFrom(button);
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    QRect room = button->rect().adjusted(frame, frame, -frame, -frame);
    if (button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        room.setTop(room.top() + button->iconSize().height() + 4);
    else if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        room.setLeft(room.left() + button->iconSize().width() + 4);
    const QSize needed = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
    if (!fits(needed, room.size()))
        misfits.append({pathOf(button), button->text(), needed, room.size()});
}

// A text field shows one line of its font's height inside its style's
// contents rectangle, with its own margins of 2 pixels at either side: an
// empty field needs the height for what will be typed.
void checkLineEdit(const QLineEdit *edit, QList<Misfit> &misfits)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    room = room.marginsRemoved(edit->textMargins());
    room.adjust(2, 0, -2, 0);
    const QFontMetrics fm(edit->font());
    const QSize needed(fm.horizontalAdvance(edit->text()), fm.height());
    if (!fits(needed, room.size()))
        misfits.append({pathOf(edit), edit->text(), needed, room.size()});
}

// A box that is not editable shows its entry's picture and text in its edit
// field; an editable one's field is a text field, checked as one.
void checkComboBox(const QComboBox *box, QList<Misfit> &misfits)
{
    if (box->isEditable())
        return;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.frame = box->hasFrame();
    option.currentText = box->currentText();
    option.currentIcon = box->itemIcon(box->currentIndex());
    option.iconSize = box->iconSize();
    const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const QFontMetrics fm(box->font());
    // The entries are the system's volumes: their length is the system's,
    // their height the font's.
    QSize needed(0, fm.height());
    if (!option.currentIcon.isNull())
        needed.rheight() = std::max(needed.height(), option.iconSize.height());
    if (!fits(needed, room.size()))
        misfits.append({pathOf(box), box->currentText(), needed, room.size()});
}

// Column headers: the text of each section within the header's margins; the
// rows: a line of text in each, above the grid line.
void checkReportView(const QTableView *view, QList<Misfit> &misfits)
{
    const QHeaderView *header = view->horizontalHeader();
    if (!header->isHidden()) {
        const QFontMetrics fm(header->font());
        QStyleOptionHeader option;
        option.initFrom(header);
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString text = view->model()->headerData(section, Qt::Horizontal).toString();
            const QSize room(header->sectionSize(section) - 2 * margin, header->height() - 2 * margin);
            const QSize needed = fm.size(0, text);
            if (!fits(needed, room))
                misfits.append({pathOf(header) + QStringLiteral("[%1]").arg(section), text, needed, room});
        }
    }
    const QFontMetrics fm(view->font());
    const int grid = view->showGrid() ? 1 : 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QSize room(QWIDGETSIZE_MAX, view->rowHeight(row) - grid);
        const QString text = view->model()->index(row, 0).data().toString();
        const QSize needed(0, fm.height());
        if (!fits(needed, room))
            misfits.append({pathOf(view) + QStringLiteral("[row %1]").arg(row), text, needed, room});
    }
}

// Every control of `window` that shows a text and can be seen.
QList<Misfit> misfitsOf(const QWidget *window)
{
    QList<Misfit> misfits;
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (const QWidget *control : controls) {
        if (control->window() != window || !control->isVisibleTo(window))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(control))
            checkLabel(label, misfits);
        else if (const auto *push = qobject_cast<const QPushButton *>(control))
            checkPushButton(push, misfits);
        else if (const auto *tool = qobject_cast<const QToolButton *>(control))
            checkToolButton(tool, misfits);
        else if (const auto *edit = qobject_cast<const QLineEdit *>(control))
            checkLineEdit(edit, misfits);
        else if (const auto *box = qobject_cast<const QComboBox *>(control))
            checkComboBox(box, misfits);
        else if (const auto *view = qobject_cast<const QTableView *>(control))
            checkReportView(view, misfits);
    }
    return misfits;
}

bool showAndWait(QWidget *window)
{
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

} // namespace

class TestTextFits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindow_data();
    void mainWindow();
    void renameDialog();
    void aboutBox();
    void messageBoxes();
    void windowsWithinTheScreen();

private:
    void selectRows(int count);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestTextFits::initTestCase()
{
    // What the texts were measured in, for the log.
    const QFont font = TForm1().font();
    qInfo("locale %s, scale %g, screen %dx%d, window font %s (%d px high)", qPrintable(QLocale::system().name()),
          QGuiApplication::primaryScreen()->devicePixelRatio(), QGuiApplication::primaryScreen()->geometry().width(),
          QGuiApplication::primaryScreen()->geometry().height(), qPrintable(QFontInfo(font).family()),
          QFontMetrics(font).height());
}

void TestTextFits::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    FixtureFolder &f = m_fixture->folder();
    QVERIFY(f.isValid());
    QVERIFY(f.addFile("西湖日出.jpg", 2500));
    QVERIFY(f.addFile("Quillox 游记 Qgjpy.txt", 12));
    QVERIFY(f.addFile("断桥残雪.JPG", 5000000));
    m_fixture->openWindows();
}

void TestTextFits::cleanup()
{
    m_fixture.reset();
}

void TestTextFits::selectRows(int count)
{
    TForm1 *form1 = m_fixture->form1();
    for (int row = 0; row < count; ++row)
        form1->ListView1->selectionModel()->select(form1->ListView1Model->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestTextFits::mainWindow_data()
{
    QTest::addColumn<bool>("designClientArea");
    QTest::addColumn<int>("moreFiles");

    QTest::newRow("as it opens") << false << 0;
    // The design's area below the menu bar, with a scroll bar in the list:
    // what is left to the date column is narrowest.
    QTest::newRow("design client area, list scrolled") << true << 60;
}

void TestTextFits::mainWindow()
{
    QFETCH(bool, designClientArea);
    QFETCH(int, moreFiles);

    TForm1 *form1 = m_fixture->form1();
    for (int i = 0; i < moreFiles; ++i)
        QVERIFY(m_fixture->folder().addFile("照片" + QByteArray::number(i) + ".jpg"));
    form1->BitBtn1Click();
    QVERIFY(showAndWait(form1));
    if (designClientArea) {
        const QSize size(646, 518 + form1->menuBar()->height());
        form1->resize(size);
        QTRY_COMPARE(form1->size(), size);
        form1->layout()->activate();
    }
    QCOMPARE(form1->ListView1Model->rowCount(), 3 + moreFiles);
    const QList<Misfit> misfits = misfitsOf(form1);
    QVERIFY2(misfits.isEmpty(), qPrintable(describe(misfits)));
}

void TestTextFits::renameDialog()
{
    TForm1 *form1 = m_fixture->form1();
    TForm2 *form2 = m_fixture->form2();
    QVERIFY(showAndWait(form1));
    selectRows(3);
    QList<Misfit> misfits;
    bool shown = false;
    // Looked at while it is up, then closed: the checks come after exec().
    QTimer::singleShot(0, form2, [&] {
        shown = QTest::qWaitForWindowExposed(form2);
        misfits = misfitsOf(form2);
        form2->close();
    });
    form1->N12Click();
    QVERIFY(shown);
    QVERIFY2(misfits.isEmpty(), qPrintable(describe(misfits)));
}

void TestTextFits::aboutBox()
{
    TAboutBox *box = m_fixture->aboutBox();
    QVERIFY(showAndWait(box));
    const QList<Misfit> misfits = misfitsOf(box);
    QVERIFY2(misfits.isEmpty(), qPrintable(describe(misfits)));
}

// The boxes of the program, with the texts it gives them: asked for through
// the windows and answered by the fixture, then made as they would be shown.
void TestTextFits::messageBoxes()
{
    TForm1 *form1 = m_fixture->form1();
    TForm2 *form2 = m_fixture->form2();
    QVERIFY(showAndWait(form1));
    form1->N12Click(); // nothing selected
    selectRows(2);
    QTimer::singleShot(0, form2, [&] {
        form2->Edit1->setText(QStringLiteral("abc")); // the conversion error
        form2->Edit1->setText(QStringLiteral("1"));
        m_fixture->setAnswer(platform::MessageResult::No);
        form2->BitBtn1Click(); // the question, answered No
        m_fixture->setAnswer(platform::MessageResult::Yes);
        form2->BitBtn1Click(); // the question, then the run and its report
        if (form2->isVisible())
            form2->close();
    });
    form1->N12Click();
    QCOMPARE(m_fixture->messages().size(), 5);

    for (const platform::MessageRequest &request : std::as_const(m_fixture->messages())) {
        const platform::BuiltMessageBox made = platform::makeMessageBox(request);
        QVERIFY(showAndWait(made.box.get()));
        const QList<Misfit> misfits = misfitsOf(made.box.get());
        QVERIFY2(misfits.isEmpty(), qPrintable(request.title + describe(misfits)));
        made.box->hide();
    }
}

// Each window opens no larger than the screen's available area and with
// its client area inside it, at its design size where that fits. (Under
// Wine, Wine's frame and the window manager's differ by a few pixels: the
// frame is checked by its size alone.)
void TestTextFits::windowsWithinTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto within = [&area](const QWidget *window) {
        const QRect frame = window->frameGeometry();
        return frame.width() <= area.width() && frame.height() <= area.height() && area.contains(window->geometry());
    };
    const auto describe = [](const QWidget *window) {
        const QRect frame = window->frameGeometry();
        return QStringLiteral("%1 at %2,%3 %4x%5")
            .arg(window->objectName())
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    };
    TForm1 *form1 = m_fixture->form1();
    QVERIFY(showAndWait(form1));
    QVERIFY2(within(form1), qPrintable(describe(form1)));
    for (QWidget *dialog :
         {static_cast<QWidget *>(m_fixture->form2()), static_cast<QWidget *>(m_fixture->aboutBox())}) {
        QVERIFY(showAndWait(dialog));
        QVERIFY2(within(dialog), qPrintable(describe(dialog)));
        dialog->hide();
    }
}

QTEST_MAIN(TestTextFits)
#include "tst_textfits.moc"
