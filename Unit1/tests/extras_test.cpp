// The window extras: the message hook, the About link and the promotional link.

#include "Unit1/tests/main_window.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <ostream>

namespace {

using namespace vcl;

// Counts the events of one type that reach an object.
class EventCounter : public QObject {
public:
    // Drives the real window with synthetic input to test its application message hook, the About
    // link and the promotional link. EventCounter shows whether input reached a widget, which is
    // how the Hook cases tell a consumed press from one passed on. A second TApplicationEvents
    // listener, added after the window's own hook, records each message together with the handled
    // flag the hook left. The Extras fixtures provide unit2.swf and unit5.swf, and UrlCatcher
    // takes https URLs so the product page is recorded rather than opened.
    EventCounter(QObject* target, QEvent::Type type)
        : m_target(target)
        , m_type(type)
    {
        target->installEventFilter(this);
    }
    // Removes itself when destroyed, so a counter on the stack stops counting at the end of its
    // scope.
    ~EventCounter() override { m_target->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Adds 1 only for the watched type and returns false, so every event still reaches its
        // target.
        m_count += event->type() == m_type;
        return false;
    }

private:
    QObject* m_target;
    QEvent::Type m_type;
    int m_count = 0;
};

enum class Input { RightPress, RightRelease, RightDoubleClick, TitleBarRightPress, LeftPress, LeftRelease, MiddlePress, Move, MenuKey, Wheel,
                   AboutBoxRightPress };

struct HookCase {
    char const* name;
    Input input;
    char const* target;   // the control the input is aimed at
    // message is what the hook should see; consumed is the handled flag it should leave, and it
    // also means no event reaches the target; popup is whether PopupMenu1 opens.
    UINT message;
    bool consumed;
    bool popup;
    bool hooked = true;   // whether the hooks are asked at all
};

void PrintTo(HookCase const& c, std::ostream* out) { *out << c.name; }

// The Qt event type the receiver gets for each input, which is what the counter watches.
QEvent::Type arriving_type(Input input)
{
    switch (input) {
    case Input::RightPress:
    case Input::LeftPress:
    case Input::MiddlePress:
    case Input::AboutBoxRightPress:
        return QEvent::MouseButtonPress;
    case Input::RightRelease:
    case Input::LeftRelease:
        return QEvent::MouseButtonRelease;
    case Input::RightDoubleClick:
        return QEvent::MouseButtonDblClick;
    case Input::TitleBarRightPress:
        return QEvent::NonClientAreaMouseButtonPress;
    case Input::Move:
        return QEvent::MouseMove;
    case Input::MenuKey:
        return QEvent::KeyPress;
    case Input::Wheel:
        return QEvent::Wheel;
    }
    return QEvent::None;
}

class Hook : public MainWindow, public testing::WithParamInterface<HookCase> {
protected:
    // Delivers the input; returns how many events of its arriving type reached the control it
    // was aimed at.
    int deliver(Input input, TControl& target)
    {
        if (input == Input::AboutBoxRightPress)
            return right_press_in_about_box();
        QWindow* window = Window().windowHandle();
        // Aims five pixels in from the target's corner, in window coordinates.
        QPoint const at = target.Widget().mapTo(&Window(), QPoint(5, 5));
        // Title-bar presses arrive at the QWindow, not at a widget.
        QObject* receiver = input == Input::TitleBarRightPress ? static_cast<QObject*>(window) : &target.Widget();
        EventCounter arrived(receiver, arriving_type(input));
        switch (input) {
        case Input::RightPress:
            QTest::mousePress(window, Qt::RightButton, {}, at);
            break;
        case Input::RightRelease:
            QTest::mousePress(window, Qt::RightButton, {}, at);
            QTest::mouseRelease(window, Qt::RightButton, {}, at);
            break;
        case Input::RightDoubleClick:
            QTest::mouseDClick(window, Qt::RightButton, {}, at);
            break;
        case Input::TitleBarRightPress: {
            // The window manager owns the frame on X11; Qt reports presses on it as these.
            QPoint const global = window->mapToGlobal(QPoint(at.x(), -5));
            // Posted and processed at once; y -5 lies above the client area, in the frame.
            QCoreApplication::postEvent(window, new QMouseEvent(QEvent::NonClientAreaMouseButtonPress, QPointF(at.x(), -5), global,
                                                                Qt::RightButton, Qt::RightButton, Qt::NoModifier));
            QCoreApplication::processEvents();
            break;
        }
        case Input::LeftPress:
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            break;
        case Input::LeftRelease:
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
            break;
        case Input::MiddlePress:
            QTest::mousePress(window, Qt::MiddleButton, {}, at);
            QTest::mouseRelease(window, Qt::MiddleButton, {}, at);
            break;
        case Input::Move:
            // Two moves, so the pointer really changes position over the target.
            QTest::mouseMove(window, at - QPoint(3, 3));
            QTest::mouseMove(window, at);
            break;
        case Input::MenuKey:
            QTest::keyClick(window, Qt::Key_Menu);
            break;
        case Input::Wheel: {
            QPoint const global = window->mapToGlobal(at);
            // One wheel notch upward: an angle delta of 120.
            QCoreApplication::postEvent(window, new QWheelEvent(QPointF(at), QPointF(global), QPoint(), QPoint(0, 120),
                                                                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
            QCoreApplication::processEvents();
            break;
        }
        case Input::AboutBoxRightPress:   // delivered inside the box's loop, above
            break;
        }
        return arrived.count();
    }

    // The About box is modal and runs its own loop while the link's click is handled. From
    // inside that loop a right click goes to the box; then the box is closed. Returns
    // how many presses reached the box, or -1 when it never showed.
    int right_press_in_about_box()
    {
        // Stays -1 only if the timer never found a visible box.
        int arrived = -1;
        QTimer timer;
        timer.setInterval(20);
        // Polled every 20 ms, because Click below does not return until the modal box closes.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            timer.stop();
            QPoint const at(5, 5);
            QWidget* under = box->childAt(at);
            // Counts on the widget under the point, or on the box itself when there is none.
            EventCounter presses(under ? under : box, QEvent::MouseButtonPress);
            QTest::mousePress(box->windowHandle(), Qt::RightButton, {}, at);
            QTest::mouseRelease(box->windowHandle(), Qt::RightButton, {}, at);
            arrived = presses.count();
            // Accepting closes the box and ends its loop, so Click returns.
            box->accept();
        });
        timer.start();
        Click(*Window().Label2, Qt::LeftButton);
        return arrived;
    }
};

TEST_P(Hook, SeesTheMessageAndConsumesRightPressesOnly)
{
    HookCase const& c = GetParam();
    // unit2.swf exists, so a release over im2 plays instead of opening the missing-file box.
    AddLessons({ QStringLiteral("unit2.swf") });
    Create();
    auto* target = c.target ? dynamic_cast<TControl*>(Window().FindComponent(QString::fromLatin1(c.target))) : &Window();
    ASSERT_NE(target, nullptr);
    // A key press goes to the focused widget, so focus is moved to the target and awaited first.
    if (c.input == Input::MenuKey) {
        target->Widget().setFocus();
        ASSERT_TRUE(gui_test::wait_until([&] { return target->Widget().hasFocus(); }));
    }
    int popups = 0;
    Window().PopupMenu1->SetOnPopup([&](TObject*) { ++popups; });
    // A second listener after the window's own hook: it sees what the hook decided.
    std::vector<std::pair<UINT, bool>> seen;
    TApplicationEvents listener(nullptr);
    listener.SetOnMessage([&](MSG& message, bool& handled) { seen.emplace_back(message.message, handled); });

    int const arrived = deliver(c.input, *target);

    bool found = false;
    // Each time the expected message appears it must carry the expected handled flag; found
    // records whether it appeared at all.
    for (auto const& [message, handled] : seen)
        if (message == c.message) {
            found = true;
            EXPECT_EQ(handled, c.consumed) << std::hex << message;
        }
    EXPECT_EQ(found, c.hooked) << "message 0x" << std::hex << c.message;
    ASSERT_GE(arrived, 0) << "the input was not delivered";
    // Consumed input never reaches the target; input passed on arrives at least once.
    EXPECT_EQ(arrived == 0, c.consumed);
    EXPECT_EQ(popups > 0, c.popup);
    // The menu must open at the pointer's screen position.
    if (c.popup) {
        EXPECT_EQ(Window().PopupMenu1->PopupPoint().x, QCursor::pos().x());
        EXPECT_EQ(Window().PopupMenu1->PopupPoint().y, QCursor::pos().y());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Hook,
    testing::Values(HookCase { "right_press_unit_button", Input::RightPress, "im2", WM_RBUTTONDOWN, true, true },
                    HookCase { "right_press_player", Input::RightPress, "swf1", WM_RBUTTONDOWN, true, true },
                    HookCase { "right_press_section_button", Input::RightPress, "rb3", WM_RBUTTONDOWN, true, true },
                    HookCase { "right_press_about_link", Input::RightPress, "Label2", WM_RBUTTONDOWN, true, true },
                    HookCase { "right_press_promotional_link", Input::RightPress, "Label3", WM_RBUTTONDOWN, true, true },
                    HookCase { "right_press_navigator_panel", Input::RightPress, "Panel1", WM_RBUTTONDOWN, true, true },
                    HookCase { "right_press_bottom_bar", Input::RightPress, "Panel2", WM_RBUTTONDOWN, true, true },
                    HookCase { "right_release", Input::RightRelease, "swf1", WM_RBUTTONDOWN + ButtonUpOffset, false, true },
                    HookCase { "right_double_click", Input::RightDoubleClick, "swf1", WM_RBUTTONDOWN + ButtonDoubleClickOffset, false, true },
                    HookCase { "right_press_title_bar", Input::TitleBarRightPress, nullptr, WM_NCRBUTTONDOWN, false, false },
                    HookCase { "left_press", Input::LeftPress, "Panel1", WM_LBUTTONDOWN, false, false },
                    HookCase { "left_release", Input::LeftRelease, "Panel1", WM_LBUTTONDOWN + ButtonUpOffset, false, false },
                    HookCase { "middle_press", Input::MiddlePress, "swf1", WM_MBUTTONDOWN, false, false },
                    HookCase { "pointer_move", Input::Move, "swf1", WM_MOUSEMOVE, false, false },
                    HookCase { "context_menu_key", Input::MenuKey, "swf1", WM_KEYDOWN, false, false },
                    HookCase { "wheel", Input::Wheel, "swf1", WM_MOUSEWHEEL, false, false },
                    HookCase { "right_press_about_box", Input::AboutBoxRightPress, nullptr, WM_RBUTTONDOWN, false, false, false }),
    [](auto const& info) { return std::string(info.param.name); });

class Extras : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        AddLessons({ QStringLiteral("unit2.swf"), QStringLiteral("unit5.swf") });
        Create();
    }
};

TEST_F(Extras, RightClickOnAUnitButtonPlaysItOnTheRelease)
{
    EventCounter presses(&Window().im2->Widget(), QEvent::MouseButtonPress);
    // The press is consumed, yet the release still reaches im2 and plays unit 2 from the lesson
    // folder.
    Click(*Window().im2, Qt::RightButton);
    EXPECT_EQ(presses.count(), 0);
    EXPECT_EQ(VisibleMarker(), QStringLiteral("i2"));
    EXPECT_EQ(Window().swf1->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\unit2.swf"));
}

TEST_F(Extras, ReleaseOfAConsumedPressGoesToTheControlUnderThePointer)
{
    // The release goes to im5 under the pointer, so unit 5 plays, not unit 2.
    Press(*Window().im2, Qt::RightButton);
    Release(*Window().im5, Qt::RightButton);
    EXPECT_EQ(VisibleMarker(), QStringLiteral("i5"));
}

TEST_F(Extras, PlayerGetsTheReleaseAlone)
{
    EventCounter presses(&Window().swf1->Widget(), QEvent::MouseButtonPress);
    EventCounter releases(&Window().swf1->Widget(), QEvent::MouseButtonRelease);
    // The player gets the release but never the consumed press.
    Click(*Window().swf1, Qt::RightButton, { 100, 100 });
    EXPECT_EQ(presses.count(), 0);
    EXPECT_EQ(releases.count(), 1);
}

TEST_F(Extras, AboutLinkTurnsBlueUnderThePointerAndRedAfter)
{
    EXPECT_EQ(Window().Label2->Font().Color, clRed);
    // Two moves inside the label, so it sees the pointer enter and then move.
    MoveTo(*Window().Label2, { 3, 3 });
    MoveTo(*Window().Label2, { 6, 4 });
    EXPECT_EQ(Window().Label2->Font().Color, clBlue);
    // Moving onto Panel1 leaves the label, which turns red again and keeps its underline.
    MoveTo(*Window().Panel1, { 60, 300 });
    EXPECT_EQ(Window().Label2->Font().Color, clRed);
    EXPECT_EQ(Window().Label2->Font().Style, FontStyle(TFontStyle::fsUnderline));
}

TEST_F(Extras, PromotionalLinkIsUnderlinedUnderThePointer)
{
    MoveTo(*Window().Label3, { 10, 5 });
    EXPECT_EQ(Window().Label3->Font().Style, FontStyle(TFontStyle::fsBold) | FontStyle(TFontStyle::fsUnderline));
    MoveTo(*Window().Panel2, { 600, 10 });
    EXPECT_EQ(Window().Label3->Font().Style, FontStyle(TFontStyle::fsBold));
    EXPECT_EQ(Window().Label3->Font().Color, clBlue);
}

TEST_F(Extras, AboutBoxShowsTheAboutText)
{
    gui_test::MessageBoxWatcher watcher;
    Click(*Window().Label2, Qt::LeftButton);
    ASSERT_TRUE(gui_test::wait_until([&] { return watcher.seen().has_value(); }));
    EXPECT_EQ(watcher.seen()->caption, QStringLiteral("关于软件"));
    // The box text is the memo's lines joined with \n, plus one trailing \n.
    EXPECT_EQ(watcher.seen()->text, Window().Memo1->Lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_EQ(watcher.seen()->icon, QMessageBox::Information);
    EXPECT_EQ(watcher.seen()->buttons, QStringList { QStringLiteral("OK") });
    EXPECT_TRUE(watcher.seen()->application_modal);
}

struct NoBoxCase {
    char const* name;
    Qt::MouseButton button;
    bool release_outside;
};

void PrintTo(NoBoxCase const& c, std::ostream* out) { *out << c.name; }

class AboutLinkWithoutClick : public Extras, public testing::WithParamInterface<NoBoxCase> {};

TEST_P(AboutLinkWithoutClick, ShowsNoBox)
{
    gui_test::MessageBoxWatcher watcher;
    Press(*Window().Label2, GetParam().button);
    if (GetParam().release_outside)
        Release(*Window().Panel1, GetParam().button, { 40, 300 });
    else
        Release(*Window().Label2, GetParam().button);
    // Gives any box 150 ms to appear before checking that none did.
    QTest::qWait(150);
    EXPECT_FALSE(watcher.seen().has_value());
}

INSTANTIATE_TEST_SUITE_P(Inputs, AboutLinkWithoutClick,
                         testing::Values(NoBoxCase { "right_click", Qt::RightButton, false },
                                         NoBoxCase { "middle_click", Qt::MiddleButton, false },
                                         NoBoxCase { "left_released_outside", Qt::LeftButton, true }),
                         [](auto const& info) { return std::string(info.param.name); });

// Q_OBJECT and the moc include at the end of the file let QDesktopServices call open by its name.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(QUrl const& url) { urls.append(url); }
};

class PromotionalLink : public Extras, public testing::WithParamInterface<NoBoxCase> {};

TEST_P(PromotionalLink, OpensTheProductPage)
{
    UrlCatcher catcher;
    // Registered for https, so QDesktopServices calls catcher.open instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    Press(*Window().Label3, GetParam().button, { 20, 5 });
    if (GetParam().release_outside)
        Release(*Window().swf1, GetParam().button, { 200, 200 });
    else
        Release(*Window().Label3, GetParam().button, { 20, 5 });
    // Unregistered before the checks, while the catcher is still in scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Every button opens the page exactly once, even a left press released over swf1.
    EXPECT_EQ(catcher.urls, QList<QUrl> { QUrl(QString::fromLatin1(ProductPage)) });
    EXPECT_EQ(Traced("shell"), QStringList { QStringLiteral("open https://www.example.org/yinbiao/ C:\\") });
}

INSTANTIATE_TEST_SUITE_P(Inputs, PromotionalLink,
                         testing::Values(NoBoxCase { "left", Qt::LeftButton, false }, NoBoxCase { "right", Qt::RightButton, false },
                                         NoBoxCase { "middle", Qt::MiddleButton, false },
                                         NoBoxCase { "left_released_outside", Qt::LeftButton, true }),
                         [](auto const& info) { return std::string(info.param.name); });

}

#include "extras_test.moc"
