/*
 * Implements the vcl application object on top of Qt. A global pointer names the current
 * TApplication, which owns a handle widget, runs the main form's event loop and shows exceptions
 * in message boxes. The constructor installs the object as an event filter on qApp, so every event
 * passes through eventFilter. There, tooltips are shown with the application's hint timings, and
 * events that QueuedMessage turns into messages are first offered to the registered
 * TApplicationEvents hooks. Presses that a hook drops are remembered, so that their releases can
 * be delivered again to the control under the pointer.
 */
#include "vcl/application.h"

#include "vcl/application_events.h"
#include "vcl/form.h"
#include "vcl/message.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QSessionManager>
#include <QToolTip>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace vcl {

// Set by the constructor and cleared by the destructor only if it still points to that object; it
// is null before any application exists.
TApplication* Application = nullptr;

namespace {

// Tooltips wait as long as the application's hint pause says before they appear.
class HintStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, QStyleOption const* option, QWidget const* widget,
                  QStyleHintReturn* data) const override
    {
        // Falls back to the base style's delay when no application is set.
        if (hint == SH_ToolTip_WakeUpDelay && Application)
            return Application->HintPause();
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}

// Keeps the file name up to its first dot and lowers every letter but the first: "/x/EDITOR.EXE"
// gives "Editor". A one-letter name is kept as it is, and a name that starts with a dot gives an
// empty title.
QString DefaultTitle(QString const& program_file)
{
    QString title = QFileInfo(program_file).fileName();
    title = title.left(title.indexOf(QLatin1Char('.')) < 0 ? title.size() : title.indexOf(QLatin1Char('.')));
    if (title.size() > 1)
        title = title.left(1) + title.mid(1).toLower();
    return title;
}

TApplication::TApplication()
    : TComponent(nullptr)
    , m_title(DefaultTitle(QCoreApplication::applicationFilePath()))
    , m_handle(std::make_unique<QWidget>())
{
    Application = this;
    SetName(QStringLiteral("Application"));
    m_handle->setWindowTitle(m_title);
    qApp->installEventFilter(this);
    // The desktop ending the session asks the main window, as closing it does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (m_main_form && !m_main_form->CloseQuery())
            manager.cancel();
    });
}

TApplication::~TApplication()
{
    qApp->removeEventFilter(this);
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // Reapplies the stored hint colour to the tooltip palette.
    QApplication::setStyle(new HintStyle);
    SetHintColor(m_hint_color);
}

void TApplication::Run()
{
    // Without a main form no event loop starts, and Run returns at once.
    if (!m_main_form)
        return;
    m_main_form->Show();
    QApplication::exec();
}

void TApplication::Terminate()
{
    QCoreApplication::quit();
}

void TApplication::FormDestroyed(TForm* form)
{
    if (m_main_form == form)
        m_main_form = nullptr;
}

HWND TApplication::Handle() const
{
    return m_handle.get();
}

std::string TApplication::ExeName() const
{
    return WideToAnsi(WindowsPath(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()));
}

void TApplication::SetHintPause(int milliseconds)
{
    m_hint_pause = milliseconds;
}

void TApplication::SetHintColor(TColor colour)
{
    m_hint_color = colour;
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, ColorToQColor(colour));
    QToolTip::setPalette(palette);
}

void TApplication::ShowException(Exception const& error)
{
    std::string const text = WideToAnsi(WithFullStop(error.Message()));
    std::string const caption = WideToAnsi(m_title);
    MessageBoxA(QApplication::activeWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(std::exception const& error)
{
    if (auto const* known = dynamic_cast<Exception const*>(&error))
        ShowException(*known);
    else
        ShowException(Exception(QString::fromLocal8Bit(error.what())));
}

void TApplication::AddMessageHook(TApplicationEvents* events)
{
    m_message_hooks.push_back(events);
}

void TApplication::RemoveMessageHook(TApplicationEvents* events)
{
    // Removes every registration of this hook, not only the first.
    std::erase(m_message_hooks, events);
}

// Shows the widget's own tooltip for m_hint_hide_pause milliseconds, and returning true consumes
// the event; widgets without a tooltip are left to Qt.
bool TApplication::show_tooltip(QObject* receiver, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->toolTip().isEmpty())
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, {}, m_hint_hide_pause);
    return true;
}

// Every event passes here before Qt hands it to its receiver. Input that the window system
// delivers to a top-level window is a message taken from the queue: it is offered to the
// message hooks first, and a hook that handles it drops it.
bool TApplication::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return show_tooltip(receiver, event);
    if (m_message_hooks.empty())
        return false;
    auto message = QueuedMessage(receiver, event);
    if (!message)
        return false;
    // A message box's or a menu's own loop carries its messages past the hooks.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    bool handled = false;
    // Every hook sees the message, even after one has set handled; indexing keeps the loop valid
    // if a hook adds another hook while it runs.
    for (std::size_t i = 0; i < m_message_hooks.size(); ++i)
        m_message_hooks[i]->DoMessage(*message, handled);
    auto const* mouse = dynamic_cast<QMouseEvent const*>(event);
    if (handled) {
        // Remembers which button's press was dropped, so that its release is not lost.
        if (mouse && event->type() == QEvent::MouseButtonPress)
            m_dropped_buttons |= mouse->button();
        return true;
    }
    if (mouse && event->type() == QEvent::MouseButtonRelease && (m_dropped_buttons & mouse->button())) {
        m_dropped_buttons &= ~mouse->button();
        // While other buttons are still down, the release takes Qt's normal path.
        if (mouse->buttons() == Qt::NoButton)
            return deliver_release(static_cast<QWindow*>(receiver), *mouse);
    }
    return false;
}

// Qt gives a release only to the widget that took its press. When the press was dropped and
// no other button holds the mouse, the release goes, as on Windows, to the control under the
// pointer.
bool TApplication::deliver_release(QWindow* window, QMouseEvent const& release)
{
    QWidget* top = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            top = widget;
    if (!top)
        return false;
    QPoint const at = release.position().toPoint();
    // A release outside the window is consumed and reaches no widget.
    if (!top->rect().contains(at))
        return true;
    QWidget* target = top->childAt(at);
    if (!target)
        target = top;
    // The position is mapped into the target's coordinates, while the scene and global positions
    // are kept.
    QMouseEvent delivered(QEvent::MouseButtonRelease, target->mapFrom(top, release.position()), release.scenePosition(),
                          release.globalPosition(), release.button(), release.buttons(), release.modifiers(),
                          release.pointingDevice());
    QCoreApplication::sendEvent(target, &delivered);
    return true;
}

// Runs a step and reports any std::exception it throws, through the application or on stderr when
// none exists; other exception types are not caught.
void Protect(std::function<void()> const& step)
{
    try {
        step();
    } catch (std::exception const& error) {
        if (Application)
            Application->HandleException(error);
        else
            std::fprintf(stderr, "%s\n", error.what());
    }
}

void ShowLastChanceException(Exception const& error)
{
    // The box has no parent, is task-modal and names the executable file.
    QString const module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    std::string const text = WideToAnsi(LastChanceText(error, module));
    MessageBoxA(nullptr, text.c_str(), "Application Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}
