#pragma once
// A popup menu. The menus of the designs hold no items, so popping one up raises its OnPopup
// event and shows nothing, as a menu without items does.

#include "vcl/component.h"

#include <QObject>

namespace vcl {

class TPopupMenu : public QObject, public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    char const* ClassName() const override { return "TPopupMenu"; }

    // Pops the menu up with its left edge at screen point (x, y); returns when it has closed.
    void Popup(int x, int y);
    // Where the menu was last popped up.
    POINT PopupPoint() const { return m_popup_point; }

    void SetOnPopup(TNotifyEvent handler) { m_on_popup = std::move(handler); }

protected:
    bool AssignEvent(QString const& event, TMethod const& handler) override;

private:
    POINT m_popup_point { -1, -1 };
    TNotifyEvent m_on_popup;
};

}
