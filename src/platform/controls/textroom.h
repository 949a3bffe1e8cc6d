// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// How much wider and taller `control` must be to show its whole text in the
// font it draws with, where its style puts the text: nothing where the text
// fits. Knows labels (a word-wrapped one at its width), push buttons, tool
// buttons, text fields and drop-down boxes; a drop-down box needs the height
// of a line, and one that cannot be typed into the height of its entries'
// pictures, whatever its entries say.
QSize textShortfall(const QWidget *control);

// Places the controls of one parent at the places of a fixed design, each
// grown by its text's shortfall, rightward and downward. A control that a
// grown one above it now reaches into moves down and keeps the design's gap
// to it; so does the parent's inner edge, and place() says how much larger
// the parent must be than its design size.
class DesignPlaces
{
public:
    // `extra`: growth beyond the text's, as of a panel whose own controls
    // have grown.
    void add(QWidget *control, const QRect &design, QSize extra = QSize(0, 0));
    QSize place(QSize parentDesign, int parentFrame = 0);

private:
    struct Entry
    {
        QWidget *control;
        QRect design;
        QSize extra;
    };
    QList<Entry> m_entries;
};

} // namespace platform
