// The test programs' own main: a QApplication on the test X server, with a private home.
// It is compiled into each test program, so GoogleTest's own main is never linked.

#include "win32/tests/gui_test.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

// Every test program runs with its own home and XDG folders and a fixed locale, so that no
// test sees the user's files or another run's.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/yinbiao-test-XXXXXX"));
    gui_test::home_folder() = &home;
    qputenv("HOME", home.path().toLocal8Bit());
    for (char const* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower()).toLocal8Bit());
    for (char const* name : { "YINBIAO_DRIVE_C", "YINBIAO_WINDIR", "YINBIAO_DEFAULT_LESSONS", "YINBIAO_TRACE" })
        qunsetenv(name);
    qputenv("LC_ALL", "C.UTF-8");
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
