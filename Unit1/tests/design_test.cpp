// The main window as its design makes it: every component with its class, parent, place,
// colour, font, cursor, visibility, tab order and event bindings, before the start sequence
// has changed anything (the start sequence is stopped at its first step here).

#include "Unit1/tests/main_window.h"

#include "assets/assets.h"

#include <QFontMetrics>
#include <QTest>
#include <ostream>

namespace {

using namespace vcl;

// Builds the main window with the registry made unwritable, so the version write that opens
// FormCreate fails, a message box appears and no later start step runs; what remains is the window
// as its design makes it. rows() gives one expected Row per component, including a generated
// picture and marker for each of the thirteen units taken from the units table, and
// MakesTheComponent checks each row against both the VCL properties and the underlying Qt widget.
// The other fixtures check colours, fonts, form settings, creation order, pictures, texts and
// painting, and Density repeats creation at 120 dots per inch.
struct Row {
    char const* name;
    char const* class_name;
    char const* parent;   // nullptr: none (a component without a place)
    // An invalid QRect() skips the place check; Label2 uses it because its size follows its text.
    QRect place;
    TCursor cursor = crDefault;
    bool visible = true;
    // Expected TabOrder(); the labels, pictures and non-visual components expect -1.
    int tab_order = -1;
    // Pairs of event name and handler name; any known event not listed must have no handler bound.
    std::vector<std::pair<char const*, char const*>> events = {};
};

// Names each parameterised case after its component in gtest output.
void PrintTo(Row const& row, std::ostream* out) { *out << row.name; }

// A negative VCL font height gives the character height in pixels; these are the expected fonts of
// the window, section buttons, About link and promotional link.
TFont const window_font { QStringLiteral("Arial"), -12, 0, clWindowText, ANSI_CHARSET };
TFont const section_font { QStringLiteral("Arial"), -12, 0, clBlack, ANSI_CHARSET };
TFont const about_font { QStringLiteral("Arial"), -13, FontStyle(TFontStyle::fsUnderline), clRed, ANSI_CHARSET };
TFont const promotion_font { QStringLiteral("宋体"), -14, FontStyle(TFontStyle::fsBold), clBlue, ANSI_CHARSET };

struct Unit {
    int left, top, height;
};
// Left, top and height of each unit picture in Panel1, unit 1 first; the width is always 90, and
// each marker sits at x 11, one pixel below its picture's top, 16 by 16.
Unit const units[13] = { { 30, 101, 18 }, { 30, 122, 18 }, { 29, 144, 18 }, { 29, 165, 18 }, { 29, 209, 18 },
                         { 29, 230, 18 }, { 29, 273, 17 }, { 29, 293, 18 }, { 29, 314, 18 }, { 29, 335, 18 },
                         { 29, 356, 18 }, { 29, 377, 18 }, { 29, 398, 18 } };

std::vector<Row> rows()
{
    static std::vector<std::string> names;   // keeps the generated names alive
    // Filled once only, and fully before any c_str() is taken below, so the pointers stored in the
    // rows stay valid.
    if (names.empty())
        for (int unit = 1; unit <= 13; ++unit) {
            names.push_back(QStringLiteral("im%1").arg(unit).toStdString());
            names.push_back(QStringLiteral("i%1").arg(unit).toStdString());
            names.push_back(QStringLiteral("im%1MouseUp").arg(unit).toStdString());
        }
    std::vector<Row> table {
        { "Panel1", "TPanel", "frmyb", QRect(0, 0, 137, 443), crDefault, true, 0 },
        { "Label2", "TLabel", "Panel1", QRect(), crHandPoint, true, -1,
          { { "OnClick", "Label2Click" }, { "OnMouseMove", "Label2MouseMove" }, { "OnMouseLeave", "Label2MouseLeave" } } },
        { "rb1", "TRadioButton", "Panel1", QRect(10, 16, 119, 17), crHandPoint, true, 0, { { "OnMouseUp", "rb1MouseUp" } } },
        { "rb2", "TRadioButton", "Panel1", QRect(10, 48, 113, 17), crHandPoint, true, 1, { { "OnMouseUp", "rb2MouseUp" } } },
        { "rb3", "TRadioButton", "Panel1", QRect(10, 80, 113, 17), crHandPoint, true, 2, { { "OnMouseUp", "im1MouseUp" } } },
        { "rb4", "TRadioButton", "Panel1", QRect(10, 184, 113, 25), crHandPoint, true, 3, { { "OnMouseUp", "im5MouseUp" } } },
        { "rb5", "TRadioButton", "Panel1", QRect(10, 252, 113, 17), crHandPoint, true, 4, { { "OnMouseUp", "im7MouseUp" } } },
        { "swf1", "TShockwaveFlash", "frmyb", QRect(137, 0, 535, 443), crDefault, true, 1 },
        { "Memo1", "TMemo", "frmyb", QRect(176, 128, 329, 217), crDefault, false, 2 },
        { "Panel2", "TPanel", "frmyb", QRect(0, 443, 672, 23), crDefault, true, 3 },
        { "Label3", "TLabel", "Panel2", QRect(158, 5, 267, 15), crHandPoint, true, -1,
          { { "OnMouseEnter", "Label3MouseEnter" }, { "OnMouseLeave", "Label3MouseLeave" }, { "OnMouseUp", "Label3MouseUp" } } },
        { "wb1", "TWebBrowser", "frmyb", QRect(1000, 64, 300, 150), crDefault, true, 4 },
        { "ApplicationEvents1", "TApplicationEvents", nullptr, QRect(), crDefault, true, -1,
          { { "OnMessage", "ApplicationEvents1Message" } } },
        { "PopupMenu1", "TPopupMenu", nullptr, QRect(), crDefault, true, -1 },
        { "Timer3", "TTimer", nullptr, QRect(), crDefault, true, -1, { { "OnTimer", "Timer3Timer" } } },
    };
    for (int unit = 1; unit <= 13; ++unit) {
        Unit const& u = units[unit - 1];
        // names holds triples of picture, marker and handler name; for unit 4, at is 9, giving
        // im4, i4 and im4MouseUp.
        std::size_t const at = std::size_t(unit - 1) * 3;
        table.push_back({ names[at].c_str(), "TImage", "Panel1", QRect(u.left, u.top, 90, u.height), crHandPoint, true, -1,
                          { { "OnMouseUp", names[at + 2].c_str() } } });
        // Markers start hidden and have no handler.
        table.push_back({ names[at + 1].c_str(), "TImage", "Panel1", QRect(11, u.top + 1, 16, 16), crDefault, false, -1 });
    }
    return table;
}

class Design : public MainWindow, public testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        MakeRegistryUnwritable();
        gui_test::MessageBoxWatcher watcher;
        Create(Show::No);
        // The box shows that FormCreate stopped at its failed first step, so the checks see the
        // design alone.
        ASSERT_TRUE(watcher.seen().has_value());
    }
};

TEST_P(Design, MakesTheComponent)
{
    Row const& row = GetParam();
    TComponent* component = Window().FindComponent(QString::fromLatin1(row.name));
    ASSERT_NE(component, nullptr);
    EXPECT_STREQ(component->ClassName(), row.class_name);
    EXPECT_EQ(component->Owner(), &Window());
    // Every known event starts out expected unbound (empty name); the row's bindings replace the
    // matching entries, so a stray binding also fails.
    std::vector<std::pair<char const*, char const*>> const all_events {
        { "OnClick", "" }, { "OnMouseUp", "" }, { "OnMouseMove", "" }, { "OnMouseEnter", "" }, { "OnMouseLeave", "" },
        { "OnMouseDown", "" }, { "OnMessage", "" }, { "OnTimer", "" }, { "OnPopup", "" },
    };
    for (auto const& [event, none] : all_events) {
        QString expected = QString::fromLatin1(none);
        for (auto const& [bound_event, handler] : row.events)
            if (std::string_view(bound_event) == event)
                expected = QString::fromLatin1(handler);
        EXPECT_EQ(component->BoundHandler(QString::fromLatin1(event)), expected) << event;
    }

    auto* control = dynamic_cast<TControl*>(component);
    // Rows without a parent are non-visual components, which must not be controls.
    if (!row.parent) {
        EXPECT_EQ(control, nullptr);
        return;
    }
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->Parent(), nullptr);
    EXPECT_EQ(control->Parent()->Name(), QString::fromLatin1(row.parent));
    // Both the VCL bounds and the Qt widget geometry must match the design, so the two cannot
    // drift apart.
    if (row.place.isValid()) {
        EXPECT_EQ(control->BoundsRect(), row.place);
        EXPECT_EQ(control->Widget().geometry(), row.place);
    }
    EXPECT_EQ(control->Cursor(), row.cursor);
    // Only crHandPoint maps to Qt's pointing hand; the other rows use crDefault, expected as the
    // arrow.
    EXPECT_EQ(control->Widget().cursor().shape(), row.cursor == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
    EXPECT_EQ(control->Visible(), row.visible);
    EXPECT_EQ(!control->Widget().isHidden(), row.visible);
    EXPECT_EQ(control->TabOrder(), row.tab_order);
}

INSTANTIATE_TEST_SUITE_P(Components, Design, testing::ValuesIn(rows()),
                         [](auto const& info) { return std::string(info.param.name); });

struct Look {
    char const* name;
    TColor colour;
    // With ParentColor true the colour comes from the parent, so rb2 shows Panel1's clYellow.
    bool parent_colour;
    TFont font;
};

void PrintTo(Look const& look, std::ostream* out) { *out << look.name; }

class ComponentLooks : public MainWindow, public testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        MakeRegistryUnwritable();
        gui_test::MessageBoxWatcher watcher;
        Create(Show::No);
    }
};

TEST_P(ComponentLooks, HaveTheirColoursAndFonts)
{
    QString const name = QString::fromLatin1(GetParam().name);
    // The form is matched by its own name instead of through FindComponent, which looks only among
    // the components it owns.
    auto* control = name == Window().Name() ? &Window() : dynamic_cast<TControl*>(Window().FindComponent(name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Color(), GetParam().colour);
    EXPECT_EQ(control->ParentColor(), GetParam().parent_colour);
    EXPECT_EQ(control->Font(), GetParam().font);
}

INSTANTIATE_TEST_SUITE_P(
    Components, ComponentLooks,
    testing::Values(Look { "frmyb", clBtnFace, false, window_font }, Look { "Panel1", clYellow, false, window_font },
                    Look { "Panel2", clYellow, false, window_font }, Look { "rb1", clYellow, false, section_font },
                    Look { "rb2", clYellow, true, section_font }, Look { "rb3", clYellow, true, section_font },
                    Look { "rb4", clYellow, true, section_font }, Look { "rb5", clYellow, true, section_font },
                    Look { "Label2", clYellow, true, about_font }, Look { "Label3", clYellow, true, promotion_font },
                    Look { "im1", clYellow, true, window_font }, Look { "i7", clYellow, true, window_font },
                    Look { "Memo1", clBtnFace, true, window_font }, Look { "swf1", clBtnFace, true, window_font },
                    Look { "wb1", clBtnFace, true, window_font }),
    [](auto const& info) { return std::string(info.param.name); });

class WindowDesign : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        MakeRegistryUnwritable();
        gui_test::MessageBoxWatcher watcher;
        Create(Show::No);
    }
};

TEST_F(WindowDesign, HasItsOwnSettings)
{
    Tfrmyb& form = Window();
    EXPECT_EQ(form.Name(), QStringLiteral("frmyb"));
    EXPECT_STREQ(form.ClassName(), "Tfrmyb");
    EXPECT_EQ(form.Caption(), QStringLiteral("沐禾口型通 V6032"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("沐禾口型通 V6032"));
    // Client size, outer size, minimum and maximum are all 672 by 466, so the window cannot be
    // resized.
    EXPECT_EQ(form.ClientSize(), QSize(672, 466));
    EXPECT_EQ(form.size(), QSize(672, 466));
    EXPECT_EQ(form.minimumSize(), QSize(672, 466));
    EXPECT_EQ(form.maximumSize(), QSize(672, 466));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.Position(), TPosition::poScreenCenter);
    EXPECT_EQ(form.PixelsPerInch(), 96);
    EXPECT_EQ(form.DesignTextHeight(), 15);
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_EQ(form.windowIcon().availableSizes().size(), 3);
    EXPECT_EQ(form.BoundHandler(QStringLiteral("OnCreate")), QStringLiteral("FormCreate"));
    EXPECT_EQ(form.BoundHandler(QStringLiteral("OnCloseQuery")), QStringLiteral("FormCloseQuery"));
}

TEST_F(WindowDesign, CreatesItsComponentsInTheDesignsOrder)
{
    QStringList expected { QStringLiteral("Panel1") };
    // Creation follows the design, not the unit numbers: im4 comes before im3, and marker i1 and
    // im9 sit among the pictures, ahead of the other markers.
    for (char const* name : { "im1", "im2", "im4", "im3", "i1", "im9", "im5", "im6", "im7", "im8", "im10", "im11", "im12", "im13" })
        expected.append(QString::fromLatin1(name));
    for (int unit = 2; unit <= 13; ++unit)
        expected.append(QStringLiteral("i%1").arg(unit));
    for (char const* name : { "Label2", "rb1", "rb2", "rb3", "rb4", "rb5", "swf1", "Memo1", "Panel2", "Label3", "wb1",
                              "ApplicationEvents1", "PopupMenu1", "Timer3" })
        expected.append(QString::fromLatin1(name));
    QStringList created;
    for (TComponent* component : Window().Components())
        created.append(component->Name());
    EXPECT_EQ(created, expected);
}

TEST_F(WindowDesign, BeforeTheStartSequenceNothingIsChosen)
{
    // With FormCreate stopped at its first step, no section is checked, no marker shows and the
    // player has loaded no movie; only the designed timer runs, every 1000 ms.
    EXPECT_EQ(CheckedSection(), QString());
    EXPECT_EQ(VisibleMarker(), QString());
    EXPECT_EQ(Window().swf1->MoviesLoaded(), 0);
    EXPECT_TRUE(Window().Timer3->Running());
    EXPECT_EQ(Window().Timer3->Interval(), 1000);
    EXPECT_EQ(Window().Label2->Font().Color, clRed);
    EXPECT_EQ(Window().Label3->Font().Style, FontStyle(TFontStyle::fsBold));
}

TEST_F(WindowDesign, ShowsThePicturesAsDrawn)
{
    for (int unit = 1; unit <= 13; ++unit) {
        auto* button = dynamic_cast<TImage*>(Window().FindComponent(QStringLiteral("im%1").arg(unit)));
        auto* marker = dynamic_cast<TImage*>(Window().FindComponent(QStringLiteral("i%1").arg(unit)));
        QImage const drawn(assets::resource_path(QStringLiteral("unit%1.bmp").arg(unit)));
        EXPECT_EQ(button->Picture(), drawn) << unit;
        EXPECT_TRUE(button->AutoSize());
        EXPECT_FALSE(button->Stretch() || button->Center() || button->Proportional() || button->Transparent());
        // Every marker shares one picture.
        EXPECT_EQ(marker->Picture(), QImage(assets::resource_path(QStringLiteral("marker.bmp"))));
    }
}

TEST_F(WindowDesign, KeepsThePlayersStoredState)
{
    // parse yields a variant that holds FlashControlData only when the stored data parses; it must
    // equal the initial data.
    auto const parsed = FlashControlData::parse(Window().swf1->ControlData());
    ASSERT_TRUE(std::holds_alternative<FlashControlData>(parsed));
    EXPECT_EQ(std::get<FlashControlData>(parsed), FlashControlData::initial());
}

TEST_F(WindowDesign, AboutLinkIsAsLargeAsItsText)
{
    QFontMetrics const metrics(FontToQFont(Window().Label2->Font()));
    EXPECT_EQ(Window().Label2->Caption(), QStringLiteral("关于"));
    // Label2 sizes to its caption in its own font, so its box is placed at 90, 426 and measured
    // from the font metrics.
    EXPECT_EQ(Window().Label2->BoundsRect(),
              QRect(90, 426, metrics.horizontalAdvance(QStringLiteral("关于")), metrics.height()));
    EXPECT_FALSE(Window().Label2->Transparent());
}

TEST_F(WindowDesign, PromotionalLinkFitsItsBox)
{
    QFontMetrics const metrics(FontToQFont(Window().Label3->Font()));
    QString const caption = Window().Label3->Caption();
    // Label3 does not size itself, so its caption must fit the 267-pixel width its row gives it.
    EXPECT_LE(metrics.horizontalAdvance(caption), 267) << caption.toStdString();
    EXPECT_FALSE(Window().Label3->AutoSize());
    EXPECT_TRUE(Window().Label3->Transparent());
    EXPECT_FALSE(caption.contains(QLatin1Char('\n')));
    // A short slogan, then the name of the program it recommends in parentheses.
    EXPECT_TRUE(caption.endsWith(QStringLiteral("）")));
    EXPECT_GT(caption.indexOf(QStringLiteral("（")), 0);
}

TEST_F(WindowDesign, MemoHoldsTheAboutText)
{
    QStringList const lines = Window().Memo1->Lines();
    // The checks below number lines from 1, so line n is lines[n - 1].
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], Window().Caption());
    for (int empty : { 2, 4, 10 })
        EXPECT_TRUE(lines[empty - 1].isEmpty()) << empty;
    EXPECT_TRUE(lines[2].contains(QStringLiteral("(C) "))) << "line 3 carries the copyright";
    QStringList const labels { QStringLiteral("作者姓名："), QStringLiteral("作者信箱："), QStringLiteral("软件主页："),
                               QStringLiteral("客服电话："), QStringLiteral("客服QQ：") };
    for (int line = 5; line <= 9; ++line) {
        EXPECT_TRUE(lines[line - 1].startsWith(labels[line - 5])) << line;
        EXPECT_NE(lines[line - 1].at(labels[line - 5].size()), QLatin1Char(' ')) << line;
    }
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("    沐禾口型通")));
    EXPECT_EQ(lines[10].size(), 4 + 21);
    for (int line = 12; line <= 14; ++line)
        EXPECT_EQ(lines[line - 1].size(), 23) << line;
    EXPECT_EQ(lines[14].size(), 6);
    QString const paragraph = (lines.mid(10)).join(QString());
    for (QString const& part : { QStringLiteral("发音规则"), QStringLiteral("重音规则"), QStringLiteral("单元音"),
                                 QStringLiteral("双元音"), QStringLiteral("辅音"), QStringLiteral("孩子") })
        EXPECT_TRUE(paragraph.contains(part)) << part.toStdString();
    EXPECT_TRUE(Window().Memo1->Text().endsWith(QStringLiteral("子学习音标。\r\n")));
    // 15 CRLFs for 15 lines: every line, the last one included, ends with a break.
    EXPECT_EQ(Window().Memo1->Text().count(QStringLiteral("\r\n")), 15);
}

// Painted as designed: the yellow panels, the unit pictures at their places, no marker yet.
TEST_F(WindowDesign, PaintsTheNavigator)
{
    Window().Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    QImage const shot = Window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(672, 466));
    // (3, 440) lies in Panel1, which ends at y 443, and (660, 450) lies in Panel2 below it; both
    // must be yellow.
    EXPECT_EQ(shot.pixelColor(3, 440), QColor(255, 255, 0));
    EXPECT_EQ(shot.pixelColor(660, 450), QColor(255, 255, 0));
    for (int unit = 1; unit <= 13; ++unit) {
        Unit const& u = units[unit - 1];
        QImage const picture = QImage(assets::resource_path(QStringLiteral("unit%1.bmp").arg(unit))).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shot.copy(u.left, u.top, 90, u.height), picture) << "unit " << unit;
        // The pixel 8 in from each marker's corner shows the panel's yellow, since no marker is
        // visible yet.
        EXPECT_EQ(shot.pixelColor(11 + 8, u.top + 1 + 8), QColor(255, 255, 0)) << "marker " << unit << " shows";
    }
}

class Density : public MainWindow {};

TEST_F(Density, At120DotsPerInchPlacesAndFontsGrowPicturesDoNot)
{
    // The density is read while the window is made, so it is set before Create and cleared right
    // after.
    qputenv("YINBIAO_SCREEN_DPI", "120");
    MakeRegistryUnwritable();
    gui_test::MessageBoxWatcher watcher;
    Create(Show::No);
    qunsetenv("YINBIAO_SCREEN_DPI");
    Tfrmyb& form = Window();
    // Text height grows from 15 to 19, and places scale by 19/15: width 672 gives 851.2, so 851,
    // and Panel1's height 443 gives 561. Fonts scale by 120/96 instead: -12 gives -15, and -14
    // gives -17.5, rounded to -18.
    EXPECT_EQ(form.DesignTextHeight(), 19);
    EXPECT_EQ(form.ClientSize(), QSize(851, 590));
    EXPECT_EQ(form.Panel1->BoundsRect(), QRect(0, 0, 174, 561));
    EXPECT_EQ(form.rb1->BoundsRect(), QRect(13, 20, 151, 22));
    EXPECT_EQ(form.rb1->Font().Height, -15);
    EXPECT_EQ(form.Label3->Font().Height, -18);
    // Unit pictures move (left 30 to 38, top 101 to 128) but keep their 90 by 18 size; markers
    // stay 16 by 16.
    EXPECT_EQ(form.im1->BoundsRect(), QRect(38, 128, 90, 18));
    EXPECT_EQ(form.im7->BoundsRect(), QRect(37, 346, 90, 17));
    EXPECT_EQ(form.i1->BoundsRect(), QRect(14, 129, 16, 16));
}

}
