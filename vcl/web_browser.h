#pragma once
// The host of the web browser control. Navigating requests the page with one HTTP GET that
// does not block and whose answer is not used; the desktop's proxy settings apply.

#include "vcl/ole_control.h"

class QNetworkAccessManager;

namespace vcl {

class TWebBrowser : public TOleControl {
public:
    explicit TWebBrowser(TComponent* owner);
    ~TWebBrowser() override;
    char const* ClassName() const override { return "TWebBrowser"; }

    void Navigate(QString const& url);

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};

}
