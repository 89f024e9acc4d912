#pragma once
// A timer that raises its event every Interval milliseconds while it is enabled and has a
// handler.

#include "vcl/component.h"

#include <QTimer>

namespace vcl {

class TTimer : public QObject, public TComponent {
public:
    explicit TTimer(TComponent* owner);
    char const* ClassName() const override { return "TTimer"; }

    int Interval() const { return m_interval; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool);
    // Whether the timer is counting now.
    bool Running() const { return m_timer.isActive(); }

    void SetDesignProperty(QString const& name, DesignValue const& value) override;

protected:
    bool AssignEvent(QString const& event, TMethod const& handler) override;

private:
    void update_timer();

    QTimer m_timer;
    int m_interval = 1000;
    bool m_enabled = true;
    TNotifyEvent m_on_timer;
};

}
