/*
 * Registers each message-hook component with the application for as long as the component lives.
 * It passes every message it is offered to the OnMessage handler bound from the design, and sends
 * any error that handler raises to the application's error box.
 */
#include "vcl/application_events.h"

#include "vcl/application.h"

namespace vcl {

TApplicationEvents::TApplicationEvents(TComponent* owner)
    : TComponent(owner)
{
    // A component created while no application object exists is never hooked.
    if (Application)
        Application->AddMessageHook(this);
}

TApplicationEvents::~TApplicationEvents()
{
    if (Application)
        Application->RemoveMessageHook(this);
}

void TApplicationEvents::DoMessage(MSG& message, bool& handled)
{
    if (!m_on_message)
        return;
    try {
        m_on_message(message, handled);
    } catch (std::exception const& error) {
        // The message was taken from the queue; an error in its hook drops it.
        handled = true;
        Application->HandleException(error);
    }
}

bool TApplicationEvents::AssignEvent(QString const& event, TMethod const& handler)
{
    if (event == QStringLiteral("OnMessage"))
        return AssignHandler(m_on_message, handler);
    return TComponent::AssignEvent(event, handler);
}

}
