#pragma once
// Fonts need a QGuiApplication; tests run it on the offscreen platform, without a display.

#include <QGuiApplication>

namespace flash::render::test {

inline void ensure_gui_app()
{
    static int argc = 1;
    static char name[] = "flash_render_tests";
    static char* argv[] = { name, nullptr };
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

}
