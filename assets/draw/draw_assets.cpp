// Draws every picture and sound cue of the window into a folder, normally assets/ itself:
//   cmake --build <build dir> --target yinbiao_assets_redraw
// The files it writes are kept in the source tree, so building the program never runs it.

#include "assets/draw/bitmap_files.h"
#include "assets/draw/cues.h"
#include "assets/draw/program_icon.h"
#include "assets/draw/unit_pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {

bool write(QDir const& folder, QString const& name, QByteArray const& bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

bool write_png(QDir const& folder, QString const& name, QImage const& image)
{
    if (!image.save(folder.filePath(name), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
        return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Fonts need a GUI application, but no screen is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QDir const folder(QString::fromLocal8Bit(argv[1]));

    bool ok = true;
    for (auto const& picture : assets_draw::unit_pictures())
        ok &= write(folder, QStringLiteral("unit%1.bmp").arg(picture.unit),
                    assets_draw::bmp24(assets_draw::draw_unit_picture(picture)));
    ok &= write(folder, QStringLiteral("marker.bmp"), assets_draw::bmp24(assets_draw::draw_marker()));

    std::vector<assets_draw::IconImage> icon;
    for (auto depth : { assets_draw::IconDepth::Palette8, assets_draw::IconDepth::Bgra32 })
        for (int size : { 48, 32, 16 })
            icon.push_back({ assets_draw::draw_program_icon(size), depth });
    ok &= write(folder, QStringLiteral("yinbiao.ico"), assets_draw::ico(icon));
    for (int size : { 16, 32, 48, 64, 128, 256 })
        ok &= write_png(folder, QStringLiteral("yinbiao-%1.png").arg(size), assets_draw::draw_program_icon(size));

    ok &= write(folder, QStringLiteral("click.wav"), assets_draw::click_cue_wav());
    ok &= write(folder, QStringLiteral("Dead.wav"), assets_draw::exit_cue_wav());
    return ok ? 0 : 1;
}
