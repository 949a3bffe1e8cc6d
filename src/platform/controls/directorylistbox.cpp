// SPDX-License-Identifier: MIT
#include "directorylistbox.h"

#include "platform/files/filesystem.h"
#include "platform/files/folderpath.h"
#include "platform/files/nativename.h"
#include "platform/listing/filelistbox.h"
#include "platform/text/namecollator.h"

#include <QIcon>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <span>
#include <vector>

namespace platform {
namespace {

// Shows the path to the current folder and its sub-folders as an indented list, and moves the
// process's current folder along with it. A double click or Enter goes through openEntry and
// setDirectory to changeFolder, which settles m_directory, rebuilds the entries, passes the folder
// to the file list and then emits changed. Row numbers in the list and in m_entryFolders must
// match, so both are filled together in fillEntries.
constexpr int indentStep = 8;

// Holds an entry's level, not pixels; the delegate multiplies it by indentStep, so level 3 is
// drawn 24 pixels in.
constexpr int indentRole = Qt::UserRole;

// Draws each entry indented by its level.
class IndentDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + index.data(indentRole).toInt() * indentStep);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Widened by the same amount that paint shifts the entry, or the end of a deep name would
        // be cut off.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += index.data(indentRole).toInt() * indentStep;
        return size;
    }
};

} // namespace

DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QListWidget(parent)
    , m_directory(currentFolder())
    , m_collator(QLocale::system())
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { openEntry(row(item)); });
    fillEntries();
}

void DirectoryListBox::setFolderIcons(const FolderIcons &icons)
{
    // Entries take their icon when they are made, so new icons show only after a refill.
    m_icons = icons;
    fillEntries();
}

QByteArray DirectoryListBox::folderOf(int row) const
{
    // currentRow() is -1 when nothing is highlighted; the empty result makes openEntry do nothing.
    return row >= 0 && row < m_entryFolders.size() ? m_entryFolders[row] : QByteArray();
}

int DirectoryListBox::levelOf(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry ? entry->data(indentRole).toInt() : 0;
}

void DirectoryListBox::openEntry(int row)
{
    // Held as a value of its own, because fillEntries clears m_entryFolders before the move is
    // over.
    const QByteArray folder = folderOf(row);
    if (folder.isEmpty())
        return;
    setDirectory(folder);
}

void DirectoryListBox::setDirectory(const QByteArray &folder)
{
    if (isSameFolder(folder, m_directory))
        return;
    changeFolder(folder);
}

void DirectoryListBox::changeFolder(const QByteArray &folder)
{
    if (setCurrentFolder(folder)) {
        // The system's own spelling of the path is preferred; the requested one serves only when
        // it reports none.
        const QByteArray reported = currentFolder();
        m_directory = reported.isEmpty() ? folder : reported;
    } else {
        // Stay; but never on a folder that has gone.
        QByteArray stay = m_directory.isEmpty() ? splitFolder(currentFolder()).root : m_directory;
        // Climbs until a folder can be entered: with /a/b gone, a pane on /a/b/c tries /a/b/c,
        // /a/b, then /a. It ends at the root, where parentFolder returns its argument.
        while (!setCurrentFolder(stay) && parentFolder(stay) != stay)
            stay = parentFolder(stay);
        const QByteArray reported = currentFolder();
        m_directory = reported.isEmpty() ? stay : reported;
    }
    fillEntries();
    // Comes before the signal, so that handlers of changed find the file list on the new folder
    // already.
    if (m_fileList)
        m_fileList->setDirectory(m_directory);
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
    m_entryFolders.clear();
    auto addEntry = [this](const QString &text, const QByteArray &folder, int level, const QIcon &icon) {
        auto *entry = new QListWidgetItem(icon, text, this);
        entry->setData(indentRole, level);
        m_entryFolders.append(folder);
    };

    // The root, then each folder on the path; the last one is the current
    // folder.
    const FolderPath path = splitFolder(m_directory);
    // For /usr/share the root is level 0, "usr" level 1 with the open icon and "share" level 2
    // with the current one. Without names the root itself is the current folder.
    addEntry(displayName(path.root), path.root, 0, path.names.isEmpty() ? m_icons.current : m_icons.open);
    QByteArray folder = path.root;
    int level = 0;
    for (const QByteArray &name : path.names) {
        folder = childFolder(folder, name);
        ++level;
        addEntry(displayName(name), folder, level, level == path.names.size() ? m_icons.current : m_icons.open);
    }
    // Taken before the sub-folders are added, while the current folder is still the last row.
    m_currentRow = count() - 1;

    // The sub-folders, without hidden ones, in the order of their names with
    // letter case ignored.
    QList<ListedName> names;
    std::vector<QString> texts;
    for (QByteArray &name : listSubfolders(folder)) {
        names.append(ListedName{name});
        texts.push_back(displayName(name));
    }
    // The order comes back as positions in names, which keeps each shown text with its native
    // name; texts has been moved away by now.
    for (qsizetype index :
         m_collator.order(std::move(texts), std::span<const ListedName>(names.constData(), size_t(names.size()))))
        addEntry(names[index].text(), childFolder(folder, names[index].native), level + 1, m_icons.closed);

    setCurrentRow(m_currentRow);
}

} // namespace platform
