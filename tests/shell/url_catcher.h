// Takes the place of the desktop's browser for http and https while it lives, recording the
// URLs the program asks to open, so no browser ever starts in a test.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace tarnwick::test {

class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    UrlCatcher();
    ~UrlCatcher() override;
    QList<QUrl> opened;

  public slots:
    void Open(const QUrl& url) { opened << url; }
};

}  // namespace tarnwick::test
