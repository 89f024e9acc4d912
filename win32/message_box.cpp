/*
 * Shows a Win32-style message box with QMessageBox: the type flags pick an icon and a set of
 * buttons, and the clicked button is mapped back to its ID result.
 */
#include "win32/win32.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon icon_of(UINT type)
{
    // Only the icon bits are read; any value not listed shows no icon.
    switch (type & 0xF0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct Button {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<Button> buttons_of(UINT type)
{
    // The low four bits pick the buttons; MB_OK and unknown values give a single OK.
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return { { QMessageBox::Ok, IDOK }, { QMessageBox::Cancel, IDCANCEL } };
    case MB_ABORTRETRYIGNORE:
        return { { QMessageBox::Abort, IDABORT }, { QMessageBox::Retry, IDRETRY }, { QMessageBox::Ignore, IDIGNORE } };
    case MB_YESNOCANCEL:
        return { { QMessageBox::Yes, IDYES }, { QMessageBox::No, IDNO }, { QMessageBox::Cancel, IDCANCEL } };
    case MB_YESNO:
        return { { QMessageBox::Yes, IDYES }, { QMessageBox::No, IDNO } };
    case MB_RETRYCANCEL:
        return { { QMessageBox::Retry, IDRETRY }, { QMessageBox::Cancel, IDCANCEL } };
    default:
        return { { QMessageBox::Ok, IDOK } };
    }
}

}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    QString body = text ? AnsiToWide(text) : QString();
    // Windows line breaks become single newlines before display and tracing.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(owner);
    box.setWindowTitle(caption ? AnsiToWide(caption) : QStringLiteral("Error"));
    // Messages carry file names and error texts; they are never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(body);
    box.setIcon(icon_of(type));
    box.setWindowModality(Qt::ApplicationModal);
    auto const buttons = buttons_of(type);
    for (auto const& button : buttons)
        box.addButton(button.button);
    // The first button of each set is the default, so Enter gives OK, Abort or Yes, or Retry for
    // MB_RETRYCANCEL.
    box.setDefaultButton(buttons.front().button);
    // A box with one button closes with Escape as with that button; otherwise Escape cancels,
    // and only where a Cancel button exists.
    if (buttons.size() == 1)
        box.setEscapeButton(buttons.front().button);
    // Newlines are traced as \n, so each message stays on one trace line.
    if (TraceEnabled("dialog"))
        Trace("dialog", QStringLiteral("%1: %2").arg(box.windowTitle(), QString(body).replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
    box.exec();
    auto const clicked = box.standardButton(box.clickedButton());
    for (auto const& button : buttons)
        if (button.button == clicked)
            return button.result;
    // With no listed button clicked, such as a window closed without a choice, the result is the
    // single button's ID or IDCANCEL.
    return buttons.size() == 1 ? buttons.front().result : IDCANCEL;
}
