/*
 * Navigate sends a GET that does not block, through a network manager the control owns. The reply
 * is freed when it finishes and its content is never read. Only the request and any rejected
 * address are traced.
 */
#include "vcl/web_browser.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace vcl {

TWebBrowser::TWebBrowser(TComponent* owner)
    : TOleControl(owner)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // This setting is process-wide for Qt networking, not limited to this control.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

TWebBrowser::~TWebBrowser() = default;

void TWebBrowser::Navigate(QString const& url)
{
    QUrl const address(url, QUrl::StrictMode);
    QString const scheme = address.scheme().toLower();
    // Only web pages are fetched; other addresses would reach local files or programs.
    if (!address.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        Trace("web", QStringLiteral("%1: not a web address: %2").arg(Name(), url));
        return;
    }
    Trace("web", QStringLiteral("%1: GET %2").arg(Name(), address.toString()));
    QNetworkReply* reply = m_network->get(QNetworkRequest(address));
    // The reply frees itself once finished; no other pointer to it is kept.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

}
