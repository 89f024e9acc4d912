#pragma once
// The navigator's pictures: the thirteen unit buttons and the marker arrow.

#include <QImage>
#include <QString>
#include <vector>

namespace assets_draw {

struct Oval {
    QString symbol;   // drawn in one oval, one or two letters
    int first_column;
    int last_column;
};

struct UnitPicture {
    int unit;
    int height;       // 18, or 17 for unit 7
    QRgb background;
    std::vector<Oval> ovals;
};

std::vector<UnitPicture> const& unit_pictures();

QImage draw_unit_picture(UnitPicture const&);
QImage draw_marker();

}
