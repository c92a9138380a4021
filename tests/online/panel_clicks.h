// Clicks in a web view as a user makes them: a mouse press and release on the view where
// the page shows the element. A page's own script clicks are no user's and start nothing.
#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

namespace tarnwick::test {

inline std::optional<QPoint> ElementCentre(QWebEngineView* view, const QString& id) {
    auto centre = std::make_shared<std::optional<QPoint>>();
    auto answered = std::make_shared<bool>(false);
    view->page()->runJavaScript(
        QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return [];"
                       "var r=e.getBoundingClientRect();"
                       "return [r.left+r.width/2,r.top+r.height/2];})()")
            .arg(id),
        [centre, answered](const QVariant& v) {
            const QVariantList xy = v.toList();
            if (xy.size() == 2) *centre = QPoint(int(xy[0].toDouble()), int(xy[1].toDouble()));
            *answered = true;
        });
    QTest::qWaitFor([&] { return *answered; }, 10000);
    return *centre;
}

// False when the page has no such element.
inline bool ClickElement(QWebEngineView* view, const QString& id) {
    const std::optional<QPoint> at = ElementCentre(view, id);
    if (!at) return false;
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, *at);
    return true;
}

}  // namespace tarnwick::test
