/*
 * Declares the main form: each component it shows as a public pointer field, the handlers for
 * those components, and private helpers for playing a unit, showing its marker and telling that a
 * unit is missing. The handlers fall into three groups: start-up and shut-down, the navigator's
 * radio buttons and unit images, and the window extras defined in window_extras.cpp. The one
 * instance lives in the global frmyb, which RunProgram creates and deletes.
 */
#pragma once
// The main window: its components, read from the design in unit1.dfm, and its handlers.

#include "vcl/vcl.h"

#include <array>

using vcl::TApplicationEvents;
using vcl::TCloseQueryEvent;
using vcl::TComponent;
using vcl::TForm;
using vcl::TImage;
using vcl::TLabel;
using vcl::TMemo;
using vcl::TMouseButton;
using vcl::TObject;
using vcl::TPanel;
using vcl::TPopupMenu;
using vcl::TRadioButton;
using vcl::TShiftState;
using vcl::TShockwaveFlash;
using vcl::TTimer;
using vcl::TWebBrowser;

class Tfrmyb : public TForm {
public:
    explicit Tfrmyb(TComponent* Owner);

    // Each component pointer starts null, and nothing in this header gives it an object, so no
    // handler may run before the form has been built.
    TPanel* Panel1 = nullptr;
    TImage* im1 = nullptr;
    TImage* im2 = nullptr;
    TImage* im3 = nullptr;
    TImage* im4 = nullptr;
    TImage* im5 = nullptr;
    TImage* im6 = nullptr;
    TImage* im7 = nullptr;
    TImage* im8 = nullptr;
    TImage* im9 = nullptr;
    TImage* im10 = nullptr;
    TImage* im11 = nullptr;
    TImage* im12 = nullptr;
    TImage* im13 = nullptr;
    TImage* i1 = nullptr;
    TImage* i2 = nullptr;
    TImage* i3 = nullptr;
    TImage* i4 = nullptr;
    TImage* i5 = nullptr;
    TImage* i6 = nullptr;
    TImage* i7 = nullptr;
    TImage* i8 = nullptr;
    TImage* i9 = nullptr;
    TImage* i10 = nullptr;
    TImage* i11 = nullptr;
    TImage* i12 = nullptr;
    TImage* i13 = nullptr;
    TLabel* Label2 = nullptr;
    TRadioButton* rb1 = nullptr;
    TRadioButton* rb2 = nullptr;
    TRadioButton* rb3 = nullptr;
    TRadioButton* rb4 = nullptr;
    TRadioButton* rb5 = nullptr;
    TShockwaveFlash* swf1 = nullptr;
    TMemo* Memo1 = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* Label3 = nullptr;
    TWebBrowser* wb1 = nullptr;
    TApplicationEvents* ApplicationEvents1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TTimer* Timer3 = nullptr;

    // Start-up and shut-down.
    void FormCreate(TObject* Sender);
    // CanClose comes by reference: left true, the window closes; set false, the window stays open.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void Timer3Timer(TObject* Sender);

    // The navigator.
    void rb1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void rb2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The unit handlers act on the button's release. The message hook swallows right-button
    // presses, but their releases still arrive here, so a right click plays a unit just as a left
    // one does.
    void im1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im3MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im4MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im5MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im6MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im7MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im8MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im9MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im10MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im11MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im12MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void im13MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // The window extras.
    void ApplicationEvents1Message(MSG& Msg, bool& Handled);
    void Label2Click(TObject* Sender);
    void Label2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Label2MouseLeave(TObject* Sender);
    void Label3MouseEnter(TObject* Sender);
    void Label3MouseLeave(TObject* Sender);
    void Label3MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // Returns the thirteen image pointers in a std::array by value, so callers can loop over them.
    // The pointers are copied; the images are not.
    std::array<TImage*, 13> Markers() const;

private:
    vcl::TMethodTable Methods();
    std::vector<Field> Fields();
    void WriteVersionMarker();
    void ComputeLessonFolder();
    void PlayClickCue();
    void PlayUnit(int unit);
    void ShowMarker(TImage* marker);
    void TellUnitMissing(int unit);
};

// Null until RunProgram has the application create the form, and null again once RunProgram
// deletes it.
extern Tfrmyb* frmyb;

// The page the hidden browser requests at every start; $YINBIAO_STATISTICS_URL replaces it
// (tests point it at a local server).
QString StatisticsPage();
// The page the promotional link opens.
extern char const ProductPage[];
