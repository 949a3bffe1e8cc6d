// SPDX-License-Identifier: MIT
#include "textroom.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace platform {
namespace {

// The space between a button's picture and its text.
constexpr int pictureGap = 4;

// Width and height are held at zero separately, so spare room in one never makes up for the other:
// 80x20 needed in 60x30 gives 20x0.
QSize shortfall(QSize needed, QSize room)
{
    return {std::max(0, needed.width() - room.width()), std::max(0, needed.height() - room.height())};
}

QSize labelShortfall(const QLabel *label)
{
    if (label->text().isEmpty())
        return QSize(0, 0);
    // A wrapped label only ever grows taller. The height is worked out at its present width, so
    // that width must be set before measuring.
    if (label->wordWrap())
        return {0, std::max(0, label->heightForWidth(label->width()) - label->height())};
    return shortfall(label->sizeHint(), label->size());
}

// A push button draws its picture and its text side by side in the
// contents rectangle of its style.
QSize pushButtonShortfall(const QPushButton *button)
{
    if (button->text().isEmpty())
        return QSize(0, 0);
    // QPushButton keeps initStyleOption() protected, so the option is filled by hand with the
    // features a style may use when it places the contents.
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
    // With TextShowMnemonic the ampersand that marks the shortcut letter takes no width.
    QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    if (!button->icon().isNull()) {
        // Widths add up while the larger height wins: a 60x16 text beside a 24x24 picture needs 60
        // + 24 + 4 = 88 by 24.
        needed.rwidth() += button->iconSize().width() + pictureGap;
        needed.setHeight(std::max(needed.height(), button->iconSize().height()));
    }
    return shortfall(needed, room.size());
}

// A tool button draws inside its style's frame, the text under or beside
// the picture with a gap of 4 pixels.
QSize toolButtonShortfall(const QToolButton *button)
{
    if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return QSize(0, 0);
    QStyleOptionToolButton option;
    option.initFrom(button);
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    // The frame comes off both sides, then the picture and gap off one direction. A 40x40 button
    // with a 2-pixel frame and a 16-pixel-high picture over the text leaves 36 - 16 - 4 = 16
    // pixels of height for it.
    QSize room = button->size() - QSize(2 * frame, 2 * frame);
    if (button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        room.rheight() -= button->iconSize().height() + pictureGap;
    else if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        room.rwidth() -= button->iconSize().width() + pictureGap;
    return shortfall(button->fontMetrics().size(Qt::TextShowMnemonic, button->text()), room);
}

// A text field shows a line of its font's height in its style's contents
// rectangle, 2 pixels in from either side.
QSize lineEditShortfall(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    // A field without a frame reports a line width of 0, so the style has no frame to take off.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    // Text margins belong to the field and not to the style, so they are taken off separately.
    const QRect room
        = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    const QFontMetrics fm = edit->fontMetrics();
    return shortfall(QSize(fm.horizontalAdvance(edit->text()) + 4, fm.height()), room.size());
}

QSize comboBoxShortfall(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.iconSize = box->iconSize();
    const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    int height = box->fontMetrics().height();
    if (!box->isEditable())
        height = std::max(height, box->iconSize().height());
    // A needed width of 0 can never fall short, so the result only ever asks for height.
    return shortfall(QSize(0, height), room.size());
}

} // namespace

// Tries each known type in turn, subclasses included; other controls report no shortfall. The
// result is relative to the control's present size, so the caller sets the geometry to be tested
// first.
QSize textShortfall(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return labelShortfall(label);
    if (const auto *push = qobject_cast<const QPushButton *>(control))
        return pushButtonShortfall(push);
    if (const auto *tool = qobject_cast<const QToolButton *>(control))
        return toolButtonShortfall(tool);
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return lineEditShortfall(edit);
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return comboBoxShortfall(box);
    return QSize(0, 0);
}

// Keeps only the pointer: the control must still exist when place() runs.
void DesignPlaces::add(QWidget *control, const QRect &design, QSize extra)
{
    m_entries.append({control, design, extra});
}

// Goes through the controls from top to bottom, measures each at its design size, and moves it
// below the grown ones already placed above it. The second pass finds how far the parent's edges
// must follow.
QSize DesignPlaces::place(QSize parentDesign, int parentFrame)
{
    // A control can only be pushed by one that ends at or above its top, so those must be placed
    // first. Sorting the entries themselves also lets placed and m_entries share indexes below.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.design.top() < b.design.top(); });
    QList<QRect> placed;
    placed.reserve(m_entries.size());
    for (const Entry &entry : std::as_const(m_entries)) {
        const QRect &design = entry.design;
        // textShortfall() measures against the present size. Going back to the design first also
        // keeps a repeated call from adding growth to growth.
        entry.control->setGeometry(design);
        const QSize size = design.size() + textShortfall(entry.control) + entry.extra;
        int top = design.top();
        for (qsizetype j = 0; j < placed.size(); ++j) {
            const QRect &above = m_entries.at(j).design;
            const bool whollyAbove = above.top() + above.height() <= design.top();
            // True where the two share some horizontal span; a control in another column pushes
            // nothing.
            const bool sideBySide
                = above.left() < design.left() + design.width() && design.left() < above.left() + above.width();
            const int reach = placed.at(j).top() + placed.at(j).height();
            // Only a control that reaches past this one's design top pushes it. With a design
            // bottom of 30 above and a top of 36 here, a reach of 38 gives 38 + 36 - 30 = 44, the
            // gap of 6 again; a reach of 34 leaves the top at 36 and the gap at 2.
            if (whollyAbove && sideBySide && reach > design.top())
                top = std::max(top, reach + design.top() - (above.top() + above.height()));
        }
        const QRect place(design.left(), top, size.width(), size.height());
        entry.control->setGeometry(place);
        placed.append(place);
    }

    QSize growth(0, 0);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const QRect &design = m_entries.at(i).design;
        const QRect &place = placed.at(i);
        const int bottom = place.top() + place.height();
        const int right = place.left() + place.width();
        // The parent grows by how far the control's edge moved, not by how far it sticks out,
        // which keeps the design's margin. In a parent 100 high without a frame, a bottom that
        // moves from 90 to 104 asks for 14; one that moves to 98 asks for nothing.
        if (bottom > parentDesign.height() - parentFrame)
            growth.setHeight(std::max(growth.height(), bottom - (design.top() + design.height())));
        if (right > parentDesign.width() - parentFrame)
            growth.setWidth(std::max(growth.width(), right - (design.left() + design.width())));
    }
    return growth;
}

} // namespace platform
