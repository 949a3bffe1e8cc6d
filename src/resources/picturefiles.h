// SPDX-License-Identifier: MIT
#pragma once

#include "pictures.h"

#include <QString>

// Where a picture lies among the program's resources: ":/pictures/<name>"
// and a suffix, ".svg" where the program draws its pictures itself
// (pictures_svg.cpp), ".png" and "@2x.png" where the build has drawn them
// (pictures_png.cpp).
QString pictureName(Picture which);

// The side of the picture's square at a device pixel ratio of 1.
int designSize(Picture which);
