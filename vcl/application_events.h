#pragma once
// A component that hears the application's events; this one, every queued message.

#include "vcl/component.h"

#include <QObject>

namespace vcl {

class TApplicationEvents : public QObject, public TComponent {
public:
    explicit TApplicationEvents(TComponent* owner);
    ~TApplicationEvents() override;
    char const* ClassName() const override { return "TApplicationEvents"; }

    void SetOnMessage(TMessageEvent handler) { m_on_message = std::move(handler); }
    // Offers one message to the bound handler; errors it raises go to the error box.
    void DoMessage(MSG& message, bool& handled);

protected:
    bool AssignEvent(QString const& event, TMethod const& handler) override;

private:
    TMessageEvent m_on_message;
};

}
