// Windows read from designs, and the component classes, on the test X server.

#include "vcl/vcl.h"
#include "win32/tests/gui_test.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace vcl;

// Loads the design named TTestForm in its constructor, binding handlers from the given method
// table.
class TestForm : public TForm {
public:
    explicit TestForm(TMethodTable const& methods)
        : TForm(nullptr)
    {
        LoadDesign(QStringLiteral("TTestForm"), methods, {});
    }
    template<typename T>
    T* get(char const* name) const
    {
        // Null when no component has that name or it is of another type.
        return dynamic_cast<T*>(FindComponent(QString::fromLatin1(name)));
    }
};

// Each test writes the design it needs; the form reads it from the design folder.
class Controls : public testing::Test {
protected:
    void SetUp() override
    {
        // The design folder sits under the test home and is named through YINBIAO_DESIGN before
        // the application exists.
        m_folder = gui_test::home() + QStringLiteral("/designs");
        QDir().mkpath(m_folder);
        qputenv("YINBIAO_DESIGN", m_folder.toLocal8Bit());
        m_application = std::make_unique<TApplication>();
    }
    void TearDown() override
    {
        // The form goes before the application it belongs to. The DPI variable is cleared here
        // too, since one test sets it.
        m_form.reset();
        m_application.reset();
        qunsetenv("YINBIAO_DESIGN");
        qunsetenv("YINBIAO_SCREEN_DPI");
    }

    TestForm& load(QString const& body, TMethodTable const& methods = {})
    {
        QFile file(m_folder + QStringLiteral("/TTestForm.dfm"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("object TestForm: TTestForm\n"
                                   "  ClientWidth = 300\n  ClientHeight = 200\n"
                                   "  Font.Name = 'Arial'\n  Font.Height = -12\n"
                                   "  PixelsPerInch = 96\n  TextHeight = 15\n")
                    + body + QStringLiteral("end\n"))
                       .toUtf8());
        file.close();
        // Replaces any earlier form, destroying it.
        m_form = std::make_unique<TestForm>(methods);
        return *m_form;
    }

    void show()
    {
        m_form->Show();
        m_form->activateWindow();
        // Mouse and key input below goes to the window, so the window has to be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    }

    // Mouse input as the window system delivers it: to the window, at a point of the control.
    void press(TControl& control, Qt::MouseButton button, QPoint at = { 3, 3 })
    {
        // The point is mapped into form coordinates and sent to the window, so Qt picks the
        // receiving widget, as with real input.
        QTest::mousePress(m_form->windowHandle(), button, {}, control.Widget().mapTo(m_form.get(), at));
    }
    void release(TControl& control, Qt::MouseButton button, QPoint at = { 3, 3 })
    {
        QTest::mouseRelease(m_form->windowHandle(), button, {}, control.Widget().mapTo(m_form.get(), at));
    }

    QString m_folder;
    std::unique_ptr<TApplication> m_application;
    std::unique_ptr<TestForm> m_form;
};

TEST_F(Controls, AlignedControlsShareTheClientArea)
{
    TestForm& form = load(QStringLiteral(
        "  object Bottom: TPanel\n    Height = 23\n    Align = alBottom\n  end\n"
        "  object Left: TPanel\n    Width = 50\n    Align = alLeft\n  end\n"
        "  object Rest: TPanel\n    Align = alClient\n  end\n"
        "  object Free: TPanel\n    Left = 400\n    Top = 10\n    Width = 20\n    Height = 30\n  end\n"));
    // Bottom takes its 23 pixels first (y = 200 − 23 = 177). Left then gets the remaining 177 in
    // height, and Rest fills the 250×177 left over.
    EXPECT_EQ(form.get<TPanel>("Bottom")->BoundsRect(), QRect(0, 177, 300, 23));
    EXPECT_EQ(form.get<TPanel>("Left")->BoundsRect(), QRect(0, 0, 50, 177));
    EXPECT_EQ(form.get<TPanel>("Rest")->BoundsRect(), QRect(50, 0, 250, 177));
    // An unaligned control keeps its design bounds even outside the 300-pixel client width.
    EXPECT_EQ(form.get<TPanel>("Free")->BoundsRect(), QRect(400, 10, 20, 30));
    EXPECT_EQ(form.get<TPanel>("Free")->Widget().geometry(), QRect(400, 10, 20, 30));
    EXPECT_EQ(form.size(), QSize(300, 200));
}

TEST_F(Controls, ColoursAndFontsComeFromTheParentUnlessSet)
{
    TestForm& form = load(QStringLiteral(
        "  object Panel: TPanel\n    Color = clYellow\n"
        "    object Inherits: TLabel\n      Caption = 'a'\n    end\n"
        "    object Own: TLabel\n      Caption = 'b'\n      Color = clBlue\n"
        "      Font.Name = '宋体'\n      Font.Height = -14\n      Font.Style = [fsBold]\n      Font.Color = clRed\n    end\n"
        "  end\n"));
    auto* inherits = form.get<TLabel>("Inherits");
    auto* own = form.get<TLabel>("Own");
    EXPECT_TRUE(inherits->ParentColor());
    // Inherits sets no colour or font, so it takes the panel's yellow and the form's Arial −12.
    EXPECT_EQ(inherits->Color(), clYellow);
    EXPECT_EQ(inherits->Font().Name, QStringLiteral("Arial"));
    EXPECT_EQ(inherits->Font().Height, -12);
    EXPECT_EQ(own->Color(), clBlue);
    EXPECT_FALSE(own->ParentFont());
    EXPECT_EQ(own->Font(), (TFont { QStringLiteral("宋体"), -14, FontStyle(TFontStyle::fsBold), clRed, DEFAULT_CHARSET }));
    // Faces this desktop lacks give way to their stand-ins.
    EXPECT_EQ(FontToQFont(own->Font()).families(), (QStringList { QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei") }));
    EXPECT_EQ(FontToQFont(inherits->Font()).families(), (QStringList { QStringLiteral("Arial"), QStringLiteral("Liberation Sans") }));
    EXPECT_EQ(FontToQFont(own->Font()).pixelSize(), 14);
}

TEST_F(Controls, LabelsSizeThemselvesToTheirText)
{
    TestForm& form = load(QStringLiteral(
        "  object Sized: TLabel\n    Left = 90\n    Top = 40\n    Width = 5\n    Height = 5\n    Caption = '关于'\n"
        "    Font.Name = 'Arial'\n    Font.Height = -13\n  end\n"
        "  object Fixed: TLabel\n    Left = 10\n    Top = 5\n    Width = 267\n    Height = 15\n    AutoSize = False\n"
        "    Caption = 'a long caption'\n  end\n"));
    QFontMetrics const metrics(FontToQFont(form.get<TLabel>("Sized")->Font()));
    // An auto-sized label ignores its design size of 5×5 and takes its caption's advance and line
    // height.
    EXPECT_EQ(form.get<TLabel>("Sized")->BoundsRect(),
              QRect(90, 40, metrics.horizontalAdvance(QStringLiteral("关于")), metrics.height()));
    EXPECT_EQ(form.get<TLabel>("Fixed")->BoundsRect(), QRect(10, 5, 267, 15));
}

// One design that must fail: the test's name, the design body, and the expected exception class
// and message.
struct DesignErrorCase {
    char const* name;
    char const* body;
    char const* class_name;
    char const* message;
};

// Makes gtest print the case's name instead of its bytes.
void PrintTo(DesignErrorCase const& c, std::ostream* out) { *out << c.name; }

class DesignErrors : public Controls, public testing::WithParamInterface<DesignErrorCase> {};

TEST_P(DesignErrors, StopTheWindowFromBeingCreated)
{
    // Clicked is bound so the method cases can tell a missing name from a handler of the wrong
    // kind.
    TMethodTable const methods { { QStringLiteral("Clicked"), TNotifyEvent([](TObject*) {}) } };
    try {
        load(QString::fromUtf8(GetParam().body), methods);
        // Reached only when loading did not throw.
        FAIL() << "no error";
    } catch (Exception const& error) {
        EXPECT_STREQ(error.ClassName(), GetParam().class_name);
        EXPECT_EQ(error.Message(), QString::fromUtf8(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, DesignErrors,
    testing::Values(
        DesignErrorCase { "unknown_class", "  object x: TFooBar\n  end\n", "EClassNotFound", "Class TFooBar not found" },
        DesignErrorCase { "unknown_property", "  object x: TPanel\n    Wobble = 1\n  end\n", "EReadError",
                          "Error reading x.Wobble: Property Wobble does not exist" },
        DesignErrorCase { "wrong_value", "  object x: TPanel\n    Left = 'ten'\n  end\n", "EReadError",
                          "Error reading x.Left: Invalid property value" },
        DesignErrorCase { "missing_method", "  object x: TLabel\n    OnClick = Vanished\n  end\n", "EReadError",
                          "Error reading x.OnClick: method Vanished not found in TTestForm" },
        DesignErrorCase { "method_of_other_kind", "  object x: TLabel\n    OnMouseUp = Clicked\n  end\n", "EReadError",
                          "Error reading x.OnMouseUp: Invalid property value" },
        DesignErrorCase { "unknown_event", "  object x: TTimer\n    OnClick = Clicked\n  end\n", "EReadError",
                          "Error reading x.OnClick: Invalid property value" },
        DesignErrorCase { "twice_the_name", "  object x: TPanel\n  end\n  object x: TPanel\n  end\n", "EReadError",
                          "A component named x already exists" },
        DesignErrorCase { "bad_picture", "  object x: TImage\n    Picture = ':/nowhere.bmp'\n  end\n", "EInvalidGraphic",
                          "Error reading x.Picture: Bitmap image is not valid" },
        DesignErrorCase { "broken_text", "  object x: TPanel\n    Caption = 'open\n  end\n", "EParserError",
                          "Line 9: unterminated text" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(Controls, MissingDesignIsAnError)
{
    // Without its design file, constructing the form itself throws.
    QFile::remove(m_folder + QStringLiteral("/TTestForm.dfm"));
    try {
        TestForm form({});
        FAIL() << "no error";
    } catch (EResNotFound const& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Resource TTestForm not found"));
    }
}

TEST_F(Controls, EventsAreBoundByHandlerName)
{
    int created = 0;
    TMethodTable const methods {
        { QStringLiteral("FormCreate"), TNotifyEvent([&](TObject*) { ++created; }) },
        { QStringLiteral("Up"), TMouseEvent([](TObject*, TMouseButton, TShiftState, int, int) {}) },
    };
    TestForm& form = load(QStringLiteral("  OnCreate = FormCreate\n"
                                         "  object a: TImage\n    OnMouseUp = Up\n  end\n"
                                         "  object b: TRadioButton\n    OnMouseUp = Up\n  end\n"),
                          methods);
    // OnCreate ran exactly once, during loading.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(form.BoundHandler(QStringLiteral("OnCreate")), QStringLiteral("FormCreate"));
    EXPECT_EQ(form.get<TImage>("a")->BoundHandler(QStringLiteral("OnMouseUp")), QStringLiteral("Up"));
    EXPECT_EQ(form.get<TRadioButton>("b")->BoundHandler(QStringLiteral("OnMouseUp")), QStringLiteral("Up"));
    // An event with no handler in the design reports an empty name.
    EXPECT_TRUE(form.get<TImage>("a")->BoundHandler(QStringLiteral("OnClick")).isEmpty());
}

TEST_F(Controls, ErrorsOfTheCreationHandlerGoToTheErrorBox)
{
    bool later_step = false;
    TMethodTable const methods { { QStringLiteral("FormCreate"), TNotifyEvent([&](TObject*) {
                                      throw ERegistryException(QStringLiteral("Failed to set data for 'qmtver'"));
                                      later_step = true;
                                  }) } };
    // The watcher exists before load, since OnCreate runs and fails inside it.
    gui_test::MessageBoxWatcher watcher;
    load(QStringLiteral("  OnCreate = FormCreate\n"), methods);
    ASSERT_TRUE(watcher.seen().has_value());
    EXPECT_EQ(watcher.seen()->caption, Application->Title());
    EXPECT_EQ(watcher.seen()->text, QStringLiteral("Failed to set data for 'qmtver'"));
    EXPECT_EQ(watcher.seen()->icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.seen()->buttons, QStringList { QStringLiteral("OK") });
    // The throw ends the handler, so the step after it never runs.
    EXPECT_FALSE(later_step);
}

TEST_F(Controls, ErrorsOfOtherHandlersShowTheMessageWithItsFullStop)
{
    TMethodTable const methods { { QStringLiteral("Up"), TMouseEvent([](TObject*, TMouseButton, TShiftState, int, int) {
                                      throw EOleSysError(E_UNEXPECTED);
                                  }) } };
    TestForm& form = load(QStringLiteral("  object a: TPanel\n    Width = 50\n    Height = 50\n    OnMouseUp = Up\n  end\n"), methods);
    show();
    gui_test::MessageBoxWatcher watcher;
    press(*form.get<TPanel>("a"), Qt::LeftButton);
    release(*form.get<TPanel>("a"), Qt::LeftButton);
    // The box may appear after the release returns, so the test waits for it.
    ASSERT_TRUE(gui_test::wait_until([&] { return watcher.seen().has_value(); }));
    // The message of E_UNEXPECTED is expected with its trailing full stop.
    EXPECT_EQ(watcher.seen()->text, QStringLiteral("Catastrophic failure."));
}

class RadioGroup : public Controls {
protected:
    void SetUp() override
    {
        Controls::SetUp();
        // Each release handler records the button's name, the mouse button and whether the button
        // was checked when the handler ran. When m_revert is set, the handler asks for the check
        // to be put back.
        TMethodTable const methods { { QStringLiteral("Up"), TMouseEvent([this](TObject* sender, TMouseButton button, TShiftState, int, int) {
                                          auto* button_control = dynamic_cast<TRadioButton*>(sender);
                                          m_ups.push_back({ button_control->Name(), button, button_control->Checked() });
                                          if (m_revert)
                                              button_control->RevertClickCheck();
                                      }) } };
        // Three buttons 30 pixels apart (tops 10, 40, 70) inside one panel form a single group.
        // The memo after the panel gives the tab key somewhere to go.
        QString body = QStringLiteral("  object Panel: TPanel\n    Width = 200\n    Height = 120\n    TabOrder = 0\n");
        for (int i = 0; i < 3; ++i)
            body += QStringLiteral("    object r%1: TRadioButton\n      Left = 10\n      Top = %2\n      Width = 100\n"
                                   "      Height = 17\n      Caption = 'r%1'\n      TabOrder = %1\n      OnMouseUp = Up\n    end\n")
                        .arg(i)
                        .arg(10 + 30 * i);
        body += QStringLiteral("  end\n  object After: TMemo\n    Top = 150\n    Width = 50\n    Height = 30\n    TabOrder = 1\n  end\n");
        load(body, methods);
        show();
    }
    TRadioButton& r(int i) { return *m_form->get<TRadioButton>(qPrintable(QStringLiteral("r%1").arg(i))); }
    // Indices of the checked buttons in order; empty when none is checked.
    std::vector<int> checked()
    {
        std::vector<int> on;
        for (int i = 0; i < 3; ++i)
            if (r(i).Checked())
                on.push_back(i);
        return on;
    }

    struct Up {
        QString name;
        TMouseButton button;
        bool checked_when_handled;
    };
    std::vector<Up> m_ups;
    bool m_revert = false;
};

TEST_F(RadioGroup, StartsWithNoneCheckedAndChecksOneAtATime)
{
    EXPECT_TRUE(checked().empty());
    r(1).SetChecked(true);
    EXPECT_EQ(checked(), std::vector<int> { 1 });
    r(2).SetChecked(true);
    EXPECT_EQ(checked(), std::vector<int> { 2 });
}

TEST_F(RadioGroup, OnlyTheCheckedButtonIsATabStop)
{
    r(1).SetChecked(true);
    // After SetChecked, only the checked button takes tab focus; the others take focus only from a
    // click.
    EXPECT_EQ(r(1).Widget().focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(r(0).Widget().focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(r(2).Widget().focusPolicy(), Qt::ClickFocus);
}

TEST_F(RadioGroup, LeftClickChecksBeforeTheReleaseIsHandled)
{
    press(r(2), Qt::LeftButton);
    release(r(2), Qt::LeftButton);
    ASSERT_EQ(m_ups.size(), 1u);
    EXPECT_EQ(m_ups[0].name, QStringLiteral("r2"));
    // The check was already in place when the release handler ran.
    EXPECT_TRUE(m_ups[0].checked_when_handled);
    EXPECT_EQ(checked(), std::vector<int> { 2 });
}

struct ReleaseCase {
    char const* name;
    Qt::MouseButton button;
    TMouseButton seen;
};

void PrintTo(ReleaseCase const& c, std::ostream* out) { *out << c.name; }

class OtherButtons : public RadioGroup, public testing::WithParamInterface<ReleaseCase> {};

// A right or middle click still runs the release handler with the matching button, but it needs
// the left button to move the check, which stays on r0.
TEST_P(OtherButtons, RunTheReleaseButCheckNothing)
{
    r(0).SetChecked(true);
    press(r(2), GetParam().button);
    release(r(2), GetParam().button);
    ASSERT_EQ(m_ups.size(), 1u);
    EXPECT_EQ(m_ups[0].button, GetParam().seen);
    EXPECT_EQ(checked(), std::vector<int> { 0 });
}

INSTANTIATE_TEST_SUITE_P(Buttons, OtherButtons,
                         testing::Values(ReleaseCase { "right", Qt::RightButton, TMouseButton::mbRight },
                                         ReleaseCase { "middle", Qt::MiddleButton, TMouseButton::mbMiddle }),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(RadioGroup, ReleaseGoesToTheButtonThatWasPressed)
{
    r(0).SetChecked(true);
    press(r(2), Qt::LeftButton);
    // The release lands over r1, but r2 holds the mouse since the press, so r2 gets it. The
    // release point is outside r2, so it is no click.
    release(r(1), Qt::LeftButton);
    ASSERT_EQ(m_ups.size(), 1u);
    EXPECT_EQ(m_ups[0].name, QStringLiteral("r2"));
    EXPECT_EQ(checked(), std::vector<int> { 0 }) << "no click completed on r2";
}

TEST_F(RadioGroup, AHandlerCanPutTheCheckBack)
{
    m_revert = true;
    r(0).SetChecked(true);
    // r0 was checked at the press, so the revert puts the check back on r0.
    press(r(2), Qt::LeftButton);
    release(r(2), Qt::LeftButton);
    EXPECT_EQ(checked(), std::vector<int> { 0 });
    r(0).SetChecked(false);
    // Nothing was checked at this press, so the revert leaves the group empty.
    press(r(1), Qt::LeftButton);
    release(r(1), Qt::LeftButton);
    EXPECT_TRUE(checked().empty());
}

TEST_F(RadioGroup, KeysMoveTheCheckWithoutAnyRelease)
{
    r(0).SetChecked(true);
    r(0).Widget().setFocus();
    ASSERT_TRUE(gui_test::wait_until([&] { return r(0).Widget().hasFocus(); }));
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(checked(), std::vector<int> { 1 });
    EXPECT_TRUE(r(1).Widget().hasFocus());
    // Up twice from r1 passes r0 and wraps to r2.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Up);
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(checked(), std::vector<int> { 2 }) << "the arrows wrap around the group";
    // Tab leaves the group for the memo, because the unchecked buttons are no tab stops.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(m_form->get<TMemo>("After")->Widget().hasFocus()) << "the other buttons are no tab stops";
    // The arrows move the check without running any release handler.
    EXPECT_TRUE(m_ups.empty());
}

TEST_F(Controls, LabelClickNeedsALeftPressAndReleaseOnIt)
{
    int clicks = 0;
    std::vector<TMouseButton> ups;
    TMethodTable const methods {
        { QStringLiteral("Click"), TNotifyEvent([&](TObject*) { ++clicks; }) },
        { QStringLiteral("Up"), TMouseEvent([&](TObject*, TMouseButton b, TShiftState, int, int) { ups.push_back(b); }) },
    };
    TestForm& form = load(QStringLiteral("  object L: TLabel\n    Left = 20\n    Top = 20\n    Caption = 'link'\n"
                                         "    OnClick = Click\n    OnMouseUp = Up\n  end\n"
                                         "  object Other: TPanel\n    Left = 150\n    Top = 100\n    Width = 40\n    Height = 40\n  end\n"),
                          methods);
    show();
    auto& label = *form.get<TLabel>("L");
    press(label, Qt::LeftButton);
    release(label, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    press(label, Qt::LeftButton);
    // A press on the label released over another control is no click.
    release(*form.get<TPanel>("Other"), Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "released outside";
    press(label, Qt::RightButton);
    release(label, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    // Every release reaches OnMouseUp, even the two that made no click.
    EXPECT_EQ(ups, (std::vector<TMouseButton> { TMouseButton::mbLeft, TMouseButton::mbLeft, TMouseButton::mbRight }));
}

TEST_F(Controls, ImagesTakeTheirPicturesSize)
{
    QImage picture(90, 17, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QString const path = m_folder + QStringLiteral("/unit.bmp");
    ASSERT_TRUE(picture.save(path));
    TestForm& form = load(QStringLiteral("  object Sized: TImage\n    Left = 29\n    Top = 273\n    Width = 5\n    Height = 5\n"
                                         "    AutoSize = True\n    Picture = '%1'\n  end\n"
                                         "  object Fixed: TImage\n    Width = 40\n    Height = 40\n    Picture = '%1'\n  end\n")
                              .arg(path));
    // AutoSize replaces the design size of 5×5 with the picture's 90×17.
    EXPECT_EQ(form.get<TImage>("Sized")->BoundsRect(), QRect(29, 273, 90, 17));
    // Without AutoSize the design size stays and the picture does not change it.
    EXPECT_EQ(form.get<TImage>("Fixed")->BoundsRect(), QRect(0, 0, 40, 40));
    EXPECT_EQ(form.get<TImage>("Sized")->Picture().size(), QSize(90, 17));
}

TEST_F(Controls, AnotherDensityScalesPlacesButNotPictures)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QString const path = m_folder + QStringLiteral("/marker.bmp");
    ASSERT_TRUE(picture.save(path));
    qputenv("YINBIAO_SCREEN_DPI", "120");
    TestForm& form = load(QStringLiteral("  object P: TPanel\n    Left = 10\n    Top = 20\n    Width = 100\n    Height = 30\n"
                                         "    Font.Name = 'Arial'\n    Font.Height = -13\n  end\n"
                                         "  object M: TImage\n    Left = 11\n    Top = 102\n    AutoSize = True\n    Picture = '%1'\n  end\n")
                              .arg(path));
    // At 120 pixels per inch the window font measures 19 where the design measured 15.
    EXPECT_EQ(form.PixelsPerInch(), 120);
    // Places and fonts scale by 19/15, the new text height over the design's, not by 120/96. For
    // example 300 × 19/15 = 380 and 200 × 19/15 = 253.3, rounded to 253.
    EXPECT_EQ(form.DesignTextHeight(), 19);
    EXPECT_EQ(form.ClientSize(), QSize(380, 253));
    EXPECT_EQ(form.Font().Height, -15);
    // Panel: 10, 20, 100 and 30 scale to 12.7, 25.3, 126.7 and 38, rounded to 13, 25, 127 and 38.
    // Its font height −13 becomes −16.5, rounded to −16.
    EXPECT_EQ(form.get<TPanel>("P")->BoundsRect(), QRect(13, 25, 127, 38));
    EXPECT_EQ(form.get<TPanel>("P")->Font().Height, -16);
    // The image's place scales (11 and 102 become 14 and 129), but AutoSize keeps the picture's
    // own 16×16.
    EXPECT_EQ(form.get<TImage>("M")->BoundsRect(), QRect(14, 129, 16, 16));
}

TEST_F(Controls, TimersRunOnlyWithAHandler)
{
    int ticks = 0;
    TMethodTable const methods { { QStringLiteral("Tick"), TNotifyEvent([&](TObject*) { ++ticks; }) } };
    TestForm& form = load(QStringLiteral("  object Idle: TTimer\n  end\n"
                                         "  object Busy: TTimer\n    Interval = 50\n    OnTimer = Tick\n  end\n"),
                          methods);
    EXPECT_FALSE(form.get<TTimer>("Idle")->Running());
    // A timer without OnTimer stays stopped and keeps the default interval of 1000.
    EXPECT_EQ(form.get<TTimer>("Idle")->Interval(), 1000);
    EXPECT_TRUE(form.get<TTimer>("Busy")->Running());
    // Waits for at least two ticks of the 50 ms timer, not just one.
    EXPECT_TRUE(gui_test::wait_until([&] { return ticks >= 2; }));
    form.get<TTimer>("Busy")->SetEnabled(false);
    EXPECT_FALSE(form.get<TTimer>("Busy")->Running());
}

TEST_F(Controls, PopupMenuWithoutItemsShowsNothing)
{
    int popups = 0;
    TMethodTable const methods { { QStringLiteral("Popped"), TNotifyEvent([&](TObject*) { ++popups; }) } };
    TestForm& form = load(QStringLiteral("  object Menu: TPopupMenu\n    OnPopup = Popped\n  end\n"), methods);
    form.get<TPopupMenu>("Menu")->Popup(120, 340);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(form.get<TPopupMenu>("Menu")->PopupPoint().x, 120);
    EXPECT_EQ(form.get<TPopupMenu>("Menu")->PopupPoint().y, 340);
    // No popup window appears, since the menu has no items.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Controls, MemoTextEndsEveryLineWithCrLf)
{
    TestForm& form = load(QStringLiteral("  object M: TMemo\n    Lines.Strings = (\n      'one'\n      ''\n      'three')\n"
                                         "    Visible = False\n  end\n"));
    // The empty middle line and the last line also end in CR LF.
    EXPECT_EQ(form.get<TMemo>("M")->Text(), QStringLiteral("one\r\n\r\nthree\r\n"));
    EXPECT_FALSE(form.get<TMemo>("M")->Visible());
}

TEST_F(Controls, HintSettingsReachTheTooltips)
{
    Application->Initialize();
    Application->SetHintPause(0);
    Application->SetHintHidePause(10000);
    Application->SetHintColor(clWhite);
    // A hint pause of 0 reaches the style's tooltip wake-up delay, and the hint colour reaches the
    // tooltip palette.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));
    EXPECT_EQ(Application->HintHidePause(), 10000);
}

}
