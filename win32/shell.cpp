#include "win32/win32.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace {

// Addresses that a browser or mail program opens; anything else is taken for a file path.
bool is_web_address(QUrl const& url)
{
    static QStringList const schemes { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                       QStringLiteral("mailto") };
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

}

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, int)
{
    if (file == nullptr)
        return SE_ERR_FNF;
    QString const verb = operation ? AnsiToWide(operation) : QString();
    QString const target = AnsiToWide(file);
    Trace("shell", QStringLiteral("%1 %2 %3").arg(verb, target, parameters ? AnsiToWide(parameters) : QString()));
    if (!verb.isEmpty() && verb.compare(QStringLiteral("open"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;   // the desktop offers no other verb

    // A document's parameters and working folder mean nothing to the program that opens it,
    // and the window manager places that program's window.
    QUrl const url(target, QUrl::StrictMode);
    if (is_web_address(url))
        return QDesktopServices::openUrl(url) ? 42 : SE_ERR_NOASSOC;
    auto const path = HostPath(target);
    if (!path || !QFile::exists(QFile::decodeName(path->native().c_str())))
        return SE_ERR_FNF;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path->native().c_str()))) ? 42
                                                                                                     : SE_ERR_NOASSOC;
}
