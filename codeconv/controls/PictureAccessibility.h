#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

// A named, clickable area of a picture, told to assistive technology as a child of the
// picture, since the areas are only pixels of a bitmap.
struct AccessibleRegion {
    QString name;
    QRect rect;
    bool checkable = false;
    bool checked = false;
};

using AccessibleRegionProvider = std::function<QList<AccessibleRegion>()>;

// Makes pictures with region providers describe their regions as accessible children.
void InstallPictureAccessibility();
