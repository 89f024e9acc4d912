/*
 * Builds the main form from its stored design and connects the design's handler and component
 * names to this class. The constructor loads the design named Tfrmyb with two tables. Methods maps
 * each handler name to a callable bound to this form, and Fields maps component names to the
 * member pointers the loader fills. Both tables are built before LoadDesign uses them, so a name
 * missing from them cannot be reached from the design. StatisticsPage lets the environment replace
 * the page that the start sequence requests.
 */
#include "Unit1/tfrmyb.h"

#include "lessons/lessons.h"

// The one form instance. Application->CreateForm sets it, and the test fixture deletes it and
// resets it to null.
Tfrmyb* frmyb = nullptr;

char const ProductPage[] = "https://www.example.org/yinbiao/";

QString StatisticsPage()
{
    // An unset or empty variable falls back to the built-in page; the tests point it at their
    // local server.
    QString const configured = qEnvironmentVariable("YINBIAO_STATISTICS_URL");
    return configured.isEmpty() ? QStringLiteral("https://www.example.org/yinbiao/start.html") : configured;
}

namespace {

// A handler method as the design binds it, by the kind of event it serves.
vcl::TMethod mouse_event(Tfrmyb* form, void (Tfrmyb::*method)(TObject*, TMouseButton, TShiftState, int, int))
{
    // Captures the raw form pointer and the member pointer by value, so the event is usable only
    // while the form exists.
    return vcl::TMouseEvent([form, method](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { (form->*method)(s, b, sh, x, y); });
}

vcl::TMethod notify_event(Tfrmyb* form, void (Tfrmyb::*method)(TObject*))
{
    return vcl::TNotifyEvent([form, method](TObject* s) { (form->*method)(s); });
}

}

Tfrmyb::Tfrmyb(TComponent* Owner)
    : TForm(Owner)
{
    // Methods() and Fields() are evaluated before LoadDesign runs. Fields holds the addresses of
    // the member pointers, so the loader can write the created components into them.
    LoadDesign(QStringLiteral("Tfrmyb"), Methods(), Fields());
}

vcl::TMethodTable Tfrmyb::Methods()
{
    return {
        { QStringLiteral("FormCreate"), notify_event(this, &Tfrmyb::FormCreate) },
        { QStringLiteral("FormCloseQuery"),
          vcl::TCloseQueryEvent([this](TObject* s, bool& can_close) { FormCloseQuery(s, can_close); }) },
        { QStringLiteral("Timer3Timer"), notify_event(this, &Tfrmyb::Timer3Timer) },
        { QStringLiteral("rb1MouseUp"), mouse_event(this, &Tfrmyb::rb1MouseUp) },
        { QStringLiteral("rb2MouseUp"), mouse_event(this, &Tfrmyb::rb2MouseUp) },
        { QStringLiteral("im1MouseUp"), mouse_event(this, &Tfrmyb::im1MouseUp) },
        { QStringLiteral("im2MouseUp"), mouse_event(this, &Tfrmyb::im2MouseUp) },
        { QStringLiteral("im3MouseUp"), mouse_event(this, &Tfrmyb::im3MouseUp) },
        { QStringLiteral("im4MouseUp"), mouse_event(this, &Tfrmyb::im4MouseUp) },
        { QStringLiteral("im5MouseUp"), mouse_event(this, &Tfrmyb::im5MouseUp) },
        { QStringLiteral("im6MouseUp"), mouse_event(this, &Tfrmyb::im6MouseUp) },
        { QStringLiteral("im7MouseUp"), mouse_event(this, &Tfrmyb::im7MouseUp) },
        { QStringLiteral("im8MouseUp"), mouse_event(this, &Tfrmyb::im8MouseUp) },
        { QStringLiteral("im9MouseUp"), mouse_event(this, &Tfrmyb::im9MouseUp) },
        { QStringLiteral("im10MouseUp"), mouse_event(this, &Tfrmyb::im10MouseUp) },
        { QStringLiteral("im11MouseUp"), mouse_event(this, &Tfrmyb::im11MouseUp) },
        { QStringLiteral("im12MouseUp"), mouse_event(this, &Tfrmyb::im12MouseUp) },
        { QStringLiteral("im13MouseUp"), mouse_event(this, &Tfrmyb::im13MouseUp) },
        { QStringLiteral("ApplicationEvents1Message"),
          vcl::TMessageEvent([this](MSG& message, bool& handled) { ApplicationEvents1Message(message, handled); }) },
        { QStringLiteral("Label2Click"), notify_event(this, &Tfrmyb::Label2Click) },
        { QStringLiteral("Label2MouseMove"),
          vcl::TMouseMoveEvent([this](TObject* s, TShiftState sh, int x, int y) { Label2MouseMove(s, sh, x, y); }) },
        { QStringLiteral("Label2MouseLeave"), notify_event(this, &Tfrmyb::Label2MouseLeave) },
        { QStringLiteral("Label3MouseEnter"), notify_event(this, &Tfrmyb::Label3MouseEnter) },
        { QStringLiteral("Label3MouseLeave"), notify_event(this, &Tfrmyb::Label3MouseLeave) },
        { QStringLiteral("Label3MouseUp"), mouse_event(this, &Tfrmyb::Label3MouseUp) },
    };
}

std::vector<TForm::Field> Tfrmyb::Fields()
{
    std::vector<Field> fields {
        FieldOf(QStringLiteral("Panel1"), Panel1),
        FieldOf(QStringLiteral("Label2"), Label2),
        FieldOf(QStringLiteral("rb1"), rb1),
        FieldOf(QStringLiteral("rb2"), rb2),
        FieldOf(QStringLiteral("rb3"), rb3),
        FieldOf(QStringLiteral("rb4"), rb4),
        FieldOf(QStringLiteral("rb5"), rb5),
        FieldOf(QStringLiteral("swf1"), swf1),
        FieldOf(QStringLiteral("Memo1"), Memo1),
        FieldOf(QStringLiteral("Panel2"), Panel2),
        FieldOf(QStringLiteral("Label3"), Label3),
        FieldOf(QStringLiteral("wb1"), wb1),
        FieldOf(QStringLiteral("ApplicationEvents1"), ApplicationEvents1),
        FieldOf(QStringLiteral("PopupMenu1"), PopupMenu1),
        FieldOf(QStringLiteral("Timer3"), Timer3),
    };
    // Buttons and markers pair by index: unit n uses element n - 1, so unit 1 maps to im1 and i1.
    TImage** const buttons[] = { &im1, &im2, &im3, &im4, &im5, &im6, &im7, &im8, &im9, &im10, &im11, &im12, &im13 };
    TImage** const markers[] = { &i1, &i2, &i3, &i4, &i5, &i6, &i7, &i8, &i9, &i10, &i11, &i12, &i13 };
    for (int unit = 1; unit <= 13; ++unit) {
        fields.push_back(FieldOf(QStringLiteral("im%1").arg(unit), *buttons[unit - 1]));
        fields.push_back(FieldOf(QStringLiteral("i%1").arg(unit), *markers[unit - 1]));
    }
    return fields;
}

std::array<TImage*, 13> Tfrmyb::Markers() const
{
    // Markers are returned in unit order, i1 first, which fixes the order of VisibleMarker's
    // comma-joined names.
    return { i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13 };
}

void Tfrmyb::Timer3Timer(TObject*)
{
    // The promotional window is not part of this program; the timer's one showing is spent.
    Timer3->SetEnabled(false);
}
