/*
 * Popup records the point and then raises OnPopup, if one is bound. AssignEvent binds OnPopup by
 * name and passes every other event to TComponent.
 */
#include "vcl/popup_menu.h"

namespace vcl {

TPopupMenu::TPopupMenu(TComponent* owner)
    : TComponent(owner)
{
}

void TPopupMenu::Popup(int x, int y)
{
    m_popup_point = { x, y };
    if (m_on_popup)
        m_on_popup(this);
}

bool TPopupMenu::AssignEvent(QString const& event, TMethod const& handler)
{
    if (event == QStringLiteral("OnPopup"))
        return AssignHandler(m_on_popup, handler);
    return TComponent::AssignEvent(event, handler);
}

}
