/*
 * Sets the application's icon and names, registers a set of default lessons as the fallback for
 * the phon folder under the Windows directory, then runs the VCL application around the main form.
 * A VCL exception during initialization, form creation or the message loop is shown in a
 * last-chance box and turns the exit code into 1. The form and the lesson folder are released on
 * both paths.
 */
#include "app/program.h"

#include "Unit1/tfrmyb.h"
#include "lessons/lessons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

namespace {

// The default lessons answer for every lesson file the user does not have. They lie in
// $YINBIAO_DEFAULT_LESSONS, else where an installation puts them beside the program, else in
// the build tree.
std::filesystem::path default_lessons()
{
    // A non-empty environment variable wins over an installed copy and the build tree alike.
    QString const configured = qEnvironmentVariable("YINBIAO_DEFAULT_LESSONS");
    if (!configured.isEmpty())
        return QFile::encodeName(configured).toStdString();
    QDir const installed(QCoreApplication::applicationDirPath() + QStringLiteral("/" YINBIAO_INSTALLED_LESSONS));
    if (installed.exists())
        return QFile::encodeName(installed.absolutePath()).toStdString();
    return YINBIAO_BUILD_TREE_LESSONS;
}

void offer_default_lessons()
{
    char directory[255];
    // GetWindowsDirectoryA returns 0 on failure and the size it needs when the buffer is too
    // small, for example 300 for a 255-byte buffer; either way no fallback is registered.
    UINT const length = GetWindowsDirectoryA(directory, sizeof directory);
    if (length == 0 || length >= sizeof directory)
        return;
    SetFallbackFolder(AnsiToWide(std::string(directory) + "\\phon\\"), default_lessons());
}

}

int RunProgram()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/yinbiao.ico")));
    QCoreApplication::setApplicationName(QStringLiteral("yinbiao"));
    QGuiApplication::setDesktopFileName(QStringLiteral("yinbiao"));
    offer_default_lessons();
    int exit_code = 0;
    {
        vcl::TApplication application;
        try {
            application.Initialize();
            application.CreateForm(frmyb);
            application.Run();
        } catch (vcl::Exception const& error) {
            vcl::ShowLastChanceException(error);
            exit_code = 1;
        }
        // This runs after the try block, so the form is freed on both the normal and the exception
        // path; resetting the pointer leaves nothing pointing at the freed form.
        delete frmyb;
        frmyb = nullptr;
    }
    // Cleared only after the form is gone.
    LessonFolder.clear();
    return exit_code;
}
