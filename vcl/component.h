#pragma once
// Components: named parts of a window that read their settings from the window's design and
// call the window's handler methods on their events.

#include "vcl/design_reader.h"
#include "vcl/graphics.h"
#include "win32/win32.h"

#include <QFlags>
#include <QString>
#include <functional>
#include <map>
#include <variant>

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum class TShiftFlag : std::uint8_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// The kinds of handler an event can call; a handler method has exactly one of them.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using TMethod = std::variant<TNotifyEvent, TMouseEvent, TMouseMoveEvent, TCloseQueryEvent, TMessageEvent>;

// A window class's handler methods by name, as its design binds them.
using TMethodTable = std::map<QString, TMethod>;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(TComponent const&) = delete;
    TComponent& operator=(TComponent const&) = delete;

    QString const& Name() const { return m_name; }
    void SetName(QString name) { m_name = std::move(name); }
    TComponent* Owner() const { return m_owner; }
    virtual char const* ClassName() const = 0;

    // The components this one owns, in creation order, and one of them by name.
    std::vector<TComponent*> const& Components() const { return m_components; }
    TComponent* FindComponent(QString const& name) const;

    // Design reading: one property, by its dotted name. Raises EReadError for an unknown
    // property or a value of the wrong kind.
    virtual void SetDesignProperty(QString const& name, DesignValue const& value);
    // Binds an event ("OnMouseUp") to a handler method; raises EReadError for an unknown
    // event or a handler of the wrong kind.
    void BindEvent(QString const& event, QString const& handler_name, TMethod const& handler);
    // The name of the handler bound to an event, empty when none is.
    QString BoundHandler(QString const& event) const;
    // Called once the whole design has been read.
    virtual void Loaded() { }
    [[noreturn]] void InvalidValue(QString const& property) const;

protected:
    // Each class takes the events it offers; false for an event it does not know or a handler
    // of another kind.
    virtual bool AssignEvent(QString const& event, TMethod const& handler);

private:
    QString m_name;
    TComponent* m_owner;
    std::vector<TComponent*> m_components;
    std::map<QString, QString> m_bound_handlers;
};

// Typed views of design values; each raises EReadError through `component` on a mismatch.
int DesignInt(TComponent const&, QString const& property, DesignValue const&);
bool DesignBool(TComponent const&, QString const& property, DesignValue const&);
QString DesignString(TComponent const&, QString const& property, DesignValue const&);
QString DesignIdent(TComponent const&, QString const& property, DesignValue const&);
TColor DesignColor(TComponent const&, QString const& property, DesignValue const&);
TCursor DesignCursor(TComponent const&, QString const& property, DesignValue const&);

// Assigns a handler of type T to `slot`; false when the handler is of another kind.
template<typename T>
bool AssignHandler(T& slot, TMethod const& handler)
{
    auto const* typed = std::get_if<T>(&handler);
    if (!typed)
        return false;
    slot = *typed;
    return true;
}

}
