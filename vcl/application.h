#pragma once
// The application object: the program's title, its main window, the message loop with its
// application-wide hook, and the error boxes.

#include "vcl/component.h"
#include "vcl/exception.h"

#include <QObject>
#include <functional>
#include <memory>

class QMouseEvent;
class QWidget;
class QWindow;

namespace vcl {

class TForm;
class TApplicationEvents;

class TApplication : public QObject, public TComponent {
    Q_OBJECT
public:
    // Joins the running QApplication; there is one application object at a time.
    TApplication();
    ~TApplication() override;
    char const* ClassName() const override { return "TApplication"; }

    void Initialize();
    // Creates a window; the first one created becomes the main window. Errors raised while its
    // design loads leave the constructor, for the program's last-chance handler.
    template<typename Form>
    void CreateForm(Form*& reference)
    {
        reference = nullptr;
        auto* form = new Form(this);
        reference = form;
        if (!m_main_form)
            m_main_form = form;
    }
    // Shows the main window and runs the message loop until the main window has closed.
    void Run();
    void Terminate();

    TForm* MainForm() const { return m_main_form; }
    void FormDestroyed(TForm*);
    // The application's own hidden window, owner of boxes shown on its behalf.
    HWND Handle() const;
    // The program file's full Windows path, in the ANSI code page.
    std::string ExeName() const;

    // By default the program file's name without its folder, cut at its first dot, with every
    // character after the first in lower case.
    QString const& Title() const { return m_title; }
    void SetTitle(QString title) { m_title = std::move(title); }

    int HintPause() const { return m_hint_pause; }
    void SetHintPause(int milliseconds);
    int HintHidePause() const { return m_hint_hide_pause; }
    void SetHintHidePause(int milliseconds) { m_hint_hide_pause = milliseconds; }
    TColor HintColor() const { return m_hint_color; }
    void SetHintColor(TColor);

    // The error box: the message (with its full stop), the title as caption, the stop icon.
    void ShowException(Exception const&);
    void HandleException(std::exception const&);

    // The components whose message event sees every queued message.
    void AddMessageHook(TApplicationEvents*);
    void RemoveMessageHook(TApplicationEvents*);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool show_tooltip(QObject* receiver, QEvent* event);
    bool deliver_release(QWindow* window, QMouseEvent const& release);

    QString m_title;
    TForm* m_main_form = nullptr;
    std::unique_ptr<QWidget> m_handle;
    std::vector<TApplicationEvents*> m_message_hooks;
    Qt::MouseButtons m_dropped_buttons;
    int m_hint_pause = 500;
    int m_hint_hide_pause = 2500;
    TColor m_hint_color = clInfoBk;
};

extern TApplication* Application;

// The default title for a program file.
QString DefaultTitle(QString const& program_file);

// Runs one step of an event; an error it raises goes to the application's error box.
void Protect(std::function<void()> const& step);

// The run-time's last word on an error that nothing handled: a task-modal "Application Error"
// box. The program then ends with exit code 1.
void ShowLastChanceException(Exception const&);

}
