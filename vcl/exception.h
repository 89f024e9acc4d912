#pragma once
// The error classes of the window library. Errors travel as exceptions to the application's
// handlers, which show their messages; each class answers for its name in those messages.

#include "win32/win32.h"

#include <QString>
#include <exception>

namespace vcl {

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    QString const& Message() const { return m_message; }
    virtual char const* ClassName() const { return "Exception"; }
    // Where in the program the error was raised, as an offset into the module.
    std::uintptr_t Address() const { return m_address; }
    char const* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
    std::uintptr_t m_address;
};

#define VCL_EXCEPTION(Name, Base)                                  \
    class Name : public Base {                                     \
    public:                                                        \
        using Base::Base;                                          \
        char const* ClassName() const override { return #Name; }  \
    };

VCL_EXCEPTION(EFilerError, Exception)
VCL_EXCEPTION(EReadError, EFilerError)
VCL_EXCEPTION(EClassNotFound, EFilerError)
VCL_EXCEPTION(EParserError, Exception)
VCL_EXCEPTION(EInvalidGraphic, Exception)
VCL_EXCEPTION(EResNotFound, Exception)
VCL_EXCEPTION(ERegistryException, Exception)
VCL_EXCEPTION(EOSError, Exception)
VCL_EXCEPTION(EOleError, Exception)

#undef VCL_EXCEPTION

// A failure code of an ActiveX control. Without a description from the control, the text is
// the system's message for the code, or "OLE error %.8x" when the system has none.
class EOleSysError : public EOleError {
public:
    explicit EOleSysError(HRESULT code, QString const& description = {});
    char const* ClassName() const override { return "EOleSysError"; }
    HRESULT ErrorCode() const { return m_code; }

private:
    HRESULT m_code;
};

// The same, when the control supplied a description of its own.
class EOleException : public EOleSysError {
public:
    EOleException(HRESULT code, QString const& description);
    char const* ClassName() const override { return "EOleException"; }
};

inline constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFF);
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154);

// The system's message for a failure code; empty when it has none.
QString SysErrorMessage(HRESULT);

// The error box's text: the message with a full stop appended, unless it is empty or already
// ends in a full stop or in a character that sorts before it.
QString WithFullStop(QString const& message);

// The text of the last-chance box: "Exception %s in module %s at %p.\n%s%s".
QString LastChanceText(Exception const&, QString const& module_name);

}
