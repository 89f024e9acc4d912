// Start-up and shut-down of the main window.

#include "Unit1/tfrmyb.h"

#include "lessons/lessons.h"

using vcl::Application;

// Prepares the main window on creation and plays Dead.wav when it is asked to close. FormCreate
// runs its steps in order, and an exception from any step, such as the registry write, ends the
// sequence there.
void Tfrmyb::FormCreate(TObject*)
{
    WriteVersionMarker();
    wb1->Navigate(StatisticsPage());
    Application->SetHintPause(0);
    Application->SetHintHidePause(10000);
    Application->SetHintColor(0xFFFFFF);
    ComputeLessonFolder();
    rb1->SetChecked(true);
    PlayLesson(*swf1, "pron.swf");
    for (TImage* marker : Markers())
        marker->SetVisible(false);
}

void Tfrmyb::WriteVersionMarker()
{
    vcl::TRegistry registry(KEY_ALL_ACCESS);
    registry.SetRootKey(HKEY_CURRENT_USER);
    registry.OpenKey("Software\\tovan", true);
    registry.WriteString("qmtver", "6022");
}

// Windows delivers its directory without a trailing backslash, except at a drive's root.
void Tfrmyb::ComputeLessonFolder()
{
    char directory[255];
    UINT const length = GetWindowsDirectoryA(directory, sizeof directory);
    if (length == 0)
        throw vcl::Exception(QStringLiteral("无法读取 Windows 目录，课程无法载入"));
    // GetWindowsDirectoryA returns the size it needs, terminator included, when the buffer is
    // short, so 255 or more means no fit.
    if (length >= sizeof directory)
        throw vcl::Exception(QStringLiteral("Windows 目录的路径超过 254 个字符，课程无法载入"));
    // For C:\WINDOWS this gives C:\WINDOWS\phon\.
    LessonFolder = std::string(directory) + "\\phon\\";
}

void Tfrmyb::FormCloseQuery(TObject*, bool&)
{
    std::string const cue = vcl::ExtractFilePath(Application->ExeName()) + "Dead.wav";
    sndPlaySoundA(cue.c_str(), SND_FILENAME);
}
