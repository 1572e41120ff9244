#pragma once
// Every built-in picture by the name of its resource file: the resource id,
// and "128-32" for the small program icon.

#include <QImage>
#include <QString>
#include <vector>

#include "artgen/SkinDesign.h"

namespace art {

struct Picture {
    QString name;
    QImage image;
};

// Draws every built-in picture; classic is the drawn built-in design.
std::vector<Picture> BuiltInPictures(const SkinDesign& classic);

// A sheet that shows the designs as the program would: the faces with sample
// cards and texts inside their outlines, every frame and state of the
// controls, the MiniBar, the logo, the updates picture and the icons.
QImage PreviewSheet(const SkinDesign& classic, const SkinDesign& neon,
                    const std::vector<Picture>& pictures);

}  // namespace art
