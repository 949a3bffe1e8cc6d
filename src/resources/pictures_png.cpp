// SPDX-License-Identifier: MIT
#include "picturefiles.h"
#include "pictures.h"

QPixmap pictureAt(Picture which, qreal devicePixelRatio)
{
    // Drawn at 1x and 2x while building; other ratios are scaled from the
    // nearer of the two.
    const QString name = QStringLiteral(":/pictures/") + pictureName(which);
    QPixmap pixmap(devicePixelRatio > 1.0 ? name + QStringLiteral("@2x.png") : name + QStringLiteral(".png"));
    const int pixels = qRound(designSize(which) * devicePixelRatio);
    if (pixmap.width() != pixels)
        pixmap = pixmap.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
