// SPDX-License-Identifier: MIT
#include "picturefiles.h"
#include "pictures.h"

#include <QPainter>
#include <QSvgRenderer>

// Renders a picture's SVG resource straight at the pixel size wanted, so no ratio needs scaling
// afterwards.
QPixmap pictureAt(Picture which, qreal devicePixelRatio)
{
    const int side = designSize(which);
    QPixmap pixmap(qRound(side * devicePixelRatio), qRound(side * devicePixelRatio));
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/pictures/") + pictureName(which) + QStringLiteral(".svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    // Set after painting, so that the painter works in real pixels: 32 for a side of 16 at 2.0.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
