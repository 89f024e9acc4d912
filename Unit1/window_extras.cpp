// The message hook, the About link and the promotional link.

#include "Unit1/tfrmyb.h"

using vcl::Application;

// Right-button presses never reach any window of the program; the release still arrives.
void Tfrmyb::ApplicationEvents1Message(MSG& Msg, bool& Handled)
{
    // Only a right-button press is intercepted; every other message passes on with Handled left as
    // it came.
    if (Msg.message != WM_RBUTTONDOWN)
        return;
    POINT point {};
    // GetCursorPos gives screen coordinates, which Popup takes, so the menu opens at the pointer
    // whichever window got the press.
    if (!GetCursorPos(&point))
        throw vcl::EOSError(QStringLiteral("A call to an OS function failed"));
    PopupMenu1->Popup(point.x, point.y);
    Handled = true;
}

void Tfrmyb::Label2MouseMove(TObject*, TShiftState, int, int)
{
    // The font is a local copy; the colour shows only once SetFont writes it back.
    vcl::TFont font = Label2->Font();
    font.Color = vcl::clBlue;
    Label2->SetFont(font);
}

void Tfrmyb::Label2MouseLeave(TObject*)
{
    vcl::TFont font = Label2->Font();
    font.Color = vcl::clRed;
    Label2->SetFont(font);
}

void Tfrmyb::Label2Click(TObject*)
{
    // MessageBoxA takes ANSI text, so both the memo's text and the caption are converted first.
    std::string const text = WideToAnsi(Memo1->Text());
    std::string const caption = WideToAnsi(QStringLiteral("关于软件"));
    MessageBoxA(this, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

void Tfrmyb::Label3MouseEnter(TObject*)
{
    vcl::TFont font = Label3->Font();
    font.Style = vcl::FontStyle(vcl::TFontStyle::fsBold) | vcl::FontStyle(vcl::TFontStyle::fsUnderline);
    Label3->SetFont(font);
}

void Tfrmyb::Label3MouseLeave(TObject*)
{
    vcl::TFont font = Label3->Font();
    font.Style = vcl::FontStyle(vcl::TFontStyle::fsBold);
    Label3->SetFont(font);
}

void Tfrmyb::Label3MouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // The shell's "open" verb hands ProductPage to the user's default handler; SW_SHOWMAXIMIZED
    // asks for a maximized window.
    ShellExecuteA(Application->Handle(), "open", ProductPage, "C:\\", "", SW_SHOWMAXIMIZED);
}
