/*
 * Builds the error classes and the texts shown for errors. Each Exception stores its message, a
 * UTF-8 copy for what(), and the offset within its module of the code that constructed it. An OLE
 * error's text comes from the control's description if it gave one. Without one, it comes from a
 * small table of known codes, or failing that, from the code in hexadecimal.
 */
#include "vcl/exception.h"

#include <dlfcn.h>

namespace vcl {

namespace {

// The offset of `address` within the module that holds it, as the last-chance box shows it.
std::uintptr_t module_offset(void* address)
{
    Dl_info info {};
    // If dladdr finds no module for the address, the raw address is kept instead of an offset.
    if (dladdr(address, &info) == 0 || info.dli_fbase == nullptr)
        return reinterpret_cast<std::uintptr_t>(address);
    return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

}

// Not inlined, so that the return address is the place that raised the error.
__attribute__((noinline)) Exception::Exception(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
    , m_address(module_offset(__builtin_extract_return_addr(__builtin_return_address(0))))
{
}

namespace {

QString ole_text(HRESULT code, QString const& description)
{
    if (!description.isEmpty())
        return description;
    QString const system = SysErrorMessage(code);
    if (!system.isEmpty())
        return system;
    // Codes outside the table give eight zero-padded hex digits: 0x1 gives "OLE error 00000001".
    return QStringLiteral("OLE error %1").arg(quint32(code), 8, 16, QLatin1Char('0'));
}

}

EOleSysError::EOleSysError(HRESULT code, QString const& description)
    : EOleError(ole_text(code, description))
    , m_code(code)
{
}

EOleException::EOleException(HRESULT code, QString const& description)
    : EOleSysError(code, description)
{
}

QString SysErrorMessage(HRESULT code)
{
    switch (quint32(code)) {
    case quint32(E_UNEXPECTED):
        return QStringLiteral("Catastrophic failure");
    case quint32(E_NOTIMPL):
        return QStringLiteral("Not implemented");
    case quint32(E_FAIL):
        return QStringLiteral("Unspecified error");
    case quint32(E_INVALIDARG):
        return QStringLiteral("The parameter is incorrect.");
    case quint32(REGDB_E_CLASSNOTREG):
        return QStringLiteral("Class not registered");
    default:
        return {};
    }
}

QString WithFullStop(QString const& message)
{
    // Any last character at or before '.', such as '!' or ',', leaves the message as it is. "Done"
    // becomes "Done.".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString LastChanceText(Exception const& error, QString const& module_name)
{
    // The address is shown in upper-case hexadecimal, padded to at least eight digits.
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4")
        .arg(QString::fromLatin1(error.ClassName()), module_name,
             QStringLiteral("%1").arg(quint64(error.Address()), 8, 16, QLatin1Char('0')).toUpper(),
             WithFullStop(error.Message()));
}

}
