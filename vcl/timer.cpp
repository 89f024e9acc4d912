/*
 * Drives a QTimer from the component's Enabled, Interval and OnTimer settings. Each setter and
 * event assignment calls update_timer, which runs the QTimer only while all three allow it. Each
 * timeout calls the handler through Protect.
 */
#include "vcl/timer.h"

#include "vcl/application.h"

namespace vcl {

TTimer::TTimer(TComponent* owner)
    : TComponent(owner)
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_on_timer)
            Protect([this] { m_on_timer(this); });
    });
}

void TTimer::update_timer()
{
    // Calling start() on a running QTimer begins a new full interval, so every property change
    // resets the count.
    if (m_enabled && m_interval > 0 && m_on_timer)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void TTimer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    update_timer();
}

void TTimer::SetDesignProperty(QString const& name, DesignValue const& value)
{
    if (name == QStringLiteral("Interval"))
        m_interval = DesignInt(*this, name, value);
    else if (name == QStringLiteral("Enabled"))
        m_enabled = DesignBool(*this, name, value);
    else
        TComponent::SetDesignProperty(name, value);
    update_timer();
}

bool TTimer::AssignEvent(QString const& event, TMethod const& handler)
{
    if (event != QStringLiteral("OnTimer"))
        return TComponent::AssignEvent(event, handler);
    if (!AssignHandler(m_on_timer, handler))
        return false;
    update_timer();
    return true;
}

}
