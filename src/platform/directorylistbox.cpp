// SPDX-License-Identifier: MIT
#include "directorylistbox.h"

#include "filelistbox.h"
#include "filesystem.h"
#include "namecollator.h"
#include "nativename.h"

#include <QIcon>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <numeric>

namespace platform {
namespace {

// Lists the path from the root down to the current folder, one indent per level, and below it that
// folder's sub-folders. Each row has its full path at the same index in m_entryFolders, which
// turns a clicked or current row back into a folder. Opening a row and setDirectory() both lead to
// enter(), which changes the current folder, refills the list, updates the attached file list and
// then emits changed().
constexpr int indentStep = 8;

constexpr int indentRole = Qt::UserRole;

// Draws each entry indented by its level.
class IndentDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented(option);
        // Only the left edge moves, so the right edge stays in line for all levels: level 2 starts
        // 16 pixels in.
        indented.rect.setLeft(option.rect.left() + index.data(indentRole).toInt() * indentStep);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += index.data(indentRole).toInt() * indentStep;
        return size;
    }
};

} // namespace

DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QListWidget(parent)
    , m_directory(currentFolder())
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { openEntry(row(item)); });
    fillEntries();
}

void DirectoryListBox::setFolderIcons(const FolderIcons &icons)
{
    m_icons = icons;
    // Items get their icon when they are made, so new icons need a refill, which also selects the
    // current folder again.
    fillEntries();
}

QByteArray DirectoryListBox::folderOf(int row) const
{
    // A row out of range, such as -1 when no row is current, gives an empty path, which
    // openEntry() ignores.
    return row >= 0 && row < m_entryFolders.size() ? m_entryFolders[row] : QByteArray();
}

void DirectoryListBox::openEntry(int row)
{
    const QByteArray folder = folderOf(row);
    if (folder.isEmpty() || folder == m_directory)
        return;
    enter(folder);
}

void DirectoryListBox::setDirectory(const QByteArray &folder)
{
    // Setting the same folder again neither refills the list nor emits changed().
    if (folder == m_directory)
        return;
    enter(folder);
}

// If the new folder cannot be entered, the former one is entered again and m_directory stays; if
// that fails too, m_directory takes whatever folder is current. The refill and changed() follow in
// all three cases.
void DirectoryListBox::enter(const QByteArray &folder)
{
    if (setCurrentFolder(folder))
        m_directory = currentFolder();
    else if (!setCurrentFolder(m_directory))
        m_directory = currentFolder();
    fillEntries();
    if (m_fileList)
        m_fileList->setDirectory(m_directory);
    // Emitted last, so receivers find this list and the file list already updated.
    Q_EMIT changed();
}

void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::fillEntries()
{
    clear();
    // Cleared together with the items, or rows and paths would no longer match.
    m_entryFolders.clear();

    // The path from the root down to the current folder.
    const QList<QByteArray> parts = m_directory.split('/');
    QByteArray path = "/";
    int level = 0;
    auto addEntry = [this](const QString &text, const QByteArray &folder, int indent, const QIcon &icon) {
        // Giving the list as parent appends the item, so the path appended below gets the same
        // index.
        auto *item = new QListWidgetItem(icon, text, this);
        item->setData(indentRole, indent);
        m_entryFolders.append(folder);
        return item;
    };
    addEntry(QStringLiteral("/"), path, level, m_directory == "/" ? m_icons.current : m_icons.open);
    QListWidgetItem *current = item(0);
    for (const QByteArray &part : parts) {
        // The leading slash yields an empty part: "/home/a" splits into "", "home" and "a".
        if (part.isEmpty())
            continue;
        // Directly under the root no second slash is added: "/" becomes "/home", then "/home/a".
        path = path == "/" ? "/" + part : path + '/' + part;
        ++level;
        const bool isCurrent = path == m_directory;
        current = addEntry(displayName(part), path, level,
                           isCurrent ? m_icons.current : m_icons.open);
    }

    // The sub-folders, without hidden ones, ordered with letter case ignored.
    QList<QByteArray> subfolders = listSubfolders(m_directory);
    std::vector<QString> texts;
    for (const QByteArray &name : std::as_const(subfolders))
        texts.push_back(displayName(name).toCaseFolded());
    // Indexes are sorted instead of names, so each case-folded text is made once and still matches
    // its folder. Names that differ only in case keep the order they were listed in.
    std::vector<qsizetype> order(subfolders.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return texts[size_t(a)] < texts[size_t(b)]; });
    for (qsizetype i : order)
        addEntry(displayName(subfolders[i]), joinPath(m_directory == "/" ? QByteArray() : m_directory, subfolders[i]),
                 level + 1, m_icons.closed);

    // This is the last path row, the current folder itself, or the root row when no parts follow.
    setCurrentItem(current);
}

} // namespace platform
