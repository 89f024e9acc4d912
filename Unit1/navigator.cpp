// The lesson navigator: releases on the section and unit buttons choose the lessons.

#include "Unit1/tfrmyb.h"

#include "lessons/lessons.h"

#include <QFile>

using vcl::Application;

// Turns mouse releases on the section buttons and the thirteen unit pictures into lessons in the
// swf1 player. rb1 and rb2 load a fixed movie and clear every marker. Each im handler passes its
// unit number to PlayUnit, which plays that unit and shows its marker when the file is there, or
// else hands over to TellUnitMissing. Every played choice first sounds click.wav from the
// program's folder; with no SND_ASYNC flag the sound ends before the movie changes.
void Tfrmyb::PlayClickCue()
{
    std::string const cue = vcl::ExtractFilePath(Application->ExeName()) + "click.wav";
    sndPlaySoundA(cue.c_str(), SND_FILENAME);
}

void Tfrmyb::ShowMarker(TImage* shown)
{
    // Only the marker equal to shown stays visible, so nullptr hides them all.
    for (TImage* marker : Markers())
        marker->SetVisible(marker == shown);
}

void Tfrmyb::rb1MouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    PlayClickCue();
    PlayLesson(*swf1, "pron.swf");
    ShowMarker(nullptr);
}

void Tfrmyb::rb2MouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    PlayClickCue();
    PlayLesson(*swf1, "stress.swf");
    ShowMarker(nullptr);
}

// The steps of PlayLesson, with the unit's section button checked after the first of them.
void Tfrmyb::PlayUnit(int unit)
{
    // The row is dereferenced unchecked, so the catalogue must hold every unit the handlers pass,
    // 1 to 13.
    LessonRow const row = *LessonCatalogue::unit(unit);
    auto* section = dynamic_cast<TRadioButton*>(FindComponent(QString::fromLatin1(row.section_button)));
    auto* marker = dynamic_cast<TImage*>(FindComponent(QString::fromLatin1(row.unit_marker)));
    // Unit 1 is never looked for on disk. For the others, a missing file stops here before any
    // sound or player change, and the section button's click-check is undone.
    if (unit != 1 && !vcl::FileExists(LessonPath(row.file_name))) {
        section->RevertClickCheck();
        TellUnitMissing(unit);
        return;
    }
    PlayClickCue();
    swf1->SetMenu(false);
    section->SetChecked(true);
    swf1->Rewind();
    swf1->SetMovie(AnsiToWide(LessonPath(row.file_name)));
    swf1->Play();
    ShowMarker(marker);
}

// A learner who picks a unit whose file is not there is told so, and where such files go.
void Tfrmyb::TellUnitMissing(int unit)
{
    LessonRow const row = *LessonCatalogue::unit(unit);
    auto const folder = UserHostPath(AnsiToWide(LessonFolder));
    QString const where = folder ? QFile::decodeName(folder->native().c_str()) : AnsiToWide(LessonFolder);
    // The single-argument arg fills %1 with the unit; the two-argument one fills %2 with the file
    // name and %3 with the folder.
    QString const text = QStringLiteral("第 %1 单元的课程文件 %2 不在课程文件夹里，现在不能学习这一单元。\r\n"
                                        "把课程文件放进这个文件夹，就可以学习了：\r\n%3")
                             .arg(unit)
                             .arg(QString::fromLatin1(row.file_name), where);
    std::string const ansi_text = WideToAnsi(text);
    std::string const caption = WideToAnsi(Caption());
    MessageBoxA(this, ansi_text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

// In the design, rb3, rb4 and rb5 are bound to im1, im5 and im7, so each section button starts its
// first unit.
void Tfrmyb::im1MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(1); }
void Tfrmyb::im2MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(2); }
void Tfrmyb::im3MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(3); }
void Tfrmyb::im4MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(4); }
void Tfrmyb::im5MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(5); }
void Tfrmyb::im6MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(6); }
void Tfrmyb::im7MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(7); }
void Tfrmyb::im8MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(8); }
void Tfrmyb::im9MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(9); }
void Tfrmyb::im10MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(10); }
void Tfrmyb::im11MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(11); }
void Tfrmyb::im12MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(12); }
void Tfrmyb::im13MouseUp(TObject*, TMouseButton, TShiftState, int, int) { PlayUnit(13); }
