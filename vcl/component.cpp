/*
 * Keeps the two-way ownership tree of components: an owner lists its components in creation order,
 * each component points back, and destruction unlinks both sides. It also binds design events and
 * turns raw design values into typed ones. Unknown properties, unknown events and values of the
 * wrong kind all end in EReadError through InvalidValue, which never returns.
 */
#include "vcl/component.h"

#include "vcl/exception.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* owner)
    : m_owner(owner)
{
    if (m_owner)
        m_owner->m_components.push_back(this);
}

TComponent::~TComponent()
{
    // Owned components are only orphaned, not deleted, so their own destructors later skip the
    // owner.
    for (TComponent* component : m_components)
        component->m_owner = nullptr;
    if (m_owner)
        std::erase(m_owner->m_components, this);
}

TComponent* TComponent::FindComponent(QString const& name) const
{
    // Names match case-insensitively, so "Label1" finds "label1"; the first match in creation
    // order wins.
    for (TComponent* component : m_components)
        if (component->Name().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

void TComponent::SetDesignProperty(QString const& name, DesignValue const&)
{
    throw EReadError(QStringLiteral("Error reading %1.%2: Property %2 does not exist").arg(m_name, name));
}

void TComponent::InvalidValue(QString const& property) const
{
    throw EReadError(QStringLiteral("Error reading %1.%2: Invalid property value").arg(m_name, property));
}

bool TComponent::AssignEvent(QString const&, TMethod const&)
{
    return false;
}

void TComponent::BindEvent(QString const& event, QString const& handler_name, TMethod const& handler)
{
    // The handler name is stored only once the assignment succeeds, because InvalidValue throws; a
    // rejected binding leaves no entry.
    if (!AssignEvent(event, handler))
        InvalidValue(event);
    m_bound_handlers[event] = handler_name;
}

QString TComponent::BoundHandler(QString const& event) const
{
    auto const found = m_bound_handlers.find(event);
    return found == m_bound_handlers.end() ? QString() : found->second;
}

int DesignInt(TComponent const& component, QString const& property, DesignValue const& value)
{
    // Rejects a value that is not an integer, or one outside the 32-bit range such as 2147483648,
    // rather than truncating it.
    if (value.kind != DesignValue::Kind::Integer || value.integer < INT32_MIN || value.integer > INT32_MAX)
        component.InvalidValue(property);
    return int(value.integer);
}

bool DesignBool(TComponent const& component, QString const& property, DesignValue const& value)
{
    QString const ident = DesignIdent(component, property, value);
    // True and False are identifiers and match case-insensitively; a quoted string or any other
    // identifier is rejected.
    if (ident.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (ident.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    component.InvalidValue(property);
}

QString DesignString(TComponent const& component, QString const& property, DesignValue const& value)
{
    if (value.kind != DesignValue::Kind::String)
        component.InvalidValue(property);
    return value.text;
}

QString DesignIdent(TComponent const& component, QString const& property, DesignValue const& value)
{
    if (value.kind != DesignValue::Kind::Identifier)
        component.InvalidValue(property);
    return value.text;
}

TColor DesignColor(TComponent const& component, QString const& property, DesignValue const& value)
{
    // A numeric colour is taken as it is, with no range check; otherwise the identifier must name
    // a known colour, and a value of any other kind fails inside DesignIdent.
    if (value.kind == DesignValue::Kind::Integer)
        return TColor(value.integer);
    if (auto const colour = ColorFromIdent(DesignIdent(component, property, value)))
        return *colour;
    component.InvalidValue(property);
}

TCursor DesignCursor(TComponent const& component, QString const& property, DesignValue const& value)
{
    if (value.kind == DesignValue::Kind::Integer)
        return TCursor(value.integer);
    if (auto const cursor = CursorFromIdent(DesignIdent(component, property, value)))
        return *cursor;
    component.InvalidValue(property);
}

}
